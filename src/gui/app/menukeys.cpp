// SPDX-License-Identifier: MIT
#include "menukeys.h"

#include "core/shell/shellrules.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

MenuKeys::MenuKeys(QMainWindow *window)
    : QObject(window)
    , m_window(window)
{
    // The keys reach whatever widget has the keyboard: the application sees them all first.
    qApp->installEventFilter(this);
}

bool MenuKeys::openMenu(QChar letter)
{
    const QList<QAction *> menus = m_window->menuBar()->actions();
    for (QAction *menu : menus) {
        const QString text = menu->text();
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (menu->isVisible() && menu->isEnabled() && amp >= 0 && amp + 1 < text.size()
            && text.at(amp + 1).toUpper() == letter) {
            m_window->menuBar()->setActiveAction(menu);
            return true;
        }
    }
    return false;
}

bool MenuKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only the main window's own widgets, and not while a menu or a dialog has the keyboard.
    if (!widget || widget->window() != m_window || QApplication::activePopupWidget()
        || QApplication::activeModalWidget())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers
        = key->modifiers()
          & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key->key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        const QList<QAction *> menus = m_window->menuBar()->actions();
        if (!menus.isEmpty())
            m_window->menuBar()->setActiveAction(menus.first());
        return true;
    }
    if (modifiers != Qt::AltModifier || key->text().isEmpty())
        return false;
    // A Russian letter is the menu's own mnemonic, which Qt finds; a Latin one is the key it
    // stands on.
    const QChar typed = key->text().at(0);
    const QChar letter = russianLetterOnKey(typed);
    if (letter.isNull())
        return false;
    if (event->type() == QEvent::ShortcutOverride)
        return false;
    openMenu(letter);
    // Alt with a key types nothing into the page, menu or not.
    return true;
}
