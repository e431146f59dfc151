// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// What the DOS route's plan reads of the host's files. The plan is given one, so that it
/// decides without touching anything itself and a test can hand it a made-up tree.
class DosDisk
{
public:
    virtual ~DosDisk();

    virtual bool isFile(const QString &path) const = 0;
    virtual bool isDir(const QString &path) const = 0;
    /// The names of a folder's entries, files and folders, hidden ones included; empty when it
    /// has none or is no folder.
    virtual QStringList entries(const QString &folder) const = 0;
    /// A file's bytes; nothing when it cannot be read.
    virtual std::optional<QByteArray> read(const QString &path) const = 0;
    /// The path with every link followed, so that two names of one file compare equal.
    virtual QString canonical(const QString &path) const = 0;

    bool exists(const QString &path) const { return isFile(path) || isDir(path); }
};

/// The disk of this computer.
class HostDisk final : public DosDisk
{
public:
    bool isFile(const QString &path) const override;
    bool isDir(const QString &path) const override;
    QStringList entries(const QString &folder) const override;
    std::optional<QByteArray> read(const QString &path) const override;
    QString canonical(const QString &path) const override;
};

/// The folder above `path` (an absolute, clean path), or an empty text at the root.
QString parentFolder(const QString &path);

/// `name` in `folder`, as a clean path.
QString joinPath(const QString &folder, const QString &name);

/// The other entries of `folder` that DOS cannot tell from `name`: the same name but for letter
/// case. DOSBox opens one of them, whichever it meets first, for any of them.
QStringList caseTwins(const DosDisk &disk, const QString &folder, const QString &name);

/// True when DOS reaches the entry `name` of `folder` by that name: a DOS name with no case twin.
bool reachesByName(const DosDisk &disk, const QString &folder, const QString &name);
