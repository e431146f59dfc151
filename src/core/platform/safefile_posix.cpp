// SPDX-License-Identifier: MIT
#include "core/platform/safefile_platform.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFileSystem {

qint64 linkCount(const QString &fileName)
{
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return 1;
    return qint64(st.st_nlink);
}

void takeOwnerAndMode(QFile &replacement, const QString &original)
{
    struct stat st;
    if (::stat(QFile::encodeName(original).constData(), &st) != 0)
        return;
    const int fd = replacement.handle();
    // The owner only root may give; the group also a member of it. What the system refuses
    // stays this user's, and then the special mode bits are not copied either.
    bool sameOwner = ::fchown(fd, st.st_uid, st.st_gid) == 0;
    if (!sameOwner)
        sameOwner = ::fchown(fd, uid_t(-1), st.st_gid) == 0 && st.st_uid == ::geteuid();
    const mode_t bits = sameOwner ? (st.st_mode & 07777) : (st.st_mode & 0777);
    (void)::fchmod(fd, bits);
}

bool syncToDisk(QFile &file, QString *reason)
{
    int result;
    do {
        result = ::fsync(file.handle());
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    *reason = qt_error_string(errno);
    return false;
}

bool renameOver(const QString &from, const QString &to, QString *reason)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *reason = qt_error_string(errno);
    return false;
}

} // namespace SafeFileSystem
