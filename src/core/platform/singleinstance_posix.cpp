// SPDX-License-Identifier: MIT
#include "core/platform/singleinstance_platform.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace InstanceLock {

Result take(const QString &fileName, qintptr *handle)
{
    const QByteArray name = QFile::encodeName(fileName);
    // Never through a symbolic link: in a shared temporary folder another user could plant one.
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0600);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_RDONLY | flags); // a lock needs no write access
    if (fd < 0)
        return Result::Unavailable;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        *handle = fd;
        return Result::Held;
    }
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Result::Busy : Result::Unavailable;
}

void release(qintptr handle)
{
    ::close(int(handle));
}

} // namespace InstanceLock
