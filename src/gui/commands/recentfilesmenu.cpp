// SPDX-License-Identifier: MIT
#include "recentfilesmenu.h"

#include "gui/commands/filecommands.h"
#include "gui/platform/commandguard.h"

#include <QAction>
#include <QMenu>

RecentFilesMenu::RecentFilesMenu(FileCommands &files, const CommandGuard &guard, QMenu *fileMenu)
    : m_files(files)
{
    fileMenu->addSeparator()->setObjectName(QStringLiteral("NRecentFiles"));
    m_menu = fileMenu->addMenu(QStringLiteral("Последние &файлы"));
    m_menu->setObjectName(QStringLiteral("mRecentFiles"));
    m_menu->menuAction()->setObjectName(QStringLiteral("mRecentFilesItem"));
    // The items stay for the menu's life and show the list's files in turn: opening a file
    // changes the list while its item's command runs.
    for (int k = 0; k < RecentFiles::MaxCount; ++k) {
        QAction *item = m_menu->addAction(QString());
        item->setObjectName(QStringLiteral("mRecentFile%1").arg(k + 1));
        guard.bind(item, this, [this, k] {
            const QString file = m_list.files().value(k);
            if (!file.isEmpty())
                m_files.openRecent(file, [this, file] { forget(file); });
        });
    }
    m_files.pageFiles().setUsedListener([this](const QString &fileName) { add(fileName); });
    fill();
}

QAction *RecentFilesMenu::menuAction() const
{
    return m_menu->menuAction();
}

void RecentFilesMenu::read(const TIniFile &ini)
{
    m_list.read(ini);
    fill();
}

void RecentFilesMenu::write(TIniFile &ini) const
{
    m_list.write(ini);
}

void RecentFilesMenu::add(const QString &fileName)
{
    m_list.add(fileName);
    fill();
}

void RecentFilesMenu::forget(const QString &fileName)
{
    m_list.remove(fileName);
    fill();
}

void RecentFilesMenu::fill()
{
    const QStringList &files = m_list.files();
    const QList<QAction *> items = m_menu->actions();
    for (qsizetype k = 0; k < items.size(); ++k) {
        QAction *item = items.at(k);
        item->setVisible(k < files.size());
        if (k >= files.size())
            continue;
        // The number is the item's key; an "&" of the name is shown as it is.
        item->setText(QStringLiteral("&%1 %2").arg(
            QString::number((k + 1) % 10),
            QString(files.at(k)).replace(QLatin1Char('&'), QLatin1String("&&"))));
    }
    m_menu->menuAction()->setEnabled(!files.isEmpty());
}
