// SPDX-License-Identifier: MIT
#include "toolrun.h"

#include "core/platform/detachedstart.h"
#include "core/platform/terminationsignals.h"
#include "core/toolchain/dos/dossession.h"
#include "core/toolchain/toolroute.h"

#include <QDir>
#include <QEventLoop>

// Runs one tool at a time to its end on a nested event loop, and starts other programs detached,
// without waiting. Both ways begin with chooseRoute, and an error there ends them before anything
// starts. run() ties the chosen process's finished signal to a local loop, starts the process and
// returns the result that signal brought. m_running and m_active are set before runStarted and
// cleared before runFinished, so a slot of runFinished may already start the next run.
ToolRun::ToolRun(QObject *parent)
    : QObject(parent)
{
    connect(&m_direct, &ToolProcess::outputLines, this, &ToolRun::outputLines);
    connect(&m_dos, &ToolProcess::outputLines, this, &ToolRun::outputLines);
    m_dos.setKeepWarm(true);
    // A request to end the program stops the run, which is then cleaned up before it ends.
    connect(&TerminationSignals::instance(), &TerminationSignals::received, this, &ToolRun::stop);
}

ToolRun::~ToolRun() = default;

void ToolRun::stop()
{
    // m_active is null between runs, and a termination request can arrive then too.
    if (m_running && m_active && m_active->isRunning())
        m_active->stop();
}

ToolRun::Result ToolRun::run(const ToolCommand &command)
{
    Result result;
    // The wait below handles events, so a slot can call run() again while a run is going on;
    // without this it would replace m_active and m_nameMapper under the first run.
    if (m_running) {
        result.error = QStringLiteral("уже запущена другая программа");
        return result;
    }
    const QString currentDir = QDir::currentPath();
    const RouteChoice choice = chooseRoute(command, currentDir);
    if (!choice.error.isEmpty()) {
        result.refused = true;
        result.error = choice.error;
        return result;
    }

    ToolProcess *process
        = choice.route == ToolRoute::DosBox ? static_cast<ToolProcess *>(&m_dos) : &m_direct;
    // Until the run is over and cleaned up, a request to end the program waits.
    const TerminationHold hold;
    QEventLoop loop;
    // A quit() before exec() has no effect, so this flag records an end that came during the
    // start.
    bool ended = false;
    const auto finished = connect(process, &ToolProcess::finished, &loop, [&](const Result &r) {
        result = r;
        ended = true;
        loop.quit();
    });
    if (choice.route == ToolRoute::DosBox) {
        // Everything that keeps the tool from running on DOSBox is found before it starts.
        if (!m_dos.start(command, currentDir, m_dosbox)) {
            // runStarted has not been sent yet, so a refusal sends no runFinished either.
            disconnect(finished);
            result.refused = true;
            result.error = m_dos.error();
            return result;
        }
        m_active = &m_dos;
        m_running = true;
        // A mapper left from an earlier Wine run must not be applied to this run's messages.
        m_nameMapper = {};
        emit runStarted(command.commandLine);
    } else {
        // Here runStarted goes out before the start, so that a failed start is shown as the end of
        // a run.
        m_active = &m_direct;
        m_running = true;
        m_nameMapper = choice.mapBack;
        emit runStarted(command.commandLine);
        // A file that is no program fails to start with a reason the user can act on.
        if (choice.notAProgram.isEmpty()) {
            m_direct.start(choice.launch);
        } else {
            // Nothing was started that could send finished, so the wait is skipped.
            result.error = choice.notAProgram;
            ended = true;
        }
    }
    if (!ended)
        loop.exec();
    // The lambda writes to locals of this call.
    disconnect(finished);
    m_active = nullptr;
    m_running = false;
    emit runFinished(statusText(result));
    return result;
}

QString ToolRun::statusText(const Result &result)
{
    if (!result.started)
        return QStringLiteral("Не удалось запустить программу: %1").arg(result.error);
    // The order decides when several flags are set: a stopped run reads as interrupted even if it
    // also counts as crashed.
    if (result.stopped)
        return QStringLiteral("Программа прервана");
    if (result.crashed)
        return QStringLiteral("Программа завершилась аварийно: сигнал %1").arg(result.exitCode);
    if (!result.exitCodeKnown)
        return result.error;
    return QStringLiteral("код завершения %1").arg(result.exitCode);
}

DetachedStart startDetachedTool(const ToolCommand &command, const QString &dosbox)
{
    DetachedStart out;
    const QString currentDir = QDir::currentPath();
    const RouteChoice choice = chooseRoute(command, currentDir);
    if (!choice.error.isEmpty()) {
        out.message = choice.error;
        return out;
    }
    switch (choice.route) {
    case ToolRoute::DosBox: {
        DosSession session;
        DosSession::Options options;
        options.dosbox = dosbox;
        options.mode = DosSession::Mode::Visible;
        // startDetached() runs only after prepare() has succeeded; session.error() explains either
        // failure.
        if (!session.prepare(command, currentDir, options) || !session.startDetached()) {
            out.message = session.error();
            return out;
        }
        out.started = true;
        return out;
    }
    case ToolRoute::Wine: {
        QProcess wine;
        wine.setProgram(choice.launch.program);
        wine.setArguments(choice.launch.arguments);
        wine.setProcessEnvironment(choice.launch.environment);
        wine.setWorkingDirectory(choice.launch.workingDirectory);
        // The program goes on after this QProcess is destroyed. A failure leaves the message
        // empty.
        out.started = wine.startDetached();
        return out;
    }
    case ToolRoute::Direct:
        break;
    }
    out.started = startDetachedProgram(command.program, command.arguments);
    return out;
}
