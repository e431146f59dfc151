// SPDX-License-Identifier: MIT
#pragma once

#include "core/platform/processgroup.h"
#include "core/toolchain/commandline.h"
#include "core/toolchain/dos/dossession.h"
#include "core/toolchain/tooloutputdecoder.h"
#include "core/toolchain/toolprocess.h"

#include <QProcess>
#include <QTimer>

/// Runs a DOS tool (the assembler, the linker) in DOSBox without a window: prepares its
/// session, starts DOSBox in a process group of its own with standard input from the null device
/// and its own output thrown away, passes the tool's output on line by line as its file grows
/// (code page 866 decoded, DOS names replaced by the user's), and at the end gives the tool's
/// exit code and puts its results under their real names. The result's exit code is the tool's,
/// 0–255, or -1 (and exitCodeKnown false) when none was recorded; `error` says why DOSBox did not
/// start (which DOSBox, the system's reason), or why no exit code came.
class DosBoxRun : public ToolProcess
{
    Q_OBJECT

public:
    /// DOS writes the tool's output into a file of the session, on the disk of the temporary
    /// folder: a tool that passes this much is stopped, and says why.
    static constexpr qint64 MaxOutputBytes = 16 * 1024 * 1024;

    explicit DosBoxRun(QObject *parent = nullptr);
    ~DosBoxRun() override;

    /// Prepares the command and starts DOSBox; returns at once, and finished() follows. Returns
    /// false, with error() saying why and no signal, when the command cannot run this way (or
    /// at once while a run is under way); nothing is started then.
    bool start(const ToolCommand &command,
               const QString &currentDir,
               const QString &dosbox = QStringLiteral("dosbox"));
    const QString &error() const { return m_session.error(); }
    const DosSession &session() const { return m_session; }
    bool isRunning() const override;
    /// Ends DOSBox: asked first (so that the tool's output so far is written), killed if it
    /// has not ended within a few seconds.
    void stop() override;

private:
    void readOutput();
    void ended();
    void failedToStart(QProcess::ProcessError error);
    void kill();

    QProcess m_process;
    ProcessGroup m_group;
    QTimer m_poll;
    QTimer m_kill;
    DosSession m_session;
    ToolOutputDecoder m_decoder;
    qint64 m_read = 0;
    bool m_stopping = false;
    bool m_overflow = false;
};
