// SPDX-License-Identifier: MIT
#include "toolrun.h"

#include <QDir>
#include <QEventLoop>

// Runs an external program and reports it through signals: runStarted, then outputLines for each
// batch of completed lines, then runFinished. run() holds its caller in a local event loop, in
// which readOutput passes the merged output and error streams through m_decoder and stop() can
// still be called. m_process and m_decoder serve one run at a time, so run() must not be entered
// again from that loop.
ToolRun::ToolRun(QObject *parent)
    : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ToolRun::readOutput);
}

ToolRun::~ToolRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool ToolRun::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

// Only kills: run() learns of the end through finished and reports the result as crashed.
void ToolRun::stop()
{
    if (isRunning())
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
    emit runStarted(command.commandLine);
    // The returned text is dropped on purpose: this empties the decoder, so that no bytes of an
    // earlier run lead into this one.
    m_decoder.flush();

    QEventLoop loop;
    bool failedToStart = false;
    const auto finished = connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A failed start is not followed by finished, so it has to end the loop itself; a crash does
    // emit finished.
    const auto failed = connect(&m_process, &QProcess::errorOccurred, &loop,
                                [&](QProcess::ProcessError error) {
                                    if (error == QProcess::FailedToStart) {
                                        failedToStart = true;
                                        loop.quit();
                                    }
                                });
    m_process.setWorkingDirectory(QDir::currentPath());
    m_process.setProgram(command.program);
    m_process.setArguments(command.arguments);
    m_process.start(QIODevice::ReadOnly);
    // A failure reported inside start() comes before the loop runs, when quit() has no effect, so
    // exec() would then wait forever.
    if (!failedToStart && m_process.state() != QProcess::NotRunning)
        loop.exec();
    disconnect(finished);
    disconnect(failed);

    if (failedToStart || m_process.error() == QProcess::FailedToStart) {
        result.error = command.program.isEmpty() ? QStringLiteral("не указана программа")
                                                 : m_process.errorString();
    } else {
        result.started = true;
        // Takes what was still unread at the exit; flush() then gives a last line that had no LF.
        readOutput();
        const QString rest = m_decoder.flush();
        if (!rest.isEmpty())
            emit outputLines({rest});
        result.crashed = m_process.exitStatus() == QProcess::CrashExit;
        result.exitCode = m_process.exitCode();
    }
    emit runFinished(statusText(result));
    return result;
}

QString ToolRun::statusText(const Result &result)
{
    // Tested first, since a failed start leaves crashed false and exitCode 0, which would read as
    // a normal end.
    if (!result.started)
        return QStringLiteral("Не удалось запустить программу: %1").arg(result.error);
    if (result.crashed)
        return QStringLiteral("Программа прервана");
    return QStringLiteral("код завершения %1").arg(result.exitCode);
}
