// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/sourceencoding.h"

#include <QObject>
#include <QString>

class CommandGuard;
class FileCommands;
class PageSlots;
class QAction;
class QMenu;
class QTabWidget;
class QToolButton;

/// The current page's encoding, shown in a small button in the page control's corner, beside
/// the tabs, and the two commands of its menu: "Открыть заново в…" reads the page's file again
/// in another encoding, "Сохранять в…" makes the page's next save write another one.
class EncodingCommands : public QObject
{
    Q_OBJECT

public:
    EncodingCommands(PageSlots &pages,
                     FileCommands &files,
                     const CommandGuard &guard,
                     QTabWidget *pageControl);

    QToolButton *button() const { return m_button; }
    QMenu *menu() const { return m_menu; }

    /// Reads the current page's file again, its bytes taken in `encoding`; a modified page is
    /// offered for saving first, and "Отмена" leaves it as it is.
    void reopenIn(SourceEncoding encoding);
    /// The current page's next save writes `encoding`. A page bound to a file is marked modified:
    /// its file holds the other encoding until then.
    void saveIn(SourceEncoding encoding);
    /// The file whose bytes "Открыть заново в…" reads for page `index`: the file it is bound to,
    /// or else the one its text was read from; empty when there is no such file.
    QString reopenFile(int index) const;

private:
    /// Shows the current page's encoding, and what its menu offers for that page.
    void showCurrent();

    PageSlots &m_pages;
    FileCommands &m_files;
    QToolButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
    QMenu *m_reopenMenu = nullptr;
    QMenu *m_saveInMenu = nullptr;
    QList<QAction *> m_reopenActions;
    QList<QAction *> m_saveInActions;
};
