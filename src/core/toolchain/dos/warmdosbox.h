// SPDX-License-Identifier: MIT
#pragma once

#include "core/platform/processgroup.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <memory>

class QLockFile;
class TerminationHold;

/// A DOSBox kept running without a window between the DOS runs of one program, so that a run
/// after the first costs no DOSBox start. DOSBox loops in a batch file on a folder of its own
/// (drive B:), waits there without using the processor, and runs each job that appears in the
/// folder: a headless session's drives mounted afresh, its batch file, and the end mark after
/// the exit code (DosSession::warmJob). It ends when told to, after a time without a job, and
/// with this program, however the program ends; its folder goes with it.
class WarmDosBox : public QObject
{
    Q_OBJECT

public:
    /// How long a kept DOSBox waits for its next job before it ends.
    static constexpr int IdleTimeoutMs = 10 * 60 * 1000;
    /// A DOSBox that has run a job takes the next one within this, or is taken for stuck and
    /// ended; one started for the job, its start included, within StartTimeoutMs.
    static constexpr int TakeTimeoutMs = 5000;
    static constexpr int StartTimeoutMs = 30000;

    explicit WarmDosBox(QObject *parent = nullptr);
    /// Ends the DOSBox, waiting for it, and removes its folder.
    ~WarmDosBox() override;

    void setIdleTimeout(int ms);

    /// Hands a job to the kept DOSBox and returns at once. When none runs, or it runs another
    /// DOSBox than `program`, one is started first, with `environment`. False, with error(),
    /// when the DOSBox's folder or the job cannot be written, or the system has no named pipes
    /// for DOSBox to wait in; then the job was not handed over.
    bool
    submit(const QString &program, const QProcessEnvironment &environment, const QByteArray &job);
    /// The job handed over last is over (its end mark was read): the wait for the next begins.
    void jobDone();
    /// Ends the DOSBox: asked first (so that what the running tool wrote reaches its files),
    /// killed if it has not ended within a few seconds. ended() follows.
    void stop();
    /// Ends the DOSBox at once; ended() follows.
    void kill();

    bool isRunning() const;
    qint64 processId() const;
    /// The DOSBox has taken the job handed over last.
    bool jobTaken() const { return m_taken; }
    /// The DOSBox was started for the job handed over last.
    bool startedForJob() const { return m_startedForJob; }
    const QString &folder() const { return m_folder; }
    const QString &error() const { return m_error; }

signals:
    /// The DOSBox has ended, by itself or ended, and its folder is gone; `duringJob` when it
    /// had a job handed over that was not done.
    void ended(bool duringJob);
    /// The DOSBox started for a job could not be started: `reason` is the system's. (Where that
    /// is known at once, submit() fails instead.)
    void failedToStart(const QString &program, const QString &reason);

private:
    bool startDosBox(const QString &program, const QProcessEnvironment &environment);
    void lookForTaking();
    void processEnded();
    void processFailed(QProcess::ProcessError error);
    void removeFolder();
    QString file(QLatin1String name) const;

    QProcess m_process;
    ProcessGroup m_group;
    QTimer m_wake;
    QTimer m_kill;
    QTimer m_idle;
    QElapsedTimer m_waiting;
    QString m_folder;
    QString m_error;
    std::shared_ptr<QLockFile> m_lock;
    /// While a DOSBox is kept, a request to end the program waits until it is ended and its
    /// folder removed.
    std::unique_ptr<TerminationHold> m_hold;
    bool m_jobActive = false;
    bool m_taken = false;
    bool m_startedForJob = false;
    bool m_ending = false;
    bool m_submitting = false;
};
