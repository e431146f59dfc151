// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "core/platform/paths.h"
#include "core/platform/safefile_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

/// Longest file name (without its folder) that file systems commonly take.
constexpr qsizetype MaxNameLength = 255;
constexpr int MaxLinkDepth = 40;
constexpr int TempNameAttempts = 100;
const QString SafetyCopySuffix = QStringLiteral(".zelmar-backup");

/// The file a name finally stands for: symbolic links are followed, so that a link keeps pointing
/// at the file that gets the new text. A name that exists nowhere yet is used as it is.
QString resolvedTarget(const QString &fileName)
{
    QString target = fileName;
    QFileInfo info(target);
    for (int depth = 0; depth < MaxLinkDepth && info.isSymLink(); ++depth) {
        target = info.symLinkTarget();
        info.setFile(target);
    }
    return target;
}

/// A fresh name in the folder of `target`: the file's own name and six random characters where
/// that fits in a file name, else a short name of the program's own.
QString tempNameBeside(const QString &target)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix(6, QChar());
    for (QChar &c : suffix)
        c = QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    const QFileInfo info(target);
    QString name = info.fileName() + QLatin1Char('.') + suffix;
    if (name.toUtf8().size() > MaxNameLength)
        name = QStringLiteral("zelmar.") + suffix;
    return QDir(info.absolutePath()).filePath(name);
}

/// The name of the copy of a file's old text that an in-place write keeps beside it: the file's
/// own name followed by ".zelmar-backup", the name cut short where the whole would not fit in a
/// file name.
QString safetyCopyBeside(const QString &target)
{
    const QString &suffix = SafetyCopySuffix;
    const QFileInfo info(target);
    QString name = info.fileName();
    while (!name.isEmpty() && (name + suffix).toUtf8().size() > MaxNameLength)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return QDir(info.absolutePath()).filePath(name + suffix);
}

/// Creates a new file beside `target`, never one that exists already, opened for unbuffered
/// writing.
bool createBeside(const QString &target, QFile &file, QString *reason)
{
    for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
        file.setFileName(tempNameBeside(target));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        // Only a name that is taken is worth another try; a missing or closed folder is not.
        if (!file.exists())
            break;
    }
    *reason = file.errorString();
    return false;
}

/// Writes every byte, going on after a short write until the system says why it cannot.
bool writeAll(QFile &file, QByteArrayView bytes, QString *reason)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            *reason = file.errorString();
            return false;
        }
        done += n;
    }
    return true;
}

/// Writes `bytes` to a new file beside `target`, wholly and onto the disk, with the permissions
/// and owner of `like` when that names a file. On success `written` names the closed file; on
/// failure nothing is left, and `notCreated` says whether the folder took no new file at all.
bool writeFileBeside(const QString &target,
                     QByteArrayView bytes,
                     const QString &like,
                     QString *written,
                     QString *reason,
                     bool *notCreated)
{
    QFile file;
    if (!createBeside(target, file, reason)) {
        *notCreated = true;
        return false;
    }
    // Before any byte is written: a private file's text is never readable by others, even briefly.
    if (!like.isEmpty())
        SafeFileSystem::takeOwnerAndMode(file, like);
    bool ok = writeAll(file, bytes, reason) && SafeFileSystem::syncToDisk(file, reason);
    file.close();
    if (ok && file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        ok = false;
    }
    if (!ok) {
        QFile::remove(file.fileName());
        return false;
    }
    *written = file.fileName();
    return true;
}

bool replaceByRename(
    const QString &target, QByteArrayView bytes, bool exists, QString *reason, bool *notCreated)
{
    QString written;
    if (!writeFileBeside(target, bytes, exists ? target : QString(), &written, reason, notCreated))
        return false;
    if (SafeFileSystem::renameOver(written, target, reason))
        return true;
    QFile::remove(written);
    return false;
}

/// Writes over the file where it stands, so that all its names keep sharing one text. A copy of
/// the old text is made beside it first, under a name a user can find, and puts the old text
/// back when the write fails; should the program be ended half-way, the copy is left for the
/// next opening of the file to offer.
bool writeInPlace(const QString &target, QByteArrayView bytes, QString *reason, bool *notCreated)
{
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        *reason = file.errorString();
        return false;
    }
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    // The copy itself is put in place whole, so that a copy left by an earlier interrupted
    // write is replaced only by a complete one.
    QString written;
    if (!writeFileBeside(target, old, target, &written, reason, notCreated))
        return false;
    const QString copy = safetyCopyBeside(target);
    if (!SafeFileSystem::renameOver(written, copy, reason)) {
        QFile::remove(written);
        return false;
    }

    // From here on the old text is on the disk twice over.
    bool ok = file.seek(0) && writeAll(file, bytes, reason);
    if (ok && !file.resize(bytes.size())) {
        *reason = file.errorString();
        ok = false;
    }
    ok = ok && SafeFileSystem::syncToDisk(file, reason);
    if (!ok) {
        QString ignored;
        const bool restored = file.seek(0) && writeAll(file, old, &ignored)
                              && file.resize(old.size())
                              && SafeFileSystem::syncToDisk(file, &ignored);
        if (!restored) {
            *reason += QStringLiteral("; the previous text is kept in \"%1\"")
                           .arg(QDir::toNativeSeparators(copy));
            return false;
        }
    }
    file.close();
    if (ok && file.error() != QFileDevice::NoError) {
        *reason = file.errorString()
                  + QStringLiteral("; the previous text is kept in \"%1\"")
                        .arg(QDir::toNativeSeparators(copy));
        return false;
    }
    QFile::remove(copy);
    return ok;
}

} // namespace

FileKind fileKind(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return FileKind::Missing;
    if (info.isDir())
        return FileKind::Directory;
    return info.isFile() ? FileKind::Regular : FileKind::Other;
}

bool isReadOnlyFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    constexpr QFileDevice::Permissions writeBits
        = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.exists() && !(info.permissions() & writeBits);
}

QString safetyCopyName(const QString &fileName)
{
    return safetyCopyBeside(resolvedTarget(fileName));
}

QString leftoverSafetyCopy(const QString &fileName)
{
    const QString target = resolvedTarget(fileName);
    const QString copy = safetyCopyBeside(target);
    if (QFileInfo(copy).isFile())
        return copy;
    // The write may have gone through another name of the same file in this folder.
    const QFileInfo info(target);
    if (!info.isFile() || SafeFileSystem::linkCount(target) < 2)
        return {};
    const QDir folder = info.absoluteDir();
    for (const QString &name :
         folder.entryList({QLatin1Char('*') + SafetyCopySuffix}, QDir::Files | QDir::Hidden)) {
        const QString base = folder.filePath(name.chopped(SafetyCopySuffix.size()));
        if (QFileInfo(base).isFile() && isSameFile(base, target))
            return folder.filePath(name);
    }
    return {};
}

bool replaceFileContents(const QString &fileName,
                         QByteArrayView bytes,
                         QString *reason,
                         bool *folderRefusedNewFile)
{
    bool notCreated = false;
    if (!folderRefusedNewFile)
        folderRefusedNewFile = &notCreated;
    *folderRefusedNewFile = false;
    const QString target = resolvedTarget(fileName);
    switch (fileKind(target)) {
    case FileKind::Missing:
        // Here the new file is the file itself: no folder refusal of its own to tell.
        return replaceByRename(target, bytes, false, reason, &notCreated);
    case FileKind::Directory:
        *reason = QStringLiteral("Is a directory");
        return false;
    case FileKind::Other:
        *reason = QStringLiteral("Not a regular file");
        return false;
    case FileKind::Regular:
        break;
    }
    // A file this user may not write is not replaced, even where the folder would allow it.
    if (!QFileInfo(target).isWritable()) {
        QFile probe(target);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            *reason = probe.errorString();
            return false;
        }
    }
    const bool written = SafeFileSystem::linkCount(target) > 1
                             ? writeInPlace(target, bytes, reason, folderRefusedNewFile)
                             : replaceByRename(target, bytes, true, reason, folderRefusedNewFile);
    // A copy that an interrupted write left has had its day once the file holds a whole text.
    if (written) {
        QFile::remove(safetyCopyBeside(target));
        const QString other = leftoverSafetyCopy(target);
        if (!other.isEmpty())
            QFile::remove(other);
    }
    return written;
}
