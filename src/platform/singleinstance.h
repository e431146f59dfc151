// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

/// The one-copy-at-a-time marker: a lock file named after the product in the user's runtime
/// folder. The running copy holds it until the process ends; a lock left by a copy that died is
/// taken over, so a crash never keeps the program from starting.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &lockFolder = defaultLockFolder());

    /// True when this process now holds the marker; false when another live copy holds it.
    bool tryAcquire();

    QString lockFileName() const { return m_fileName; }

    static QString defaultLockFolder();

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};
