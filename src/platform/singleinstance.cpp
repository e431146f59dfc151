// SPDX-License-Identifier: MIT
#include "singleinstance.h"

#include <QDir>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &lockFolder)
    : m_fileName(QDir(lockFolder).filePath(QStringLiteral("Zelmar.lock")))
    , m_lock(std::make_unique<QLockFile>(m_fileName))
{
    // Only a dead owner makes the lock stale, never its age: a copy may run for days.
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::tryAcquire()
{
    if (m_lock->isLocked())
        return true;
    if (m_lock->tryLock(0))
        return true;
    // tryLock has already removed a lock whose owner is gone; anything else means a live copy,
    // except a folder we cannot write, where running without the marker beats not running.
    return m_lock->error() == QLockFile::PermissionError
        || m_lock->error() == QLockFile::UnknownError;
}

QString SingleInstance::defaultLockFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}
