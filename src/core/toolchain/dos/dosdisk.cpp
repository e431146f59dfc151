// SPDX-License-Identifier: MIT
#include "dosdisk.h"

#include "core/toolchain/dos/dosnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Answers questions about host files through Qt and builds path and name-clash helpers on top.
// HostDisk keeps no state, so each call asks the file system afresh. The caseTwins and
// reachesByName helpers see a folder only through the DosDisk they are given.
DosDisk::~DosDisk() = default;

bool HostDisk::isFile(const QString &path) const
{
    return QFileInfo(path).isFile();
}

bool HostDisk::isDir(const QString &path) const
{
    return QFileInfo(path).isDir();
}

QStringList HostDisk::entries(const QString &folder) const
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

std::optional<QByteArray> HostDisk::read(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString HostDisk::canonical(const QString &path) const
{
    const QString found = QFileInfo(path).canonicalFilePath();
    // Qt gives an empty path for a file that does not exist; falling back to the input keeps two
    // missing files from comparing equal.
    return found.isEmpty() ? path : found;
}

QString parentFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty() || QDir(clean).isRoot())
        return {};
    const QString parent = QFileInfo(clean).path();
    return parent == clean ? QString() : parent;
}

QString joinPath(const QString &folder, const QString &name)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

QStringList caseTwins(const DosDisk &disk, const QString &folder, const QString &name)
{
    QStringList twins;
    for (const QString &entry : disk.entries(folder)) {
        // The name itself is skipped but need not exist: for "a.asm", a lone "A.ASM" is a twin.
        if (entry != name && entry.compare(name, Qt::CaseInsensitive) == 0)
            twins << entry;
    }
    return twins;
}

bool reachesByName(const DosDisk &disk, const QString &folder, const QString &name)
{
    // This does not check that the entry exists, so a free DOS name passes too.
    return isDosName(name) && caseTwins(disk, folder, name).isEmpty();
}
