// SPDX-License-Identifier: MIT
#include "systemfixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

// Brings about system conditions for tests with POSIX calls: limits through setrlimit, closed
// folders through chmod or the immutable flag, signals through kill, and process lists read from
// /proc. The two scoped classes save the old state in the constructor, note in m_active whether
// the change took hold, and undo it in the destructor only then. The file size limit belongs to
// the whole process, so nested limits must end in the reverse order of their making.
FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_previous = limit.rlim_cur;
    // Only the soft limit changes. The hard limit stays, so that a process without privileges may
    // raise the soft one again afterwards; a value above the hard limit makes setrlimit fail and
    // leaves the object inactive.
    limit.rlim_cur = rlim_t(bytes);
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

namespace {

/// Sets or clears the immutable flag of a folder; false where the system has none.
bool setImmutable(const QString &folder, bool on)
{
#ifdef FS_IOC_SETFLAGS
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    // FS_IOC_SETFLAGS replaces the whole set of flags, so the present ones are read first and only
    // the immutable bit is changed.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
#else
    (void)folder;
    (void)on;
    return false;
#endif
}

} // namespace

FolderWithoutNewFiles::FolderWithoutNewFiles(const QString &folder)
    : m_folder(folder)
{
    if (::geteuid() == 0) {
        // An immutable folder lets no entry be removed either, so this object must go before the
        // folder can be cleaned up.
        m_immutable = setImmutable(folder, true);
        m_active = m_immutable;
    } else {
        struct stat st;
        // stat comes first because m_mode must hold the permissions from before chmod. 0555 keeps
        // reading and searching, so the files inside can still be opened.
        m_active = ::stat(QFile::encodeName(folder).constData(), &st) == 0
                   && ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
        // The mask drops the file type and keeps the permission and special bits: 040755 becomes
        // 0755.
        m_mode = m_active ? uint(st.st_mode & 07777) : 0;
    }
}

FolderWithoutNewFiles::~FolderWithoutNewFiles()
{
    if (!m_active)
        return;
    if (m_immutable)
        setImmutable(m_folder, false);
    else
        ::chmod(QFile::encodeName(m_folder).constData(), mode_t(m_mode));
}

QString FolderWithoutNewFiles::reason() const
{
    // Linux refuses a new entry with EPERM in an immutable folder, and with EACCES where write
    // permission is missing.
    return qt_error_string(m_immutable ? EPERM : EACCES);
}

QString FileSizeLimit::reason()
{
    return qt_error_string(EFBIG);
}

// The modifier is only stored here and runs when the process starts, so call this before start().
// It holds its own copy of `bytes`, and the limit lasts through exec.
bool limitChildFileSize(QProcess &process, qint64 bytes)
{
    // Runs in the child between fork and exec; setrlimit is safe to call there.
    process.setChildProcessModifier([bytes] {
        struct rlimit limit;
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            limit.rlim_cur = rlim_t(bytes);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    return true;
}

bool writeFileWithNativeName(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure. The file is closed in either case, and an error that
    // shows only at closing counts too.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

void removeFileWithNativeName(const QByteArray &path)
{
    ::unlink(path.constData());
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
    // Never 0 or below, which would reach a whole process group: every test CTest runs beside.
    if (pid <= 0)
        return false;
    // Indexed by the request's value, so the order must be that of EndRequest: Terminate is 0 and
    // Kill is 3.
    const int numbers[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
    return ::kill(pid_t(pid), numbers[int(request)]) == 0;
}

bool freezeProcess(qint64 pid)
{
    // SIGSTOP can be neither caught nor ignored. The check on pid keeps the signal from a process
    // group here too.
    return pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0;
}

QList<qint64> runningChildren()
{
    const QDir proc(QStringLiteral("/proc"));
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    QList<qint64> found;
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(proc.filePath(entry + QStringLiteral("/stat")));
        // Skips entries that are not processes, such as "self" or "sys", and processes that ended
        // since the folder was listed.
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...", where the name may hold blanks and parentheses.
        const QByteArray text = stat.readAll();
        // Cutting after the last parenthesis keeps the name out of the split: "42 (a) b) S 7 1"
        // leaves "S 7 1", so field 0 is the state and field 1 the parent. An empty read gives a
        // single field and is passed over.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] != "Z" && fields[1] == self)
            found << pid;
    }
    return found;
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
        // This process is left out, as its own arguments may hold the text.
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        QFile commandLine(proc.filePath(entry + QStringLiteral("/cmdline")));
        // The arguments are separated by NULs here, so a text with a blank matches within one
        // argument but not across two. Part of an argument is enough for a match.
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(wanted))
            found << pid;
    }
    return found;
}
