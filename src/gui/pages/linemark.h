// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QPlainTextEdit;

/// Marks one line of a memo with a background over the memo's whole width (an extra selection,
/// so the text itself is not touched) until that memo's text changes or the mark is cleared.
/// One line is marked at a time: a new mark takes the place of the old one.
class LineMark : public QObject
{
public:
    explicit LineMark(QObject *parent = nullptr)
        : QObject(parent)
    {}
    ~LineMark() override;

    /// Marks line `line` (from 0) of `memo`, its text in `foreground` on `background`.
    void mark(QPlainTextEdit *memo, int line, const QColor &background, const QColor &foreground);
    void clear();

    /// The marked memo, or null when nothing is marked.
    QPlainTextEdit *memo() const { return m_memo; }
    /// The marked line, from 0; -1 when nothing is marked.
    int line() const { return m_memo ? m_line : -1; }

private:
    QPointer<QPlainTextEdit> m_memo;
    int m_line = -1;
    QMetaObject::Connection m_edited;
};
