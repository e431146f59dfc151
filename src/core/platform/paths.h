// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>

/// True for a character that ends a folder part of a file name on this platform
/// ("/" everywhere; on Windows also "\" and the drive colon).
bool isPathSeparator(QChar c);

/// Index of the last separator in the name, or -1 when it has none.
qsizetype lastSeparator(const QString &name);

/// The part of a file name after its last separator, or the whole name when it has none.
QString bareName(const QString &fileName);

/// Everything up to and including the last separator; empty when the name has none.
QString folderPart(const QString &fileName);

/// A file confirmed in any of the program's file dialogs leaves its folder as the process's
/// current directory: the tools run there, and are given the bare names of files in it.
void followConfirmedFile(const QString &fileName);

/// Whether two names name the same file, as the file system compares names: where names are
/// case-sensitive (Linux) the same file on the same device, however it is reached (another
/// spelling of its folder, a link); on Windows the same path without regard to letter case. A
/// name of no existing file is compared as its clean absolute path.
bool isSameFile(const QString &a, const QString &b);

/// Makes `link` a second name of the existing file `existing` (a hard link), so that a change
/// through either name is seen through the other. False where the file system has no such
/// links or the link cannot be made.
bool makeHardLink(const QString &existing, const QString &link);

/// Makes a named pipe at `path`. A program that opens it for reading waits there, using no
/// processor time, until another opens it for writing (wakeReader). False where the system has
/// no such pipes or it cannot be made.
bool makeNamedPipe(const QString &path);

/// Opens the named pipe for writing without waiting, and closes it again: a program waiting in
/// its open for reading goes on, and reads its end. False when no program had it open for
/// reading, so that nothing was woken.
bool wakeReader(const QString &path);

/// True when the file or folder belongs to the user this program runs as, so that nothing found
/// in a shared folder (the temporary folder) is acted on unless this user made it.
bool isOwnedByThisUser(const QString &path);

/// True where programs are files without an extension of their own (Linux, macOS), so that
/// choosers of program files also offer every file.
bool programsHaveNoExtension();

/// Whether a name that names nothing stands for a file whose own name is not UTF-8. Qt 6 reads
/// every name the system hands over (arguments, folder listings) as UTF-8 and puts U+FFFD in
/// place of bytes that are not, so such a file arrives under a name that Qt's file classes
/// cannot turn back into its bytes, and it cannot be opened, saved or listed. True when the
/// name's folder holds a file whose name is not UTF-8 and reads as this name's last part. On
/// Windows, where names are UTF-16, never.
bool namesFileWithUndecodableName(const QString &fileName);
