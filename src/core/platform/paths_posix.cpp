// SPDX-License-Identifier: MIT
#include "paths.h"

#include <QDir>
#include <QFile>

#include <QStringDecoder>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Answers file questions through POSIX calls, with QFile::encodeName turning each name into the
// system's bytes. The separator chosen here also decides where folderPart and bareName split the
// name that namesFileWithUndecodableName looks up.
bool isPathSeparator(QChar c)
{
    return c == QLatin1Char('/');
}

bool programsHaveNoExtension()
{
    return true;
}

bool isSameFile(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    // An inode number is unique only within its device, so both must match. If either stat fails,
    // the two names are compared as paths instead.
    if (::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return QDir::cleanPath(QDir::current().absoluteFilePath(a))
           == QDir::cleanPath(QDir::current().absoluteFilePath(b));
}

bool namesFileWithUndecodableName(const QString &fileName)
{
    if (!fileName.contains(QChar::ReplacementCharacter))
        return false;
    const QString folder = folderPart(fileName);
    const QString bare = bareName(fileName);
    // Only the last part may have lost its bytes: a folder that did cannot be listed at all.
    DIR *dir
        = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        // A new decoder for each entry keeps one name's error from being counted against the next.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = utf8.decode(name);
        // The error flag is needed because a valid name may itself contain U+FFFD. The bytes 61 FF
        // decode with an error to "a" and U+FFFD, which matches that name.
        if (utf8.hasError() && decoded == bare) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool makeHardLink(const QString &existing, const QString &link)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData())
           == 0;
}

bool makeNamedPipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool wakeReader(const QString &path)
{
    // Without a reader, an open for writing that does not wait fails (ENXIO).
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool isOwnedByThisUser(const QString &path)
{
    struct stat info;
    // lstat examines a link itself, so another user's link to this user's file does not pass.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == ::geteuid();
}
