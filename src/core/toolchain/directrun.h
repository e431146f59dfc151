// SPDX-License-Identifier: MIT
#pragma once

#include "core/platform/processgroup.h"
#include "core/toolchain/tooloutputdecoder.h"
#include "core/toolchain/toolprocess.h"
#include "core/toolchain/toolroute.h"

#include <QProcess>

/// A tool started as a process of this system (directly, or through Wine): the program with its
/// argument list (never a shell), its standard input the null device, standard output and error
/// read together, in a process group of its own so that stopping it ends everything it started.
/// The run ends when the tool itself has ended and its output is read, whatever a process it
/// started still holds open. Output lines that are not UTF-8 are read in the launch's code
/// page; a line with the launch's loader failure mark makes the run fail.
class DirectRun : public ToolProcess
{
    Q_OBJECT

public:
    explicit DirectRun(QObject *parent = nullptr);
    ~DirectRun() override;

    /// Starts the launch; finished() follows, also when it cannot start (then at once).
    void start(const ProcessLaunch &launch);
    bool isRunning() const override;
    void stop() override;

private:
    void readOutput();
    void emitLines(const QStringList &lines);
    void ended();
    void failed(QProcess::ProcessError error);
    void kill();

    QProcess m_process;
    ProcessGroup m_group;
    ToolOutputDecoder m_decoder;
    QRegularExpression m_failureMark;
    QString m_failure;
    bool m_loaderFailed = false;
    bool m_stopping = false;
};
