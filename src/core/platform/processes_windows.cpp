// SPDX-License-Identifier: MIT
#include "processes.h"

#include <windows.h>

// Opens the process by number and checks its exit code, because an ended process can still be
// opened while handles remain.
bool processRunsWith(qint64 pid, const QString &)
{
    if (pid <= 0)
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}
