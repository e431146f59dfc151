// SPDX-License-Identifier: MIT
#include "warmdosbox.h"

#include "core/platform/paths.h"
#include "core/platform/terminationsignals.h"
#include "core/toolchain/dos/dosbatch.h"
#include "core/toolchain/dos/dosstaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

namespace {

// How often a job not yet taken is looked at (and DOSBox woken for it).
constexpr int WakeMs = 10;
constexpr int KillAfterMs = 3000;
const QLatin1String FolderPrefix("warm-");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

WarmDosBox::WarmDosBox(QObject *parent)
    : QObject(parent)
{
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_group.prepare(m_process);
    m_wake.setInterval(WakeMs);
    m_kill.setSingleShot(true);
    m_kill.setInterval(KillAfterMs);
    m_idle.setSingleShot(true);
    m_idle.setInterval(IdleTimeoutMs);
    connect(&m_process, &QProcess::started, this, [this] { m_group.started(m_process); });
    connect(&m_process, &QProcess::finished, this, &WarmDosBox::processEnded);
    connect(&m_process, &QProcess::errorOccurred, this, &WarmDosBox::processFailed);
    connect(&m_wake, &QTimer::timeout, this, &WarmDosBox::lookForTaking);
    connect(&m_kill, &QTimer::timeout, this, &WarmDosBox::kill);
    connect(&m_idle, &QTimer::timeout, this, &WarmDosBox::kill);
    // A request to end the program ends a DOSBox that waits at once, one that runs a job once
    // the job is over (the run is stopped by its own owner).
    connect(&TerminationSignals::instance(), &TerminationSignals::received, this, [this] {
        m_ending = true;
        if (!m_jobActive)
            kill();
    });
}

WarmDosBox::~WarmDosBox()
{
    m_process.disconnect(this);
    if (isRunning()) {
        m_group.terminate();
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    m_group.release();
    removeFolder();
}

void WarmDosBox::setIdleTimeout(int ms)
{
    m_idle.setInterval(ms);
}

bool WarmDosBox::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

qint64 WarmDosBox::processId() const
{
    return isRunning() ? m_process.processId() : 0;
}

QString WarmDosBox::file(QLatin1String name) const
{
    return QDir(m_folder).filePath(name);
}

bool WarmDosBox::submit(const QString &program,
                        const QProcessEnvironment &environment,
                        const QByteArray &job)
{
    m_error.clear();
    if (isRunning() && m_process.program() != program) {
        // Another DOSBox is asked for: the kept one goes first.
        kill();
        m_process.waitForFinished(5000);
    }
    m_startedForJob = !isRunning();
    if (m_startedForJob) {
        m_submitting = true;
        const bool started = startDosBox(program, environment);
        m_submitting = false;
        if (!started || m_folder.isEmpty())
            return false;
    }
    // The job appears under its name whole, or not at all.
    if (!writeFile(file(WarmFiles::JobDraft), job)
        || !QFile::rename(file(WarmFiles::JobDraft), file(WarmFiles::Job))) {
        QFile::remove(file(WarmFiles::JobDraft));
        m_error = QStringLiteral("Не удалось записать задание DOSBox в папку «%1».")
                      .arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    m_idle.stop();
    m_jobActive = true;
    m_taken = false;
    m_waiting.start();
    lookForTaking();
    if (!m_taken)
        m_wake.start();
    return true;
}

bool WarmDosBox::startDosBox(const QString &program, const QProcessEnvironment &environment)
{
    removeFolder();
    QTemporaryDir folder(QDir::tempPath() + QLatin1Char('/') + DosFolderPrefix + FolderPrefix
                         + QStringLiteral("XXXXXX"));
    if (!folder.isValid() || folder.path().contains(QLatin1Char('"'))) {
        m_error = QStringLiteral("Не удалось создать временную папку для DOSBox.");
        return false;
    }
    auto lock = std::make_shared<QLockFile>(DosOwnerFiles::of(folder.path(), DosOwnerFiles::Lock));
    lock->setStaleLockTime(0);
    const QString config = QDir(folder.path()).filePath(DosFiles::Config);
    if (!lock->tryLock(0) || !writeFile(config, warmDosBoxConfig(folder.path()))
        || !writeFile(QDir(folder.path()).filePath(WarmFiles::Loop), warmDosBoxLoop())
        || !makeNamedPipe(QDir(folder.path()).filePath(WarmFiles::Wake))) {
        m_error = QStringLiteral("Не удалось записать файлы DOSBox во временную папку «%1».")
                      .arg(QDir::toNativeSeparators(folder.path()));
        return false;
    }
    folder.setAutoRemove(false);
    m_folder = folder.path();
    m_lock = lock;
    m_hold = std::make_unique<TerminationHold>();
    m_ending = false;
    m_process.setProgram(program);
    m_process.setArguments(
        {QStringLiteral("-noconsole"), QStringLiteral("-conf"), QDir::toNativeSeparators(config)});
    m_process.setProcessEnvironment(environment);
    // DOSBox on Windows writes its console output to files in its working folder.
    m_process.setWorkingDirectory(m_folder);
    m_process.start(QIODevice::ReadOnly);
    return true;
}

void WarmDosBox::lookForTaking()
{
    if (!QFileInfo::exists(file(WarmFiles::Job))) {
        m_taken = true;
        m_wake.stop();
        return;
    }
    // DOSBox looks for a job before it waits; one that came while it was going to wait needs
    // it woken, until it is taken.
    wakeReader(file(WarmFiles::Wake));
    if (m_waiting.elapsed() > (m_startedForJob ? StartTimeoutMs : TakeTimeoutMs))
        kill();
}

void WarmDosBox::jobDone()
{
    m_jobActive = false;
    if (!isRunning())
        return;
    if (m_ending)
        kill();
    else
        m_idle.start();
}

void WarmDosBox::stop()
{
    if (!isRunning())
        return;
    m_process.terminate();
    m_kill.start();
}

void WarmDosBox::kill()
{
    if (!isRunning())
        return;
    m_group.terminate();
    m_process.kill();
}

void WarmDosBox::processEnded()
{
    m_wake.stop();
    m_kill.stop();
    m_idle.stop();
    // A job renamed just before DOSBox ended was taken.
    if (m_jobActive && !m_taken && !m_folder.isEmpty())
        m_taken = !QFileInfo::exists(file(WarmFiles::Job));
    const bool duringJob = m_jobActive;
    m_jobActive = false;
    m_group.release();
    removeFolder();
    emit ended(duringJob);
    // The last thing: a request to end the program may end it here.
    m_hold.reset();
}

void WarmDosBox::processFailed(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return;
    m_wake.stop();
    m_jobActive = false;
    m_group.release();
    removeFolder();
    if (m_submitting)
        m_error = m_process.errorString();
    else
        emit failedToStart(m_process.program(), m_process.errorString());
    m_hold.reset();
}

void WarmDosBox::removeFolder()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    // The lock last: while it is held, no sweep takes the folder for one left behind.
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    m_folder.clear();
}
