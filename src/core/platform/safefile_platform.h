// SPDX-License-Identifier: MIT
// What the safe file replacement needs from the system; one implementation per platform, chosen
// in CMake. Used by safefile.cpp alone.
#pragma once

#include <QString>

class QFile;

namespace SafeFileSystem {

/// How many names (hard links) the file has; 1 where the system cannot tell.
qint64 linkCount(const QString &fileName);

/// Gives the open new file the permissions of `original`, and its owner and group where the
/// system allows.
void takeOwnerAndMode(QFile &replacement, const QString &original);

/// Brings everything written to the open file onto the disk.
bool syncToDisk(QFile &file, QString *reason);

/// Renames `from` to `to` in one step, replacing the file `to` names.
bool renameOver(const QString &from, const QString &to, QString *reason);

} // namespace SafeFileSystem
