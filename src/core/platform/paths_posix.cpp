// SPDX-License-Identifier: MIT
#include "paths.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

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
    if (::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return QDir::cleanPath(QDir::current().absoluteFilePath(a))
           == QDir::cleanPath(QDir::current().absoluteFilePath(b));
}

bool makeHardLink(const QString &existing, const QString &link)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData())
           == 0;
}

bool isOwnedByThisUser(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == ::geteuid();
}
