// SPDX-License-Identifier: MIT
#pragma once

#include "core/platform/processgroup.h"
#include "core/toolchain/commandline.h"
#include "core/toolchain/dos/dossession.h"
#include "core/toolchain/dos/warmdosbox.h"
#include "core/toolchain/tooloutputdecoder.h"
#include "core/toolchain/toolprocess.h"

#include <QProcess>
#include <QTimer>

#include <memory>

/// Runs a DOS tool (the assembler, the linker) in DOSBox without a window: prepares its
/// session, runs it in DOSBox, passes the tool's output on line by line as its file grows (code
/// page 866 decoded, DOS names replaced by the user's), and at the end gives the tool's exit code
/// and puts its results under their real names. The result's exit code is the tool's, 0–255, or
/// -1 (and exitCodeKnown false) when none was recorded; `error` says why DOSBox did not start
/// (which DOSBox, the system's reason), or why no exit code came.
///
/// The session runs either in a DOSBox of its own, started in a process group of its own with
/// standard input from the null device and its own output thrown away, or, when runs are kept
/// warm, in the DOSBox kept for them (WarmDosBox), which the first run starts. A kept DOSBox
/// that dies, is stopped, or does not take a run ends, and the next run starts a fresh one; a run
/// it did not take runs in a DOSBox of its own instead, and when one just started for it did not
/// take it, runs are no longer kept warm.
class DosBoxRun : public ToolProcess
{
    Q_OBJECT

public:
    /// DOS writes the tool's output into a file of the session, on the disk of the temporary
    /// folder: a tool that passes this much is stopped, and says why.
    static constexpr qint64 MaxOutputBytes = 16 * 1024 * 1024;

    explicit DosBoxRun(QObject *parent = nullptr);
    ~DosBoxRun() override;

    /// Whether runs go to one DOSBox kept running between them, started by the first; off at
    /// first. Turning it off ends the kept DOSBox once no run is under way.
    void setKeepWarm(bool keep);
    /// How long the kept DOSBox waits for the next run before it ends (WarmDosBox).
    void setWarmIdleTimeout(int ms);
    /// The process of the kept DOSBox, or 0 while none runs.
    qint64 warmProcessId() const { return m_warm ? m_warm->processId() : 0; }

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
    void startOwn();
    void startWarm();
    void poll();
    void readOutput();
    void ended();
    void warmEnded(bool duringJob);
    void failedToStart(QProcess::ProcessError error);
    void reportStartFailure(const QString &program, const QString &reason);
    /// The run is over: the last output read, the results put back, finished() emitted.
    void finishRun();
    void kill();

    QProcess m_process;
    ProcessGroup m_group;
    QTimer m_poll;
    QTimer m_kill;
    DosSession m_session;
    ToolOutputDecoder m_decoder;
    std::unique_ptr<WarmDosBox> m_warm;
    int m_warmIdleTimeout = WarmDosBox::IdleTimeoutMs;
    qint64 m_read = 0;
    bool m_keepWarm = false;
    /// A DOSBox started to be kept did not take its first run: the system's DOSBox cannot be
    /// kept, and runs are not kept warm any more.
    bool m_warmRefused = false;
    /// The run under way is in the kept DOSBox.
    bool m_warmRun = false;
    bool m_stopping = false;
    bool m_overflow = false;
};
