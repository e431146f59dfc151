// SPDX-License-Identifier: MIT
#include "encodingcommands.h"

#include "core/editor/sourcetext.h"
#include "gui/commands/filecommands.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/commandguard.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace {

/// What the menus call an encoding.
QString menuCaption(SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::Utf8:
        return QStringLiteral("&UTF-8");
    case SourceEncoding::Cp866:
        return QStringLiteral("&CP866 (DOS)");
    case SourceEncoding::Windows1251:
        // Leaving the switch instead of returning here gives the function a return on every path,
        // even for a value that matches no case.
        break;
    }
    return QStringLiteral("&Windows-1251");
}

/// The part of an object name that stands for an encoding.
QString objectPart(SourceEncoding encoding)
{
    // The result is appended to a menu's prefix, so the UTF-8 items are named "reopenInUtf8" and
    // "saveInUtf8".
    switch (encoding) {
    case SourceEncoding::Utf8:
        return QStringLiteral("Utf8");
    case SourceEncoding::Cp866:
        return QStringLiteral("Cp866");
    case SourceEncoding::Windows1251:
        break;
    }
    return QStringLiteral("Windows1251");
}

} // namespace

EncodingCommands::EncodingCommands(PageSlots &pages,
                                   FileCommands &files,
                                   const CommandGuard &guard,
                                   QTabWidget *pageControl)
    : QObject(pageControl)
    , m_pages(pages)
    , m_files(files)
{
    m_button = new QToolButton(pageControl);
    m_button->setObjectName(QStringLiteral("pageEncoding"));
    m_button->setAccessibleName(QStringLiteral("Кодировка страницы"));
    m_button->setAutoRaise(true);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The keyboard stays with the page; the tab order of the window's controls is not changed.
    m_button->setFocusPolicy(Qt::NoFocus);

    m_menu = new QMenu(m_button);
    m_menu->setObjectName(QStringLiteral("pageEncodingMenu"));
    m_reopenMenu = m_menu->addMenu(QStringLiteral("&Открыть заново в…"));
    m_reopenMenu->setObjectName(QStringLiteral("reopenIn"));
    m_saveInMenu = m_menu->addMenu(QStringLiteral("&Сохранять в…"));
    m_saveInMenu->setObjectName(QStringLiteral("saveIn"));
    // Both action lists are filled in the order of SourceEncodings; showCurrent() relies on this
    // when it pairs an action with an encoding by index.
    for (const SourceEncoding encoding : SourceEncodings) {
        QAction *reopen = m_reopenMenu->addAction(menuCaption(encoding));
        reopen->setObjectName(QStringLiteral("reopenIn") + objectPart(encoding));
        guard.bind(reopen, this, [this, encoding] { reopenIn(encoding); });
        m_reopenActions << reopen;
        QAction *saveIn = m_saveInMenu->addAction(menuCaption(encoding));
        saveIn->setObjectName(QStringLiteral("saveIn") + objectPart(encoding));
        saveIn->setCheckable(true);
        // The local action hides the method of the same name, so the call needs "this->".
        guard.bind(saveIn, this, [this, encoding] { this->saveIn(encoding); });
        m_saveInActions << saveIn;
    }
    m_button->setMenu(m_menu);
    // Whether the file is there to be read again is asked when the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &EncodingCommands::showCurrent);

    pageControl->setCornerWidget(m_button, Qt::TopRightCorner);
    connect(pageControl, &QTabWidget::currentChanged, this, &EncodingCommands::showCurrent);
    // A format change on a page in the background is ignored, because the button describes only
    // the current page.
    connect(&m_pages, &PageSlots::formatChanged, this, [this](int index) {
        if (index == m_pages.current())
            showCurrent();
    });
    // The signals report later changes only, so the starting state is filled in by hand.
    showCurrent();
}

void EncodingCommands::showCurrent()
{
    const int i = m_pages.current();
    if (i < 0)
        return;
    const SourceEncoding encoding = m_pages.format(i).encoding;
    const QString name = encodingName(encoding);
    m_button->setText(name);
    m_button->setToolTip(QStringLiteral("Кодировка страницы: %1").arg(name));
    m_button->setAccessibleDescription(name);
    m_reopenMenu->setEnabled(!reopenFile(i).isEmpty());
    // Every item is set, not just the matching one, so the tick of the previous page or encoding
    // is cleared too.
    for (qsizetype k = 0; k < m_saveInActions.size(); ++k)
        m_saveInActions[k]->setChecked(SourceEncodings[k] == encoding);
}

QString EncodingCommands::reopenFile(int index) const
{
    const QString &bound = m_pages.FileNames()[index];
    const DiskStamp &stamp = m_pages.diskStamp(index);
    // The binding wins; the stamp's file counts only for an unbound page, and only if it existed
    // when stamped.
    const QString file = !bound.isEmpty() ? bound : stamp.existed ? stamp.file : QString();
    // An empty name, a folder or a file deleted since then all end up as an empty result.
    return QFileInfo(file).isFile() ? file : QString();
}

void EncodingCommands::reopenIn(SourceEncoding encoding)
{
    const int i = m_pages.current();
    // The file may have vanished since the menu opened; testing first avoids a pointless question
    // about saving.
    if (reopenFile(i).isEmpty())
        return;
    bool gaveUp = false;
    // "Да" saves, "Нет" clears the modified mark and sets gaveUp, and "Отмена" leaves the mark,
    // which makes the call return false.
    if (!m_files.offerToSaveCurrentPage(&gaveUp))
        return;
    // Text given up with "Нет" that no file's text replaces is still not on disk.
    const auto keepMark = [&] {
        if (gaveUp)
            m_pages.setModified(i, true);
    };
    // "Да" may have saved the page under a name chosen just now.
    const QString file = reopenFile(i);
    if (file.isEmpty()) {
        keepMark();
        return;
    }
    try {
        m_pages.load(i, loadSourceFile(file, encoding));
    } catch (...) {
        // A failed read leaves the mark cleared by "Нет", so it is put back before the exception
        // goes on to the caller.
        keepMark();
        throw;
    }
}

void EncodingCommands::saveIn(SourceEncoding encoding)
{
    const int i = m_pages.current();
    // Qt has already toggled the tick of a clicked checkable item, so choosing the current
    // encoding would untick it; showCurrent() restores it, and the page is not marked modified.
    if (m_pages.format(i).encoding == encoding) {
        showCurrent();
        return;
    }
    m_pages.setFormat(i, SourceFormat{encoding, false});
    // FileCommands::save() returns at once for an unmodified page, so without this mark the new
    // encoding would not reach the file.
    if (!m_pages.FileNames()[i].isEmpty())
        m_pages.setModified(i, true);
}
