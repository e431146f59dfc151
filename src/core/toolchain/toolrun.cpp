// SPDX-License-Identifier: MIT
#include "toolrun.h"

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
    if (!m_running || m_process.state() == QProcess::NotRunning)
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
    m_process.setWorkingDirectory(QDir::currentPath());
    m_process.setProgram(command.program);
    m_process.setArguments(command.arguments);
    m_process.start(QIODevice::ReadOnly);
    if (!failedToStart && m_process.state() != QProcess::NotRunning)
        loop.exec();
    disconnect(finished);
    disconnect(failed);
    m_group.release();

    if (failedToStart || m_process.error() == QProcess::FailedToStart) {
        result.error = command.program.isEmpty() ? QStringLiteral("не указана программа")
                                                 : m_process.errorString();
    } else {
        result.started = true;
        readOutput();
        const QString rest = m_decoder.flush();
        if (!rest.isEmpty())
            emit outputLines({rest});
        result.crashed = m_stopped || m_process.exitStatus() == QProcess::CrashExit;
        result.exitCode = m_process.exitCode();
    }
    m_running = false;
    emit runFinished(statusText(result));
    return result;
}

QString ToolRun::statusText(const Result &result)
{
    if (!result.started)
        return QStringLiteral("Не удалось запустить программу: %1").arg(result.error);
    if (result.crashed)
        return QStringLiteral("Программа прервана");
    return QStringLiteral("код завершения %1").arg(result.exitCode);
}
