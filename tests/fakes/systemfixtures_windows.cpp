// SPDX-License-Identifier: MIT
#include "systemfixtures.h"

// Windows has no per-process file size limit, FIFOs in the file system, numeric owners or
// folder permissions of this kind; the tests that need them skip there.

FileSizeLimit::FileSizeLimit(qint64) {}

FileSizeLimit::~FileSizeLimit() = default;

QString FileSizeLimit::reason()
{
    return {};
}

FolderWithoutNewFiles::FolderWithoutNewFiles(const QString &folder)
    : m_folder(folder)
{}

FolderWithoutNewFiles::~FolderWithoutNewFiles() = default;

QString FolderWithoutNewFiles::reason() const
{
    return {};
}

bool limitChildFileSize(QProcess &, qint64)
{
    return false;
}

bool writeFileWithNativeName(const QByteArray &, const QByteArray &)
{
    return false;
}

void removeFileWithNativeName(const QByteArray &) {}

bool makeFifo(const QString &)
{
    return false;
}

bool runsAsRoot()
{
    return false;
}

bool changeOwner(const QString &, uint, uint)
{
    return false;
}

bool sendEndRequest(qint64, EndRequest)
{
    return false;
}

bool freezeProcess(qint64)
{
    return false;
}

QList<qint64> runningChildren()
{
    return {};
}

QList<qint64> processesNaming(const QString &, bool *known)
{
    if (known)
        *known = false;
    return {};
}
