// SPDX-License-Identifier: MIT
#include "dosstaging.h"

#include "core/platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QTemporaryDir>

namespace {

// Puts a DOS run's files on the disk and, after the run, turns what the tool left there back into
// files with the user's names. Staging builds everything in a private folder and in a local value,
// and gives the caller that value only once every step has succeeded, so an early return undoes
// itself. Putting back needs nothing but a DosStaging, which can come from staging directly or be
// rebuilt from the JSON record beside the folder. The functions that write and read that record
// share its keys and have to change together.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QFile buffers, so write() can report the full count before the bytes have left the program;
    // flush() is what shows a full disk.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A result of the tool's: a file whose base name is `base`, case aside, with an extension DOS
// could have written.
QFileInfoList results(const QString &folder, const QString &base)
{
    QFileInfoList out;
    for (const QFileInfo &file :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // For the base ZS123ABC this takes zs123abc.OBJ and a bare ZS123ABC, but not
        // ZS123ABC.json, whose extension has four letters.
        if (file.completeBaseName().compare(base, Qt::CaseInsensitive) == 0
            && file.suffix().size() <= 3)
            out << file;
    }
    return out;
}

QString withSuffix(const QString &base, const QFileInfo &file)
{
    // The base "my prog" and a file ZS123ABC.OBJ give "my prog.obj"; a file without an extension
    // gets no trailing dot.
    return file.suffix().isEmpty() ? base : base + QLatin1Char('.') + file.suffix().toLower();
}

QJsonObject copyToJson(const DosPlan::Copy &copy)
{
    return {{QStringLiteral("shortBase"), copy.shortBase},
            {QStringLiteral("fileName"), copy.fileName},
            {QStringLiteral("userText"), copy.userText},
            {QStringLiteral("realFile"), copy.realFile},
            {QStringLiteral("realBase"), copy.realBase},
            {QStringLiteral("realFolder"), copy.realFolder}};
}

DosPlan::Copy copyFromJson(const QJsonObject &o)
{
    // The values are matched to the fields of DosPlan::Copy by position, so their order here must
    // follow the struct's; a missing key gives an empty text.
    return {o.value(QStringLiteral("shortBase")).toString(),
            o.value(QStringLiteral("fileName")).toString(),
            o.value(QStringLiteral("userText")).toString(),
            o.value(QStringLiteral("realFile")).toString(),
            o.value(QStringLiteral("realBase")).toString(),
            o.value(QStringLiteral("realFolder")).toString()};
}

bool writeRecord(const DosStaging &staging)
{
    QJsonArray copies;
    for (const DosPlan::Copy &copy : staging.copies)
        copies << copyToJson(copy);
    QJsonArray inputs;
    // Only the real base name is kept, which is all that putBackResults reads of an input.
    for (const DosPlan::Input &input : staging.inputs)
        inputs << input.realBase;
    QJsonArray shown;
    for (const DosPlan::Shown &s : staging.shown)
        shown << QJsonObject{{QStringLiteral("realFile"), s.realFile},
                             {QStringLiteral("shortFile"), s.shortFile}};
    // Each file name maps to [size, milliseconds since the epoch]. A double holds whole numbers
    // exactly up to 2^53, so both values come back unchanged.
    QJsonObject before;
    for (auto it = staging.before.cbegin(); it != staging.before.cend(); ++it)
        before.insert(it.key(),
                      QJsonArray{double(it->size), double(it->modified.toMSecsSinceEpoch())});
    const QJsonObject record{{QStringLiteral("currentDir"), staging.currentDir},
                             {QStringLiteral("copies"), copies},
                             {QStringLiteral("inputs"), inputs},
                             {QStringLiteral("shown"), shown},
                             {QStringLiteral("before"), before}};
    // Read only after its program has ended: it need not wait for the disk, which would cost
    // every run several milliseconds.
    return writeFile(DosOwnerFiles::of(staging.folder, DosOwnerFiles::Record),
                     QJsonDocument(record).toJson(QJsonDocument::Compact));
}

// A second name of the file; where there can be none, a copy that keeps the file's time, so that
// a copy the tool did not touch puts back the same file.
bool showUnderShortName(const DosPlan::Shown &shown)
{
    // Both names then lead to the same data, so removing one of them leaves the contents reachable
    // under the other.
    if (makeHardLink(shown.realFile, shown.shortFile))
        return true;
    if (!QFile::copy(shown.realFile, shown.shortFile))
        return false;
    QFile copy(shown.shortFile);
    if (copy.open(QIODevice::ReadWrite)
        && copy.setFileTime(QFileInfo(shown.realFile).lastModified(),
                            QFileDevice::FileModificationTime))
        return true;
    // A copy with a new time would look like something the tool wrote, so it is taken away and the
    // whole step counts as failed.
    QFile::remove(shown.shortFile);
    return false;
}

} // namespace

// The lock file goes last, after the folder it stands for. The result speaks of the folder alone;
// files beside it that do not exist are no failure.
bool DosOwnerFiles::removeWithFolder(const QString &folder)
{
    QFile::remove(of(folder, Record));
    QFile::remove(of(folder, Window));
    const bool removed = QDir(folder).removeRecursively();
    QFile::remove(of(folder, Lock));
    return removed;
}

namespace {

// Takes away the files beside a folder that staging did not finish making.
struct OwnerFilesGuard
{
    QString folder;
    bool keep = false;
    // QTemporaryDir removes its own folder but not the files beside it. The lock file is not
    // listed because QLockFile removes it itself when its last owner lets go.
    ~OwnerFilesGuard()
    {
        if (!keep && !folder.isEmpty()) {
            QFile::remove(DosOwnerFiles::of(folder, DosOwnerFiles::Record));
            QFile::remove(DosOwnerFiles::of(folder, DosOwnerFiles::Window));
        }
    }
};

} // namespace

QString stageDosRun(const DosPlan &plan,
                    const QString &currentDir,
                    const DosBatchOptions &options,
                    DosStaging *staging)
{
    *staging = {};
    QTemporaryDir folder(QDir::tempPath() + QLatin1Char('/') + DosFolderPrefix
                         + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        return QStringLiteral("Не удалось создать временную папку для DOSBox: %1")
            .arg(folder.errorString());
    if (folder.path().contains(QLatin1Char('"')))
        return QStringLiteral("Путь временной папки «%1» содержит двойную кавычку: DOSBox не "
                              "может её подключить.")
            .arg(QDir::toNativeSeparators(folder.path()));
    const QDir dir(folder.path());
    OwnerFilesGuard guard{folder.path()};
    const QString cannotWrite
        = QStringLiteral("Не удалось записать файлы DOSBox во временную папку «%1».")
              .arg(QDir::toNativeSeparators(folder.path()));
    auto lock = std::make_shared<QLockFile>(DosOwnerFiles::of(folder.path(), DosOwnerFiles::Lock));
    // Zero means the lock never goes stale by age, only when the process holding it has ended; a
    // DOS run may take longer than Qt's default limit.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return cannotWrite;

    DosStaging made;
    made.folder = folder.path();
    made.currentDir = currentDir;
    made.copies = plan.copies;
    made.inputs = plan.inputs;
    // The pointer is shared, so the lock outlives this function inside the caller's DosStaging.
    made.lock = lock;
    for (const DosPlan::Copy &copy : plan.copies) {
        if (!QFile::copy(copy.realFile, dir.filePath(copy.fileName)))
            return QStringLiteral("Не удалось скопировать «%1» во временную папку DOSBox.")
                .arg(copy.userText);
    }
    if (!writeFile(dir.filePath(DosFiles::Batch), dosBatchFile(plan, options))
        || !writeFile(dir.filePath(DosFiles::Config),
                      dosBoxConfig(plan, folder.path(), options.visible))
        || !writeRecord(made))
        return cannotWrite;

    // Each short name is in the record before it exists: the record is written again as each
    // is made, so that one left by a program that ended is taken back.
    for (const DosPlan::Shown &shown : plan.shown) {
        made.shown << shown;
        if (!writeRecord(made) || !showUnderShortName(shown)) {
            // The name that failed is dropped from the list before the rollback: a file found
            // there may be one that stood in the way, and QFile::copy refuses to overwrite. If the
            // third of three fails, the first two are removed.
            made.shown.removeLast();
            for (const DosPlan::Shown &done : std::as_const(made.shown))
                QFile::remove(done.shortFile);
            return QStringLiteral("Не удалось дать файлу «%1» короткое имя «%2» для DOS.")
                .arg(QDir::toNativeSeparators(shown.realFile),
                     QFileInfo(shown.shortFile).fileName());
        }
    }
    for (const QFileInfo &file :
         QDir(currentDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        made.before.insert(file.fileName(), {file.size(), file.lastModified()});
    if (!writeRecord(made)) {
        for (const DosPlan::Shown &done : std::as_const(made.shown))
            QFile::remove(done.shortFile);
        return cannotWrite;
    }
    // Nothing can fail from here on, so both automatic cleanups are switched off together; the
    // folder and its record now live until the caller removes them.
    folder.setAutoRemove(false);
    guard.keep = true;
    *staging = made;
    return {};
}

// A failure is noted and the rest goes on, so one locked file does not hold back the other
// results. Call it once for a staging: a short name already moved away would look like a deletion
// to a second call.
QStringList putBackResults(const DosStaging &staging)
{
    QStringList problems;
    const auto move = [&problems](const QString &from, const QString &to) {
        const QFileInfo target(to);
        // QFile::rename does not overwrite, so an older result has to go first. When both paths
        // lead to one file, as names differing only in case can, removing the target would destroy
        // the result itself.
        if (target.exists() && target.canonicalFilePath() != QFileInfo(from).canonicalFilePath())
            QFile::remove(to);
        if (!QFile::rename(from, to))
            problems << QStringLiteral("Не удалось переименовать «%1» в «%2».")
                            .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
    };
    const QDir current(staging.currentDir);
    // What the tool deleted under the short name goes under the real name too; what it left,
    // written again or not, is put back below like any other result.
    for (const DosPlan::Shown &shown : staging.shown) {
        // This must run before the moves below, which take short names away too; after them a kept
        // result would be mistaken for a deleted one. A real file that is already gone is not a
        // problem.
        if (!QFileInfo::exists(shown.shortFile) && !QFile::remove(shown.realFile)
            && QFileInfo::exists(shown.realFile))
            problems << QStringLiteral("Не удалось удалить «%1».")
                            .arg(QDir::toNativeSeparators(shown.realFile));
    }
    for (const DosPlan::Copy &copy : staging.copies) {
        for (const QFileInfo &file : results(staging.currentDir, copy.shortBase))
            move(file.filePath(), current.filePath(withSuffix(copy.realBase, file)));
        for (const QFileInfo &file : results(staging.folder, copy.shortBase)) {
            // The copied input lies in the same folder under the same short base; without this
            // test it would be moved over the user's source.
            if (file.fileName() != copy.fileName)
                move(file.filePath(),
                     QDir(copy.realFolder).filePath(withSuffix(copy.realBase, file)));
        }
    }
    for (const DosPlan::Input &input : staging.inputs) {
        for (const QFileInfo &file : results(staging.currentDir, input.realBase)) {
            const QString name = withSuffix(input.realBase, file);
            const auto before = staging.before.constFind(file.fileName());
            // A name missing from the snapshot is new. With the input base "prog", a fresh
            // PROG.OBJ becomes prog.obj, while an old PROG.TXT with the same size and time keeps
            // its capitals.
            const bool changed = before == staging.before.cend() || before->size != file.size()
                                 || before->modified != file.lastModified();
            if (file.fileName() != name && changed)
                move(file.filePath(), current.filePath(name));
        }
    }
    return problems;
}

// The lock stays null, since a record cannot carry it: whoever finishes a left session has to
// settle ownership of the folder separately.
std::optional<DosStaging> readDosStaging(const QString &folder)
{
    QFile file(DosOwnerFiles::of(folder, DosOwnerFiles::Record));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    const QString currentDir = record.value(QStringLiteral("currentDir")).toString();
    // Damaged or half-written JSON parses to an empty object and ends here too. An empty path
    // would otherwise make QDir search this program's own working folder.
    if (currentDir.isEmpty())
        return std::nullopt;
    DosStaging staging;
    staging.folder = folder;
    staging.currentDir = currentDir;
    for (const QJsonValue &copy : record.value(QStringLiteral("copies")).toArray())
        staging.copies << copyFromJson(copy.toObject());
    for (const QJsonValue &input : record.value(QStringLiteral("inputs")).toArray())
        staging.inputs << DosPlan::Input{input.toString()};
    for (const QJsonValue &value : record.value(QStringLiteral("shown")).toArray()) {
        const QJsonObject shown = value.toObject();
        staging.shown << DosPlan::Shown{shown.value(QStringLiteral("realFile")).toString(),
                                        shown.value(QStringLiteral("shortFile")).toString()};
    }
    const QJsonObject before = record.value(QStringLiteral("before")).toObject();
    for (auto it = before.begin(); it != before.end(); ++it) {
        const QJsonArray values = it.value().toArray();
        // Rebuilt from milliseconds, the time equals the one the file system reports for an
        // untouched file, which the comparison in putBackResults relies on.
        staging.before.insert(it.key(),
                              {qint64(values.at(0).toDouble()),
                               QDateTime::fromMSecsSinceEpoch(qint64(values.at(1).toDouble()))});
    }
    return staging;
}
