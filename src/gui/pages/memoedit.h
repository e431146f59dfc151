// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

/// The editor control of a page. Whatever takes text out of it (its own cut and copy keys
/// Shift+Delete and Ctrl+Insert, dragging a selection, the X11 selection) takes the characters
/// exactly as held: Qt's plain-text editor turns a no-break space into a blank on the way out.
class MemoEdit : public QPlainTextEdit
{
public:
    explicit MemoEdit(QWidget *parent = nullptr)
        : QPlainTextEdit(parent)
    {}

protected:
    QMimeData *createMimeDataFromSelection() const override;
};
