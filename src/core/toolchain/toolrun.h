// SPDX-License-Identifier: MIT
#pragma once

#include "core/platform/processgroup.h"
#include "core/toolchain/commandline.h"
#include "core/toolchain/tooloutputdecoder.h"

#include <QObject>
#include <QProcess>

/// Runs the assembler or the linker: the program with its argument list (never a shell) in the
/// current directory, its standard input the null device, waited for without a time limit while
/// events are still handled, its output passed on line by line as it arrives.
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
        bool crashed = false; ///< stopped, or ended by a signal
        int exitCode = 0;
        QString error; ///< why the tool could not be started
        /// False where the route cannot pass the tool's exit code on.
        bool exitCodeKnown = true;
    };

    /// Starts the command and returns when it has ended (or could not be started). The run ends
    /// when the tool itself has ended and its output is read, whatever a process it started
    /// still holds open. While a run is going on, a further one is refused at once: it starts
    /// nothing and shows nothing.
    Result run(const ToolCommand &command);
    bool isRunning() const { return m_running; }
    /// Ends a running tool and everything it started.
    void stop();

    /// The status line the output window shows for a result.
    static QString statusText(const Result &result);

signals:
    void runStarted(const QString &commandLine);
    void outputLines(const QStringList &lines);
    void runFinished(const QString &status);

private:
    void readOutput();
    void kill();

    QProcess m_process;
    ProcessGroup m_group;
    ToolOutputDecoder m_decoder;
    bool m_running = false;
    bool m_stopped = false;
};
