// SPDX-License-Identifier: MIT
#include "dosboxrun.h"

#include <QDir>
#include <QFile>

namespace {

// DOSBox writes the tool's redirected output through its own buffer, so the file grows in
// steps; a short poll shows each step soon.
constexpr int PollMs = 100;
constexpr int KillAfterMs = 3000;
constexpr qint64 ReadLimit = 1 << 20;

} // namespace

DosBoxRun::DosBoxRun(QObject *parent)
    : ToolProcess(parent)
{
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_poll.setInterval(PollMs);
    m_kill.setSingleShot(true);
    m_kill.setInterval(KillAfterMs);
    connect(&m_poll, &QTimer::timeout, this, &DosBoxRun::readOutput);
    connect(&m_kill, &QTimer::timeout, &m_process, &QProcess::kill);
    connect(&m_process, &QProcess::finished, this, &DosBoxRun::ended);
    connect(&m_process, &QProcess::errorOccurred, this, &DosBoxRun::failedToStart);
}

DosBoxRun::~DosBoxRun()
{
    m_process.disconnect(this);
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(5000);
        m_session.finish();
    }
}

bool DosBoxRun::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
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
    m_decoder.flush();
    const ProcessLaunch &launch = m_session.launch();
    m_process.setProgram(launch.program);
    m_process.setArguments(launch.arguments);
    m_process.setProcessEnvironment(launch.environment);
    m_process.setWorkingDirectory(launch.workingDirectory);
    m_process.start(QIODevice::ReadOnly);
    m_poll.start();
    return true;
}

void DosBoxRun::stop()
{
    if (!isRunning())
        return;
    m_stopping = true;
    m_process.terminate();
    m_kill.start();
}

void DosBoxRun::readOutput()
{
    QFile output(m_session.outputFile());
    if (!output.open(QIODevice::ReadOnly) || output.size() <= m_read || !output.seek(m_read))
        return;
    const QByteArray chunk = output.read(ReadLimit);
    m_read += chunk.size();
    QStringList lines = m_decoder.feed(chunk);
    for (QString &line : lines)
        line = m_session.toUserNames(line);
    if (!lines.isEmpty())
        emit outputLines(lines);
}

void DosBoxRun::ended()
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
    emit finished(result);
}

void DosBoxRun::failedToStart(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return;
    m_poll.stop();
    m_session.finish();
    Result result;
    result.exitCode = -1;
    result.exitCodeKnown = false;
    result.error = QStringLiteral("DOSBox «%1»: %2")
                       .arg(QDir::toNativeSeparators(m_process.program()), m_process.errorString());
    emit finished(result);
}
