// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextCursor>
#include <QWidget>

class QPlainTextEdit;
class QTextBlock;

/// The strip beside a page's text: each line's number, the caret's line on the caret line's
/// shade, a marked line in its mark's colour, and a column for signs (a small picture with a
/// tooltip beside a line, such as a message of the last run).
class LineGutter : public QWidget
{
    Q_OBJECT

public:
    /// Where the editor's lines stand on the screen; the editor keeps that to itself.
    class Lines
    {
    public:
        /// The first line at least partly shown.
        virtual QTextBlock firstShownLine() const = 0;
        /// A line's place, in the coordinates of the editor's viewport.
        virtual QRectF lineGeometry(const QTextBlock &line) const = 0;
        /// The background a mark gives the line; invalid when it has none.
        virtual QColor markOf(const QTextBlock &line) const = 0;

    protected:
        ~Lines() = default;
    };

    LineGutter(QPlainTextEdit *editor, const Lines &lines);

    /// Shows `icon` beside line `line` (from 0), with `toolTip` when the pointer rests on it. A
    /// line has one sign: a new one takes the old one's place. The sign stays with its line when
    /// lines are inserted or removed above it; a new text in the page takes all signs away.
    /// `tag` is the caller's own number for the sign.
    void setSign(int line, const QIcon &icon, const QString &toolTip, int tag = -1);
    void clearSign(int line);
    void clearSigns();
    /// The tooltip of the sign beside line `line`; empty when it has none.
    QString signToolTip(int line) const;
    /// The tag of the sign beside line `line`; -1 when it has none.
    int signTag(int line) const;

    /// One line's row of the gutter as it is drawn.
    struct Row
    {
        int line = 0; ///< from 0; the number shown is one more
        QRect place;  ///< in the gutter's coordinates, level with the line's text
        bool current = false;
        QColor mark; ///< the row's background; invalid for none
        QIcon sign;
    };
    /// The rows of the lines shown between the heights `top` and `bottom`.
    QList<Row> rows(int top, int bottom) const;

    QSize sizeHint() const override;

signals:
    /// The user clicked the sign beside line `line` (from 0).
    void signClicked(int line);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Sign
    {
        QTextCursor line;
        QIcon icon;
        QString toolTip;
        int tag = -1;
    };
    int signIndex(int line) const;
    /// The line (from 0) shown at height `y`; -1 for none.
    int lineAt(int y) const;
    int signWidth() const;

    QPlainTextEdit *m_editor;
    const Lines &m_lines;
    QList<Sign> m_signs;
};
