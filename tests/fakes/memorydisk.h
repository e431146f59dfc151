// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/dos/dosdisk.h"

#include <QHash>
#include <QSet>

/// A made-up tree of files for the DOS plan: each file by its absolute path (its folders exist
/// with it), a folder named with a final "/".
class MemoryDisk final : public DosDisk
{
public:
    /// Files as "path" or "path=content"; folders as "path/".
    explicit MemoryDisk(const QStringList &entries);

    bool isFile(const QString &path) const override { return m_files.contains(path); }
    bool isDir(const QString &path) const override { return m_folders.contains(path); }
    QStringList entries(const QString &folder) const override;
    std::optional<QByteArray> read(const QString &path) const override;
    QString canonical(const QString &path) const override { return path; }

private:
    void addFolder(const QString &path);

    QHash<QString, QByteArray> m_files;
    QSet<QString> m_folders;
};
