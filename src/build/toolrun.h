// SPDX-License-Identifier: MIT
#pragma once

#include "build/commandline.h"
#include "build/tooloutput.h"

#include <QObject>
#include <QProcess>

/// Runs the assembler or the linker: the program with its argument list (never a shell) in the
/// current directory, waited for without a time limit while events are still handled, its
/// output passed on line by line as it arrives.
class ToolRun : public QObject
{
    Q_OBJECT

public:
    explicit ToolRun(QObject *parent = nullptr);
    ~ToolRun() override;

    /// How the last run ended.
    struct Result
    {
        bool started = false;
        bool crashed = false;
        int exitCode = 0;
        QString error; ///< why the tool could not be started
    };

    /// Starts the command and returns when it has ended (or could not be started).
    Result run(const ToolCommand &command);
    bool isRunning() const;
    /// Ends a running tool.
    void stop();

    /// The status line the output window shows for a result.
    static QString statusText(const Result &result);

signals:
    void runStarted(const QString &commandLine);
    void outputLines(const QStringList &lines);
    void runFinished(const QString &status);

private:
    void readOutput();

    QProcess m_process;
    ToolOutputDecoder m_decoder;
};
