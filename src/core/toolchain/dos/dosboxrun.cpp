// SPDX-License-Identifier: MIT
#include "dosboxrun.h"

#include <QDir>
#include <QFile>

#include <algorithm>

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
    m_group.prepare(m_process);
    m_poll.setInterval(PollMs);
    m_kill.setSingleShot(true);
    m_kill.setInterval(KillAfterMs);
    connect(&m_process, &QProcess::started, this, [this] { m_group.started(m_process); });
    connect(&m_poll, &QTimer::timeout, this, &DosBoxRun::readOutput);
    connect(&m_kill, &QTimer::timeout, this, &DosBoxRun::kill);
    connect(&m_process, &QProcess::finished, this, &DosBoxRun::ended);
    connect(&m_process, &QProcess::errorOccurred, this, &DosBoxRun::failedToStart);
}

DosBoxRun::~DosBoxRun()
{
    m_process.disconnect(this);
    if (isRunning()) {
        kill();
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
    m_overflow = false;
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

void DosBoxRun::kill()
{
    m_group.terminate();
    m_process.kill();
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
    m_poll.stop();
    m_kill.stop();
    qint64 before = -1;
    while (m_read != before) {
        before = m_read;
        readOutput();
    }
    m_group.release();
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
    emit finished(result);
}

void DosBoxRun::failedToStart(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return;
    m_poll.stop();
    m_group.release();
    m_session.finish();
    Result result;
    result.exitCode = -1;
    result.exitCodeKnown = false;
    result.error = QStringLiteral("DOSBox «%1»: %2")
                       .arg(QDir::toNativeSeparators(m_process.program()), m_process.errorString());
    emit finished(result);
}
