// SPDX-License-Identifier: MIT
#include "systemfixtures.h"

// Windows has no per-process file size limit, FIFOs in the file system or numeric owners; the
// tests that need them skip there.

FileSizeLimit::FileSizeLimit(qint64) {}

FileSizeLimit::~FileSizeLimit() = default;

bool makeFifo(const QString &)
{
    return false;
}

bool runsAsRoot()
{
    return false;
}

bool changeOwner(const QString &, uint, uint)
{
    return false;
}

bool sendEndRequest(qint64, EndRequest)
{
    return false;
}

QList<qint64> processesNaming(const QString &, bool *known)
{
    if (known)
        *known = false;
    return {};
}
