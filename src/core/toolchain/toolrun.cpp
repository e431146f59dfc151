// SPDX-License-Identifier: MIT
#include "toolrun.h"

#include "core/platform/detachedstart.h"
#include "core/toolchain/dossession.h"
#include "core/toolchain/toolroute.h"

#include <QDir>
#include <QEventLoop>

ToolRun::ToolRun(QObject *parent)
    : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A tool that reads its input finds it at its end at once instead of waiting for ever.
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_group.prepare(m_process);
    connect(&m_process, &QProcess::started, this, [this] { m_group.started(m_process); });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ToolRun::readOutput);
    connect(&m_dos, &DosBoxRun::outputLines, this, &ToolRun::outputLines);
}

ToolRun::~ToolRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        kill();
        m_process.waitForFinished(5000);
    }
}

void ToolRun::stop()
{
    if (!m_running)
        return;
    if (m_dos.isRunning()) {
        m_stopped = true;
        m_dos.stop();
        return;
    }
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_stopped = true;
    kill();
}

void ToolRun::kill()
{
    // The whole group first, while the tool has not been waited for and its group is its own.
    m_group.terminate();
    m_process.kill();
}

void ToolRun::readOutput()
{
    const QStringList lines = m_decoder.feed(m_process.readAllStandardOutput());
    if (!lines.isEmpty())
        emit outputLines(lines);
}

ToolRun::Result ToolRun::run(const ToolCommand &command)
{
    Result result;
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
    if (choice.route == ToolRoute::DosBox)
        return runInDosBox(command, currentDir);
    return runProcess(command, choice.launch);
}

ToolRun::Result ToolRun::runProcess(const ToolCommand &command, const ProcessLaunch &launch)
{
    Result result;
    m_running = true;
    m_stopped = false;
    emit runStarted(command.commandLine);
    m_decoder.flush();

    QEventLoop loop;
    bool failedToStart = false;
    const auto finished = connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    const auto failed
        = connect(&m_process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
              if (error == QProcess::FailedToStart) {
                  failedToStart = true;
                  loop.quit();
              }
          });
    m_process.setWorkingDirectory(launch.workingDirectory);
    m_process.setProcessEnvironment(launch.environment);
    m_process.setProgram(launch.program);
    m_process.setArguments(launch.arguments);
    m_process.start(QIODevice::ReadOnly);
    if (!failedToStart && m_process.state() != QProcess::NotRunning)
        loop.exec();
    disconnect(finished);
    disconnect(failed);
    m_group.release();

    if (failedToStart || m_process.error() == QProcess::FailedToStart) {
        result.error = launch.program.isEmpty() ? QStringLiteral("не указана программа")
                                                : m_process.errorString();
    } else {
        result.started = true;
        readOutput();
        const QString rest = m_decoder.flush();
        if (!rest.isEmpty())
            emit outputLines({rest});
        result.stopped = m_stopped;
        result.crashed = !m_stopped && m_process.exitStatus() == QProcess::CrashExit;
        result.exitCode = m_process.exitCode();
    }
    m_running = false;
    emit runFinished(statusText(result));
    return result;
}

ToolRun::Result ToolRun::runInDosBox(const ToolCommand &command, const QString &currentDir)
{
    Result result;
    QEventLoop loop;
    bool ended = false;
    DosBoxRun::Result dos;
    const auto finished
        = connect(&m_dos, &DosBoxRun::finished, &loop, [&](const DosBoxRun::Result &r) {
              dos = r;
              ended = true;
              loop.quit();
          });
    m_stopped = false;
    // Everything that keeps the tool from running on DOSBox is found before it starts.
    if (!m_dos.start(command, currentDir, m_dosbox)) {
        disconnect(finished);
        result.refused = true;
        result.error = m_dos.error();
        return result;
    }
    m_running = true;
    emit runStarted(command.commandLine);
    if (!ended)
        loop.exec();
    disconnect(finished);

    result.started = dos.started;
    if (!dos.started) {
        result.error = dos.error;
    } else {
        result.stopped = m_stopped || dos.stopped;
        result.exitCodeKnown = dos.exitCode >= 0;
        result.exitCode = result.exitCodeKnown ? dos.exitCode : 0;
        if (!result.exitCodeKnown)
            result.error = dos.error;
    }
    m_running = false;
    emit runFinished(statusText(result));
    return result;
}

QString ToolRun::statusText(const Result &result)
{
    if (!result.started)
        return QStringLiteral("Не удалось запустить программу: %1").arg(result.error);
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
        out.started = wine.startDetached();
        return out;
    }
    case ToolRoute::Direct:
        break;
    }
    out.started = startDetachedProgram(command.program, command.arguments);
    return out;
}
