// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// The name an assembler include line names ("include name" or include "name", the keyword in
/// any case, after blanks), or an empty text for any other line.
QString includeDirectiveName(QStringView line);

/// The include files a DOS assembler will read, found on this computer before the run.
struct IncludeScan
{
    /// A Russian message naming the include file and what to do; empty when every one was found.
    QString error;
    /// The include files found, absolute paths.
    QStringList files;
    /// For the current folder (index 0) and each include folder: how many folders above it the
    /// includes found through it reach with "..", and the first include that reaches that far.
    struct Climb
    {
        int levels = 0;
        QString include;
    };
    QList<Climb> climbs;
};

class DosDisk;

/// Reads the sources (Windows-1251 text) and, in turn, the include files they name. A name is
/// looked for as DOS looks for it: in the current folder, then in each include folder in order,
/// every part of it matched case aside against names DOS can take. An include whose name DOS
/// cannot take, names a DOS drive, or is not found stops the scan with a message.
IncludeScan scanIncludes(const DosDisk &disk,
                         const QStringList &sources,
                         const QString &currentDir,
                         const QStringList &includeFolders);
/// The same on this computer's disk.
IncludeScan scanIncludes(const QStringList &sources,
                         const QString &currentDir,
                         const QStringList &includeFolders);
