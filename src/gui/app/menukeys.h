// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QMainWindow;

/// The main menu by keyboard whatever layout is active: F10 opens the first menu (the arrows go
/// on from there), and Alt with a key opens the menu whose Russian mnemonic stands on that key
/// of a Russian keyboard, also while the Latin layout is active, where the key arrives as a
/// Latin letter that no menu answers and the page would take it for typed text.
class MenuKeys : public QObject
{
public:
    /// Watches the keys of `window` and its children.
    explicit MenuKeys(QMainWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Opens the menu whose mnemonic is `letter`; false when none has it.
    bool openMenu(QChar letter);

    QMainWindow *m_window;
};
