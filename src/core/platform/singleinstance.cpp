// SPDX-License-Identifier: MIT
#include "singleinstance.h"

#include "core/platform/singleinstance_platform.h"

#include <QDir>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &lockFolder)
    : m_fileName(QDir(lockFolder).filePath(QStringLiteral("Zelmar.lock")))
{}

SingleInstance::~SingleInstance()
{
    // The file stays: removing it could let a copy that opened it a moment ago lock a name
    // that a third copy no longer sees.
    if (m_handle != -1)
        InstanceLock::release(m_handle);
}

bool SingleInstance::tryAcquire()
{
    if (m_held)
        return true;
    switch (InstanceLock::take(m_fileName, &m_handle)) {
    case InstanceLock::Result::Held:
        m_held = true;
        return true;
    case InstanceLock::Result::Busy:
        return false;
    case InstanceLock::Result::Unavailable:
        break;
    }
    // A folder we cannot write or lock in: running without the marker beats not running.
    return true;
}

QString SingleInstance::defaultLockFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}
