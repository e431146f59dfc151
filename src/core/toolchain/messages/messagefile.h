// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

/// Maps a file name as a DOS tool wrote it (a short name the staging of the run gave the file)
/// back to the real file on the host, absolute or relative to the run's folder; returns an
/// empty string for a name it did not give out.
using ToolNameMapper = std::function<QString(const QString &nameAsWritten)>;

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
