// SPDX-License-Identifier: MIT
#include "dossession.h"

#include "core/platform/paths.h"
#include "core/platform/processes.h"
#include "core/toolchain/dos/dosdisk.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr qint64 SweepAgeSeconds = 24 * 60 * 60;
// How often a started window's folder is looked at while the program runs.
constexpr int WatchMs = 1000;

// The window's DOSBox that owns the folder, as recorded: its process number and the
// configuration it was started with; nothing when the folder records none.
std::optional<std::pair<qint64, QString>> windowOwner(const QString &folder)
{
    QFile file(DosOwnerFiles::of(folder, DosOwnerFiles::Window));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qint64 pid = file.readLine().trimmed().toLongLong(&ok);
    const QString config = QString::fromUtf8(file.readLine().trimmed());
    if (!ok)
        return std::pair<qint64, QString>{0, config};
    return std::pair<qint64, QString>{pid, config};
}

QSet<QString> &watchedWindows()
{
    static QSet<QString> folders;
    return folders;
}

QString locateDosBox(const QString &dosbox)
{
    if (lastSeparator(dosbox) < 0)
        return QStandardPaths::findExecutable(dosbox);
    const QFileInfo file(dosbox);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

} // namespace

DosSession::~DosSession()
{
    removeFolder();
}

QString DosSession::dosboxMissingMessage(const QString &dosbox)
{
    const QString install = QStringLiteral("Для запуска программ DOS нужен DOSBox. Установите его "
                                           "командой: sudo apt install dosbox");
    if (dosbox == QLatin1String("dosbox"))
        return install;
    // Another DOSBox named in the settings file: say which one is missing.
    return install
           + QStringLiteral(". Программа «%1», указанная в файле настроек (раздел Path, ключ "
                            "DosBox), не найдена.")
                 .arg(QDir::toNativeSeparators(dosbox));
}

bool DosSession::fail(QString message)
{
    removeFolder();
    m_plan = {};
    m_names = {};
    m_launch = {};
    m_error = std::move(message);
    return false;
}

void DosSession::removeFolder()
{
    if (!m_staging.folder.isEmpty()) {
        QFile::remove(DosOwnerFiles::of(m_staging.folder, DosOwnerFiles::Record));
        QDir(m_staging.folder).removeRecursively();
    }
    // The lock last: while it is held, no sweep takes the folder for one left behind.
    if (m_staging.lock)
        m_staging.lock->unlock();
    m_staging = {};
}

bool DosSession::prepare(const ToolCommand &command,
                         const QString &currentDir,
                         const Options &options)
{
    removeFolder();
    m_error.clear();
    m_plan = {};
    m_names = {};
    m_launch = {};
    const QString current = QDir::cleanPath(QDir(currentDir).absolutePath());
    sweep();

    const QString dosbox = locateDosBox(options.dosbox);
    if (dosbox.isEmpty())
        return fail(dosboxMissingMessage(options.dosbox));
    const QString tool = locateTool(command.program, current);
    if (tool.isEmpty())
        return fail(QStringLiteral("Программа «%1» не найдена.").arg(command.program));
    // A copy cut short leaves DOSBox waiting for ever, and one that is only a header is no
    // program; neither is started.
    const QString damaged = damagedDosProgramMessage(tool);
    if (!damaged.isEmpty())
        return fail(damaged);

    const bool visible = options.mode == Mode::Visible;
    m_plan = planDosRun({command, current, tool, visible}, HostDisk());
    if (!m_plan.error.isEmpty())
        return fail(m_plan.error);
    const QString staged = stageDosRun(m_plan, current, {visible, options.pauseAtEnd}, &m_staging);
    if (!staged.isEmpty())
        return fail(staged);

    m_names = DosNameMap(m_plan, current);

    const QString config = QDir(m_staging.folder).filePath(DosFiles::Config);
    m_launch.program = dosbox;
    m_launch.arguments
        = {QStringLiteral("-noconsole"), QStringLiteral("-conf"), QDir::toNativeSeparators(config)};
    m_launch.environment = QProcessEnvironment::systemEnvironment();
    if (!visible)
        m_launch.environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    m_launch.environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // DOSBox on Windows writes its console output to files in its working folder.
    m_launch.workingDirectory = m_staging.folder;
    return true;
}

QString DosSession::outputFile() const
{
    return folder().isEmpty() ? QString() : QDir(folder()).filePath(DosFiles::Output);
}

int DosSession::exitCode() const
{
    QFile status(QDir(folder()).filePath(DosFiles::Status));
    if (folder().isEmpty() || !status.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int code = status.readAll().trimmed().toInt(&ok);
    return ok && code >= 0 && code <= 255 ? code : -1;
}

QByteArray DosSession::warmJob() const
{
    return warmDosBoxJob(m_plan, folder());
}

bool DosSession::warmJobDone() const
{
    QFile done(QDir(folder()).filePath(DosFiles::Done));
    // DOS makes the file before it writes the mark, so an empty or partial one is no end yet.
    return !folder().isEmpty() && done.open(QIODevice::ReadOnly)
           && done.read(16).trimmed() == QByteArray(WarmFiles::DoneText.data());
}

QString DosSession::toUserNames(const QString &text) const
{
    return m_names.toUserNames(text, HostDisk());
}

ToolNameMapper DosSession::nameMapper() const
{
    return [names = m_names](const QString &nameAsWritten) {
        return names.realFile(nameAsWritten, HostDisk());
    };
}

QStringList DosSession::finish()
{
    if (folder().isEmpty())
        return {};
    const QStringList problems = putBackResults(m_staging);
    removeFolder();
    return problems;
}

bool DosSession::startDetached()
{
    QProcess process;
    process.setProgram(m_launch.program);
    process.setArguments(m_launch.arguments);
    process.setProcessEnvironment(m_launch.environment);
    process.setWorkingDirectory(m_launch.workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (folder().isEmpty() || !process.startDetached(&pid))
        return fail(QStringLiteral("Не удалось запустить DOSBox: %1").arg(process.errorString()));
    // The window outlives this session: its DOSBox owns the folder from now on, recorded before
    // this program's own lock goes, so that no sweep finds the folder without an owner.
    const QString folder = m_staging.folder;
    QSaveFile owner(DosOwnerFiles::of(folder, DosOwnerFiles::Window));
    if (owner.open(QIODevice::WriteOnly)) {
        owner.write(QByteArray::number(pid) + '\n' + m_launch.arguments.last().toUtf8() + '\n');
        owner.commit();
    }
    if (m_staging.lock)
        m_staging.lock->unlock();
    m_staging = {};
    watchWindow(folder);
    return true;
}

bool DosSession::sweepFolder(const QString &path)
{
    const QDir folder(path);
    if (!isOwnedByThisUser(path))
        return false;
    const auto remove = [&path] { return DosOwnerFiles::removeWithFolder(path); };
    if (folder.exists(DosFiles::Ended))
        return remove();
    if (const auto window = windowOwner(path))
        return processRunsWith(window->first, window->second) ? false : remove();
    const QString lockFile = DosOwnerFiles::of(path, DosOwnerFiles::Lock);
    if (QFileInfo::exists(lockFile)) {
        // The lock of a program that has ended is stale and can be taken: that program did not
        // finish its run, so its results are put back here.
        QLockFile lock(lockFile);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            return false;
        if (const std::optional<DosStaging> staging = readDosStaging(path))
            putBackResults(*staging);
        const bool removed = remove();
        lock.unlock();
        return removed;
    }
    const QFileInfo config(folder.filePath(DosFiles::Config));
    const QDateTime made = config.exists() ? config.lastModified() : QFileInfo(path).lastModified();
    if (made.secsTo(QDateTime::currentDateTime()) >= SweepAgeSeconds)
        return remove();
    return false;
}

void DosSession::sweep(const QString &root)
{
    const QDir dir(root);
    const QFileInfoList folders = dir.entryInfoList({DosFolderPrefix + QLatin1Char('*')},
                                                    QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : folders)
        sweepFolder(info.absoluteFilePath());
    // Owner files whose folder has gone.
    for (const QLatin1String suffix : {DosOwnerFiles::Record, DosOwnerFiles::Window}) {
        for (const QFileInfo &file : dir.entryInfoList(
                 {DosFolderPrefix + QLatin1Char('*') + suffix}, QDir::Files | QDir::Hidden)) {
            const QString folder = file.absoluteFilePath().chopped(suffix.size());
            if (!QFileInfo::exists(folder) && isOwnedByThisUser(file.absoluteFilePath())
                && !QFileInfo::exists(DosOwnerFiles::of(folder, DosOwnerFiles::Lock)))
                QFile::remove(file.absoluteFilePath());
        }
    }
}

void DosSession::watchWindow(const QString &folder)
{
    if (!QCoreApplication::instance())
        return;
    static QPointer<QTimer> timer;
    watchedWindows().insert(folder);
    if (timer)
        return;
    timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(WatchMs);
    QObject::connect(timer, &QTimer::timeout, [] {
        QSet<QString> &folders = watchedWindows();
        for (auto it = folders.begin(); it != folders.end();) {
            if (!QFileInfo::exists(*it) || sweepFolder(*it))
                it = folders.erase(it);
            else
                ++it;
        }
        if (folders.isEmpty()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}
