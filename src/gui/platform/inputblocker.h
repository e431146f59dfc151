// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

/// While it lives, a window takes no input (keys, mouse, wheel, drops, close requests) but goes on
/// painting, and no command runs, whatever route it comes by (see CommandGuard): the main window
/// while the assembler or the linker runs.
class InputBlocker : public QObject
{
public:
    /// `front` is the window that stays usable meanwhile (the tool output window with its stop
    /// button): a click on the blocked window brings it back to the front.
    explicit InputBlocker(QWidget *window, QWidget *front = nullptr);
    ~InputBlocker() override;

    /// True while a blocker lives.
    static bool isActive();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bringFrontBack();

    QWidget *m_window;
    QPointer<QWidget> m_front;
};
