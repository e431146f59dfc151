// SPDX-License-Identifier: MIT
#include "memorydisk.h"

#include <QDir>
#include <QFileInfo>

// Builds an in-memory file tree from strings and answers the disk queries from a map of files and
// a set of folders. Each added path also brings in its parent folders, so lookups need no tree
// walk.
MemoryDisk::MemoryDisk(const QStringList &entries)
{
    for (const QString &entry : entries) {
        if (entry.endsWith(QLatin1Char('/'))) {
            addFolder(QDir::cleanPath(entry));
            continue;
        }
        // Only the first "=" splits: "/a/b=x=y" is the file /a/b holding "x=y".
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString path = QDir::cleanPath(equals < 0 ? entry : entry.left(equals));
        m_files.insert(path, equals < 0 ? QByteArray() : entry.mid(equals + 1).toLatin1());
        addFolder(parentFolder(path));
    }
}

void MemoryDisk::addFolder(const QString &path)
{
    for (QString at = path; !at.isEmpty(); at = parentFolder(at))
        m_folders.insert(at);
}

QStringList MemoryDisk::entries(const QString &folder) const
{
    QStringList names;
    const auto add = [&](const QString &path) {
        if (path != folder && parentFolder(path) == folder)
            names << QFileInfo(path).fileName();
    };
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        add(it.key());
    for (const QString &path : m_folders)
        add(path);
    names.sort();
    return names;
}

std::optional<QByteArray> MemoryDisk::read(const QString &path) const
{
    const auto found = m_files.constFind(path);
    // An empty file gives an empty array; only an unknown path gives nullopt.
    if (found == m_files.cend())
        return std::nullopt;
    return *found;
}
