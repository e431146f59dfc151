// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

/// What a name stands for, symbolic links followed: a link that leads nowhere is Missing, a FIFO,
/// a socket or a device is Other.
enum class FileKind { Missing, Regular, Directory, Other };
FileKind fileKind(const QString &fileName);

/// The read-only test of source and settings files: the file exists and has none of its write
/// permission bits set (owner, group, others). It is a mark on the file, not a question of who
/// may write it, so it holds for every user, root included.
bool isReadOnlyFile(const QString &fileName);

/// Replaces the whole contents of a file with `bytes`, so that a failure at any point leaves the
/// old file as it was. Returns false, with the system's reason in `reason`, when the bytes could
/// not be written.
///
/// The new text goes to a file of a short name of its own in the same folder, every byte checked
/// and brought onto the disk, and only then takes the old file's place; it keeps the old file's
/// permissions, and its owner and group where the system allows. A symbolic link keeps pointing
/// at the file it names. A file with more than one name (hard links) is written where it stands,
/// so that every name shows the new text, after a copy of the old text has been made beside it;
/// that copy puts the old text back when the write fails and is removed afterwards. A folder or
/// anything else that is not a regular file is never replaced.
bool replaceFileContents(const QString &fileName, QByteArrayView bytes, QString *reason);
