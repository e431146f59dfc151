// SPDX-License-Identifier: MIT
#pragma once

#include "core/settings/recentfiles.h"

#include <QObject>

class CommandGuard;
class FileCommands;
class QAction;
class QMenu;
class TIniFile;

/// "Последние файлы" at the end of the file menu, after a separator: the files last opened or
/// saved, the latest first; choosing one opens it in the current page as Open does.
class RecentFilesMenu : public QObject
{
    Q_OBJECT

public:
    RecentFilesMenu(FileCommands &files, const CommandGuard &guard, QMenu *fileMenu);

    const RecentFiles &list() const { return m_list; }
    /// The sub-menu, and the action that opens it from the file menu.
    QMenu *menu() const { return m_menu; }
    QAction *menuAction() const;

    /// The list from the settings file, and back to it.
    void read(const TIniFile &ini);
    void write(TIniFile &ini) const;

private:
    void add(const QString &fileName);
    void forget(const QString &fileName);
    /// One item for each file: "&1 /path/name.asm" and so on.
    void fill();

    FileCommands &m_files;
    RecentFiles m_list;
    QMenu *m_menu = nullptr;
};
