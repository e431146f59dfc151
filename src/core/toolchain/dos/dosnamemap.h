// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/dos/dosplan.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

class DosDisk;

/// The names a DOS tool prints, taken back to the files the user knows: the short names of the
/// plan's copies and of the names earlier runs gave out ("D:\ZS123ABC.ASM" is "my prog.asm",
/// "ZS123ABC.OBJ" is "my prog.obj"), and every path through a drive the session mounted
/// ("F:\STD.INC" is the include file in the folder F: stands for). A file is shown by its path
/// relative to the current folder, or by its absolute path when it lies outside it.
class DosNameMap
{
public:
    DosNameMap() = default;
    DosNameMap(const DosPlan &plan, const QString &currentDir);

    /// The text with every name the map knows replaced by the user's name for it; a path on a
    /// drive is replaced only when it names an entry on the host.
    QString toUserNames(const QString &text, const DosDisk &disk) const;

    /// The real file of one name as the tool wrote it, absolute; empty for a name the map does
    /// not know (as a ToolNameMapper answers).
    QString realFile(const QString &nameAsWritten, const DosDisk &disk) const;

private:
    struct Short
    {
        DosPlan::Copy copy;
        QRegularExpression pattern;
    };
    struct Found
    {
        qsizetype start = 0;
        qsizetype end = 0;
        QString realFile;
        QString shown;
    };

    QList<Found> find(const QString &text, const DosDisk &disk) const;
    /// The host entry a DOS path on a mounted drive names, or an empty text.
    QString hostEntry(QChar drive, const QString &path, const DosDisk &disk) const;
    QString lookUp(QChar drive, const QString &path, const DosDisk &disk) const;
    QString shown(const QString &realFile) const;

    QList<Short> m_shorts;
    QList<DosPlan::Mount> m_mounts;
    QString m_currentDir;
    /// The host entries of DOS paths looked up so far (empty for none), so that a tool that
    /// prints the same names again and again costs no folder listing each time.
    mutable QHash<QString, QString> m_entries;
};
