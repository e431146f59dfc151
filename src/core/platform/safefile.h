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
/// not be written; `folderRefusedNewFile`, where given, then says whether the file exists and it
/// was its folder that took no new file beside it (the file itself may well be writable).
///
/// The new text goes to a file of a short name of its own in the same folder, every byte checked
/// and brought onto the disk, and only then takes the old file's place; it keeps the old file's
/// permissions, and its owner and group where the system allows. A symbolic link keeps pointing
/// at the file it names. A file with more than one name (hard links) is written where it stands,
/// so that every name shows the new text, after a copy of the old text has been put beside it
/// under safetyCopyName(); that copy puts the old text back when the write fails. The copy is
/// removed once the file has been written whole, and so is one that an interrupted write left
/// there. A folder or anything else that is not a regular file is never replaced.
bool replaceFileContents(const QString &fileName,
                         QByteArrayView bytes,
                         QString *reason,
                         bool *folderRefusedNewFile = nullptr);

/// The name under which a write in place keeps a copy of a file's old text while it writes: the
/// file's own name with ".zelmar-backup" appended, in its folder (symbolic links followed).
QString safetyCopyName(const QString &fileName);

/// The safety copy that a write of this file left behind when it was interrupted (the program
/// ended half-way), also one made under another name of the same file in its folder, or an
/// empty string when there is none.
QString leftoverSafetyCopy(const QString &fileName);
