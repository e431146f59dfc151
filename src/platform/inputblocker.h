// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QWidget;

/// While it lives, a window takes no input (keys, mouse, wheel, close requests) but goes on
/// painting: the main window while the assembler or the linker runs.
class InputBlocker : public QObject
{
public:
    explicit InputBlocker(QWidget *window);
    ~InputBlocker() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
