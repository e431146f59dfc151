// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// The one-copy-at-a-time marker: a lock file named after the product in the user's runtime
/// folder, held with the lock the system keeps on an open file (an advisory lock on POSIX, a file
/// opened without sharing on Windows). The system lets go of it when the process ends, however
/// it ends, so whatever the file holds (nothing, another host's name, a dead copy's number) never
/// keeps a later copy from starting, and of two copies starting at once exactly one gets it.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &lockFolder = defaultLockFolder());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    /// True when this process now holds the marker; false when another live copy holds it.
    bool tryAcquire();

    QString lockFileName() const { return m_fileName; }

    static QString defaultLockFolder();

private:
    QString m_fileName;
    bool m_held = false;
    qintptr m_handle = -1;
};
