// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/commandline.h"
#include "core/toolchain/dos/dossession.h"
#include "core/toolchain/tooloutputdecoder.h"
#include "core/toolchain/toolprocess.h"

#include <QProcess>
#include <QTimer>

/// Runs a DOS tool (the assembler, the linker) in DOSBox without a window: prepares its
/// session, starts DOSBox with standard input from the null device and its own output thrown
/// away, passes the tool's output on line by line as its file grows (code page 866 decoded, the
/// short names of copies replaced by the real ones), and at the end gives the tool's exit code
/// and puts its results under their real names. The result's exit code is the tool's, 0–255,
/// or -1 (and exitCodeKnown false) when none was recorded; `error` says why DOSBox did not
/// start (which DOSBox, the system's reason), or why no exit code came.
class DosBoxRun : public ToolProcess
{
    Q_OBJECT

public:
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

    QProcess m_process;
    QTimer m_poll;
    QTimer m_kill;
    DosSession m_session;
    ToolOutputDecoder m_decoder;
    qint64 m_read = 0;
    bool m_stopping = false;
};
