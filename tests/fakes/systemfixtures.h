// SPDX-License-Identifier: MIT
#pragma once

#include "core/platform/paths.h"

#include <QList>
#include <QString>

/// Files the tests need that only some systems can make. Each says whether it could; a test
/// skips where it could not. (A hard link is the program's own makeHardLink.)

/// While it lives, every write of this process past `bytes` into a file fails with the system's
/// "File too large", as on a full disk, and the signal that would end the process is ignored.
/// The limit is lifted again when the object goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    bool m_active = false;
    unsigned long long m_previous = 0;
};

bool makeFifo(const QString &fileName);
bool runsAsRoot();

/// The requests a process can be ended by, where the system has them.
enum class EndRequest { Terminate, Interrupt, Hangup, Kill };
/// Sends the request to the process; false where it could not be sent.
bool sendEndRequest(qint64 pid, EndRequest request);
/// The processes whose arguments hold `text`, where the system shows them (/proc); nothing
/// elsewhere. `known` says whether it could look.
QList<qint64> processesNaming(const QString &text, bool *known = nullptr);
/// Gives the file another owner and group (by number).
bool changeOwner(const QString &fileName, uint owner, uint group);
