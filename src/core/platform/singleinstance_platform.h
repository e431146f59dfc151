// SPDX-License-Identifier: MIT
// The system's lock on an open file, for the single-instance marker; one implementation per
// platform, chosen in CMake. Used by singleinstance.cpp alone.
#pragma once

#include <QString>

namespace InstanceLock {

enum class Result {
    Held,       ///< this process holds the lock now
    Busy,       ///< another process holds it
    Unavailable ///< the file cannot be opened or locked at all
};

/// Opens (creating when missing) the file and locks it for this process alone, without waiting.
/// The lock lasts until release() or the end of the process; the handle is not inherited by
/// programs this process starts.
Result take(const QString &fileName, qintptr *handle);

void release(qintptr handle);

} // namespace InstanceLock
