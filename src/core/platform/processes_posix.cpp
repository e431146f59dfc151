// SPDX-License-Identifier: MIT
#include "processes.h"

#include <QByteArrayList>
#include <QFile>

#include <cerrno>
#include <csignal>

bool processRunsWith(qint64 pid, const QString &argument)
{
    if (pid <= 0)
        return false;
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (commandLine.open(QIODevice::ReadOnly))
        return commandLine.readAll().split('\0').contains(QFile::encodeName(argument));
    if (QFile::exists(QStringLiteral("/proc/self/cmdline")))
        return false;
    // No /proc: only whether the number is in use can be told.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
