// SPDX-License-Identifier: MIT
#include "directrun.h"

#include <algorithm>

// Runs one tool at a time in m_process and turns its signals into output lines and a final result.
// start() resets what the last run left, output passes through m_decoder to emitLines(), and the
// run closes in ended(), or in failed() when the process could not start. stop() only marks the
// run and kills it; the result still comes from ended().
DirectRun::DirectRun(QObject *parent)
    : ToolProcess(parent)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A tool that reads its input finds it at its end at once instead of waiting for ever.
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_group.prepare(m_process);
    connect(&m_process, &QProcess::started, this, [this] { m_group.started(m_process); });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &DirectRun::readOutput);
    connect(&m_process, &QProcess::finished, this, &DirectRun::ended);
    connect(&m_process, &QProcess::errorOccurred, this, &DirectRun::failed);
}

DirectRun::~DirectRun()
{
    // Disconnected first, so that the end of the killed process does not emit finished() from an
    // object being destroyed.
    m_process.disconnect(this);
    if (isRunning()) {
        kill();
        m_process.waitForFinished(5000);
    }
}

bool DirectRun::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

void DirectRun::start(const ProcessLaunch &launch)
{
    m_stopping = false;
    m_loaderFailed = false;
    m_decoder.flush();
    m_decoder.setCodePage(launch.outputCodePage);
    m_failureMark = launch.loaderFailureMark;
    m_failure = launch.loaderFailure;
    m_process.setWorkingDirectory(launch.workingDirectory);
    m_process.setProcessEnvironment(launch.environment);
    m_process.setProgram(launch.program);
    m_process.setArguments(launch.arguments);
    m_process.start(QIODevice::ReadOnly);
}

void DirectRun::stop()
{
    if (!isRunning())
        return;
    // Set before the kill, so that ended() reports a stop and not a crash.
    m_stopping = true;
    kill();
}

void DirectRun::kill()
{
    // The whole group first, while the tool has not been waited for and its group is its own.
    m_group.terminate();
    m_process.kill();
}

void DirectRun::readOutput()
{
    emitLines(m_decoder.feed(m_process.readAllStandardOutput()));
}

void DirectRun::emitLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    // An empty pattern would match every line, so it counts as no mark; once found, the mark holds
    // for the rest of the run.
    if (!m_failureMark.pattern().isEmpty() && !m_loaderFailed) {
        m_loaderFailed = std::any_of(lines.begin(), lines.end(), [this](const QString &line) {
            return m_failureMark.match(line).hasMatch();
        });
    }
    emit outputLines(lines);
}

void DirectRun::ended()
{
    m_group.release();
    // Output may still be waiting here; it and an unfinished last line must pass emitLines()
    // before m_loaderFailed is read below.
    readOutput();
    const QString rest = m_decoder.flush();
    if (!rest.isEmpty())
        emitLines({rest});
    Result result;
    result.started = true;
    if (m_loaderFailed)
        result.failure = m_failure;
    result.stopped = m_stopping;
    result.crashed = !m_stopping && m_process.exitStatus() == QProcess::CrashExit;
    result.exitCode = m_process.exitCode();
    emit finished(result);
}

void DirectRun::failed(QProcess::ProcessError error)
{
    // Other errors, such as a crash, are left to ended(), so that finished() is not emitted twice.
    if (error != QProcess::FailedToStart)
        return;
    m_group.release();
    Result result;
    result.error = m_process.program().isEmpty() ? QStringLiteral("не указана программа")
                                                 : m_process.errorString();
    emit finished(result);
}
