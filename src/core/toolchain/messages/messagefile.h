// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

/// Maps a file name as a tool wrote it (a short name the staging of a DOS run gave the file, a
/// name in Wine's Windows form) back to the real file on the host, absolute or relative to the
/// run's folder; returns an empty string for a name it does not know.
using ToolNameMapper = std::function<QString(const QString &nameAsWritten)>;

/// The path with each part that does not exist as written replaced by the one entry of its
/// folder that differs from it only in letter case: the file a tool that ignores letter case
/// (DOS, Windows) means. Empty when some part matches no entry, or several.
QString matchLetterCase(const QString &path);

/// The existing file a message names, as a clean absolute host path; empty when it names none.
///
/// When `mapBack` knows the name, its answer alone counts (the staged copy is never offered
/// for editing). Otherwise the name is taken as the DOS and Windows tools write it: "\" is a
/// folder separator, and a relative name is relative to `runFolder`, the folder the tool ran
/// in (the current directory when empty). Where the exact name does not exist, each part of
/// it is matched against the real folder's entries without regard to letter case, since DOS
/// tools print names in upper case; a part that matches no entry, or several, names no file.
/// A folder is no file.
QString resolveMessageFile(const QString &nameAsWritten,
                           const QString &runFolder,
                           const ToolNameMapper &mapBack = {});
