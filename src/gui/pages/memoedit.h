// SPDX-License-Identifier: MIT
#pragma once

#include "gui/editor/linegutter.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <array>

class AsmHighlighter;

/// The editor control of a page: a plain-text editor with the line numbers beside it, TASM's
/// colours, the caret's line lightly marked, and the indenting keys: Enter keeps the line's
/// indentation, Tab and Shift+Tab indent and unindent the selected lines (Shift+Tab the caret's
/// line when nothing is selected), and Shift+Tab never takes the keyboard out of the page.
///
/// Whatever takes text out of it (its own cut and copy keys Shift+Delete and Ctrl+Insert,
/// dragging a selection, the X11 selection) takes the characters exactly as held: Qt's
/// plain-text editor turns a no-break space into a blank on the way out.
class MemoEdit : public QPlainTextEdit, private LineGutter::Lines
{
    Q_OBJECT

public:
    /// The layers of marks over the text, painted in this order, each over the ones before.
    enum class Layer { CurrentLine, SearchScope, Mark };
    static constexpr int LayerCount = 3;
    /// The property of a mark's format that names its layer (an int of Layer).
    static constexpr int LayerProperty = QTextFormat::UserProperty + 1;

    explicit MemoEdit(QWidget *parent = nullptr);

    LineGutter *gutter();
    AsmHighlighter *highlighter();

    /// Replaces the marks of one layer.
    void setLayer(Layer layer, const QList<QTextEdit::ExtraSelection> &marks);
    const QList<QTextEdit::ExtraSelection> &layer(Layer layer) const;

    /// A bar shown above the text inside the page's frame (the find bar), or none. The page
    /// makes room for it while it is shown and follows its height; the widget becomes the
    /// page's child.
    void setTopWidget(QWidget *widget);
    QWidget *topWidget() const { return m_topWidget; }

    /// The lines (from 0, both included) that the page shows.
    std::pair<int, int> shownLines() const;
    /// Replaces the whole text, shown from its first line, coloured as far as it is shown.
    void replaceText(const QString &text);
    /// Gives the lines now on the screen their colours, before they are painted.
    void colourShownLines();

signals:
    /// The whole text is about to be replaced (replaceText): marks made on it lose their place,
    /// and the signs beside its lines go.
    void textReplaced();

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the lines stand, for the gutter.
    QTextBlock firstShownLine() const override;
    QRectF lineGeometry(const QTextBlock &line) const override;
    QColor markOf(const QTextBlock &line) const override;

    void setUp();
    void breakLine();
    /// Indents (`deeper`) or unindents the lines the selection covers; the selection then
    /// covers them whole when it covered more than one.
    void indentLines(bool deeper);
    void showCurrentLine(bool always = false);
    void applyLayers();
    void updateMargins();
    void placeChildren();

    LineGutter *m_gutter = nullptr;
    AsmHighlighter *m_highlighter = nullptr;
    QPointer<QWidget> m_topWidget;
    std::array<QList<QTextEdit::ExtraSelection>, LayerCount> m_layers;
    bool m_replacing = false;
    int m_leftMargin = -1;
    int m_topMargin = -1;
};
