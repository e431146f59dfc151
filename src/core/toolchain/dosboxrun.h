// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/commandline.h"
#include "core/toolchain/dossession.h"
#include "core/toolchain/tooloutputdecoder.h"

#include <QObject>
#include <QProcess>
#include <QTimer>

/// Runs a DOS tool (the assembler, the linker) in DOSBox without a window: prepares its
/// session, starts DOSBox with standard input from the null device and its own output thrown
/// away, passes the tool's output on line by line as its file grows (code page 866 decoded, the
/// short names of copies replaced by the real ones), and at the end gives the tool's exit code
/// and puts its results under their real names.
class DosBoxRun : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        bool started = false; ///< DOSBox ran
        bool stopped = false; ///< ended by stop()
        int exitCode = -1;    ///< the tool's exit code, 0–255, or -1 when none was recorded
        /// Why DOSBox did not start (which DOSBox, the system's reason), or why no exit code came.
        QString error;
    };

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
    bool isRunning() const;
    /// Ends DOSBox: asked first (so that the tool's output so far is written), killed if it
    /// has not ended within a few seconds.
    void stop();

signals:
    void outputLines(const QStringList &lines);
    void finished(const DosBoxRun::Result &result);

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
