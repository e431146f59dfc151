// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

class TIniFile;

/// The files last opened or saved, the latest first, at most ten, each once.
class RecentFiles
{
public:
    static constexpr int MaxCount = 10;

    const QStringList &files() const { return m_files; }

    /// Puts a file first; a name of a file already listed (the same file on disk, however it is
    /// named) takes that entry's place.
    void add(const QString &fileName);
    /// Takes a file off the list.
    void remove(const QString &fileName);

    /// Reads the list from its own section of the settings file, "RecentFiles", keys File1 to
    /// File10; empty values and repeats are left out.
    void read(const TIniFile &ini);
    /// Writes the list there: only the keys whose value changes, so that a section is made only
    /// for a list with files in it and every other line of the file keeps its bytes. A key of a
    /// file no longer listed is emptied.
    void write(TIniFile &ini) const;

private:
    QStringList m_files;
};
