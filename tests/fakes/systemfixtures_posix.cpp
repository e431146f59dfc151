// SPDX-License-Identifier: MIT
#include "systemfixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_previous = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    std::signal(SIGXFSZ, SIG_IGN);
    m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_active)
        return;
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_previous);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool makeFifo(const QString &fileName)
{
    return ::mkfifo(QFile::encodeName(fileName).constData(), 0600) == 0;
}

bool runsAsRoot()
{
    return ::geteuid() == 0;
}

bool changeOwner(const QString &fileName, uint owner, uint group)
{
    return ::chown(QFile::encodeName(fileName).constData(), uid_t(owner), gid_t(group)) == 0;
}

bool sendEndRequest(qint64 pid, EndRequest request)
{
    const int numbers[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
    return ::kill(pid_t(pid), numbers[int(request)]) == 0;
}

QList<qint64> processesNaming(const QString &text, bool *known)
{
    const QDir proc(QStringLiteral("/proc"));
    if (known)
        *known = proc.exists(QStringLiteral("self/cmdline"));
    QList<qint64> found;
    const QByteArray wanted = QFile::encodeName(text);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        QFile commandLine(proc.filePath(entry + QStringLiteral("/cmdline")));
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(wanted))
            found << pid;
    }
    return found;
}
