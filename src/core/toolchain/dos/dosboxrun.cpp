// SPDX-License-Identifier: MIT
#include "dosboxrun.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// DOSBox writes the tool's redirected output through its own buffer, so the file grows in
// steps; a short poll shows each step soon.
constexpr int PollMs = 100;
// In a kept DOSBox a run ends with its end mark, which a short poll sees soon.
constexpr int WarmPollMs = 10;
constexpr int KillAfterMs = 3000;
constexpr qint64 ReadLimit = 1 << 20;

} // namespace

DosBoxRun::DosBoxRun(QObject *parent)
    : ToolProcess(parent)
{
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_group.prepare(m_process);
    m_kill.setSingleShot(true);
    m_kill.setInterval(KillAfterMs);
    connect(&m_process, &QProcess::started, this, [this] { m_group.started(m_process); });
    connect(&m_poll, &QTimer::timeout, this, &DosBoxRun::poll);
    connect(&m_kill, &QTimer::timeout, this, &DosBoxRun::kill);
    connect(&m_process, &QProcess::finished, this, &DosBoxRun::ended);
    connect(&m_process, &QProcess::errorOccurred, this, &DosBoxRun::failedToStart);
}

DosBoxRun::~DosBoxRun()
{
    m_process.disconnect(this);
    const bool running = isRunning();
    // A kept DOSBox ends with the runs it was kept for.
    m_warm.reset();
    if (m_process.state() != QProcess::NotRunning) {
        m_group.terminate();
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    if (running)
        m_session.finish();
}

void DosBoxRun::setKeepWarm(bool keep)
{
    m_keepWarm = keep;
    if (!keep && !m_warmRun)
        m_warm.reset();
}

void DosBoxRun::setWarmIdleTimeout(int ms)
{
    m_warmIdleTimeout = ms;
    if (m_warm)
        m_warm->setIdleTimeout(ms);
}

bool DosBoxRun::isRunning() const
{
    return m_warmRun || m_process.state() != QProcess::NotRunning;
}

bool DosBoxRun::start(const ToolCommand &command, const QString &currentDir, const QString &dosbox)
{
    if (isRunning())
        return false;
    DosSession::Options options;
    options.dosbox = dosbox;
    if (!m_session.prepare(command, currentDir, options))
        return false;
    m_read = 0;
    m_stopping = false;
    m_overflow = false;
    m_decoder.flush();
    if (!m_keepWarm)
        m_warm.reset();
    // The one place where a session is given to the kept DOSBox or to a DOSBox of its own.
    if (m_keepWarm && !m_warmRefused)
        startWarm();
    else
        startOwn();
    return true;
}

void DosBoxRun::startOwn()
{
    const ProcessLaunch &launch = m_session.launch();
    m_process.setProgram(launch.program);
    m_process.setArguments(launch.arguments);
    m_process.setProcessEnvironment(launch.environment);
    m_process.setWorkingDirectory(launch.workingDirectory);
    m_process.start(QIODevice::ReadOnly);
    m_poll.start(PollMs);
}

void DosBoxRun::startWarm()
{
    if (!m_warm) {
        m_warm = std::make_unique<WarmDosBox>();
        m_warm->setIdleTimeout(m_warmIdleTimeout);
        connect(m_warm.get(), &WarmDosBox::ended, this, &DosBoxRun::warmEnded);
        connect(m_warm.get(), &WarmDosBox::failedToStart, this, [this](auto &program, auto &why) {
            if (m_warmRun)
                reportStartFailure(program, why);
        });
    }
    const ProcessLaunch &launch = m_session.launch();
    m_warmRun = true;
    if (!m_warm->submit(launch.program, launch.environment, m_session.warmJob())) {
        // Where no DOSBox can be kept, the run goes as it always went.
        m_warmRun = false;
        startOwn();
        return;
    }
    m_poll.start(WarmPollMs);
}

void DosBoxRun::stop()
{
    if (!isRunning())
        return;
    m_stopping = true;
    if (m_warmRun) {
        m_warm->stop();
        return;
    }
    m_process.terminate();
    m_kill.start();
}

void DosBoxRun::kill()
{
    if (m_warmRun) {
        m_warm->kill();
        return;
    }
    m_group.terminate();
    m_process.kill();
}

void DosBoxRun::poll()
{
    readOutput();
    if (m_warmRun && m_session.warmJobDone())
        finishRun();
}

void DosBoxRun::readOutput()
{
    QFile output(m_session.outputFile());
    if (!output.open(QIODevice::ReadOnly))
        return;
    if (output.size() > MaxOutputBytes && isRunning() && !m_overflow) {
        // What comes past the limit is not kept anyway: DOSBox is ended at once.
        m_overflow = true;
        m_stopping = true;
        kill();
    }
    if (output.size() <= m_read || m_read >= MaxOutputBytes || !output.seek(m_read))
        return;
    const QByteArray chunk = output.read(std::min(ReadLimit, MaxOutputBytes - m_read));
    m_read += chunk.size();
    QStringList lines = m_decoder.feed(chunk);
    for (QString &line : lines)
        line = m_session.toUserNames(line);
    if (!lines.isEmpty())
        emit outputLines(lines);
}

void DosBoxRun::ended()
{
    m_group.release();
    finishRun();
}

void DosBoxRun::warmEnded(bool duringJob)
{
    if (!m_warmRun || !duringJob)
        return;
    if (!m_stopping && !m_session.warmJobDone() && !m_warm->jobTaken()) {
        // Nothing of the run has happened yet: it goes to a DOSBox of its own. A DOSBox started
        // for it that did not take it will not do better next time.
        if (m_warm->startedForJob())
            m_warmRefused = true;
        m_warmRun = false;
        m_poll.stop();
        startOwn();
        return;
    }
    finishRun();
}

void DosBoxRun::finishRun()
{
    m_poll.stop();
    m_kill.stop();
    qint64 before = -1;
    while (m_read != before) {
        before = m_read;
        readOutput();
    }
    const QString rest = m_decoder.flush();
    if (!rest.isEmpty())
        emit outputLines({m_session.toUserNames(rest)});
    if (m_overflow)
        emit outputLines({QStringLiteral("Программа вывела больше %1 МБ, и запуск остановлен: "
                                         "вывод программы DOS пишется на диск временной папки.")
                              .arg(MaxOutputBytes / (1024 * 1024))});

    Result result;
    result.started = true;
    result.stopped = m_stopping;
    result.exitCode = m_session.exitCode();
    result.exitCodeKnown = result.exitCode >= 0;
    if (!result.exitCodeKnown && !m_stopping)
        result.error = QStringLiteral("DOSBox завершился, не сообщив код завершения программы.");
    const QStringList problems = m_session.finish();
    if (!problems.isEmpty())
        emit outputLines(problems);
    if (m_warmRun) {
        m_warmRun = false;
        m_warm->jobDone();
    }
    emit finished(result);
}

void DosBoxRun::failedToStart(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return;
    m_group.release();
    reportStartFailure(m_process.program(), m_process.errorString());
}

void DosBoxRun::reportStartFailure(const QString &program, const QString &reason)
{
    m_poll.stop();
    m_warmRun = false;
    m_session.finish();
    Result result;
    result.exitCode = -1;
    result.exitCodeKnown = false;
    result.error = QStringLiteral("DOSBox «%1»: %2").arg(QDir::toNativeSeparators(program), reason);
    emit finished(result);
}
