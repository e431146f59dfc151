// SPDX-License-Identifier: MIT
#include "core/platform/singleinstance_platform.h"

#include <QDir>

#include <string>

#include <windows.h>

namespace InstanceLock {

// The open handle is itself the lock: take() stores it only when it returns Held, and closing it
// in release() lets another process in.
Result take(const QString &fileName, qintptr *handle)
{
    // Opened without sharing: while this process has it open, no other process can open it.
    const std::wstring name = QDir::toNativeSeparators(fileName).toStdWString();
    // The null security attributes keep child processes from inheriting the handle, which would
    // hold the lock past this process.
    const HANDLE file = ::CreateFileW(name.c_str(),
                                      GENERIC_READ | GENERIC_WRITE,
                                      0,
                                      nullptr,
                                      OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    // A missing folder or denied access, for example, gives Unavailable, not Busy.
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? Result::Busy : Result::Unavailable;
    *handle = reinterpret_cast<qintptr>(file);
    return Result::Held;
}

void release(qintptr handle)
{
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

} // namespace InstanceLock
