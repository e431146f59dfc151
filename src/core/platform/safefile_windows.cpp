// SPDX-License-Identifier: MIT
#include "core/platform/safefile_platform.h"

#include <QDir>
#include <QFile>

#include <string>

#include <windows.h>

namespace {

std::wstring nativeName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName).toStdWString();
}

} // namespace

namespace SafeFileSystem {

// Files with several names are written like any other here: the rename gives the saved name
// the new text.
qint64 linkCount(const QString &)
{
    return 1;
}

void takeOwnerAndMode(QFile &replacement, const QString &original)
{
    replacement.setPermissions(QFile::permissions(original));
}

bool syncToDisk(QFile &file, QString *reason)
{
    // QFile keeps a system handle of its own; flushing the file's buffers through a second
    // handle brings the same data onto the disk.
    const HANDLE handle = ::CreateFileW(nativeName(file.fileName()).c_str(),
                                        GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr,
                                        OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *reason = qt_error_string(int(::GetLastError()));
        return false;
    }
    const bool flushed = ::FlushFileBuffers(handle);
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (flushed)
        return true;
    *reason = qt_error_string(int(error));
    return false;
}

bool renameOver(const QString &from, const QString &to, QString *reason)
{
    if (::MoveFileExW(nativeName(from).c_str(),
                      nativeName(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *reason = qt_error_string(int(::GetLastError()));
    return false;
}

} // namespace SafeFileSystem
