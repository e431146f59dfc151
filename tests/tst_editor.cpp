// SPDX-License-Identifier: MIT
// The page as a place to write TASM code: line numbers, colours, the caret's line under the
// message mark, the indenting keys and undo and redo, on the real widgets of the main window.
#include "fakes/formtestcase.h"
#include "gui/app/mainform.h"
#include "gui/editor/asmhighlighter.h"
#include "gui/editor/linegutter.h"
#include "gui/editor/syntaxcolours.h"
#include "gui/pages/linemark.h"
#include "gui/pages/memoedit.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <QWheelEvent>

namespace {

/// The colour each stretch of a line is drawn in, as "text=#rrggbb", in the line's order.
QStringList coloursOf(const QTextBlock &line)
{
    QStringList out;
    const QString text = line.text();
    // Only stretches with a format of their own are listed, so blanks, commas and plain words
    // leave no entry. "mov ax, 0FFh" gives three items, and the comma is in none of them.
    for (const QTextLayout::FormatRange &range : line.layout()->formats())
        out << QStringLiteral("%1=%2").arg(text.mid(range.start, range.length),
                                           range.format.foreground().color().name());
    return out;
}

QString colour(SyntaxClass kind, bool dark = false)
{
    return syntaxColour(kind, dark).name();
}

/// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
               + 0.0722 * channel(c.blueF());
    };
    // The constant added to both luminances keeps the division defined for black. White against
    // black gives 1.05 / 0.05 = 21, equal colours give 1, and dividing the larger by the smaller
    // makes the order of the arguments irrelevant.
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

// Sets the roles for window, page, text and selection and leaves the others at their defaults. The
// readability test confirms that this palette counts as dark before it measures anything on it.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(220, 220, 220));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::Text, QColor(220, 220, 220));
    p.setColor(QPalette::Highlight, QColor(38, 79, 120));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// The pattern is numbered from 1 while blocks count from 0, so block n holds number n + 1. There
// is no break after the last line, so 200 lines make exactly 200 blocks.
QString numberedLines(int count, const QString &pattern = QStringLiteral("\tmov ax, %1"))
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << pattern.arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Works on the real memo widgets and looks at three things: the text after keys, the formats and
// marks the editor keeps, and pixels grabbed from the widgets. Keys go either straight to a memo
// or through windowKey where the handling of focus and shortcuts matters. Line numbers in these
// tests count from 0, as document blocks do.
class TestEditor : public FormTestCase
{
    Q_OBJECT

private slots:
    void everyPageHasItsLineNumbers();
    void lineNumbersFollowScrollingFontAndMark();
    void signsBesideLines();
    void coloursOfTheShownLines();
    void linesOffTheScreenAreColouredWhenShown();
    void commentBlockFollowsTyping();
    void coloursAreReadable_data();
    void coloursAreReadable();
    void currentLineUnderTheMessageMark();
    void enterKeepsTheIndentation_data();
    void enterKeepsTheIndentation();
    void tabIndentsSelectedLines_data();
    void tabIndentsSelectedLines();
    void shiftTabStaysInThePage();
    void undoAndRedoKeys();

private:
    MemoEdit *memo(int index = 0) const;
};

// Gives null when the slot's widget is not a MemoEdit. The first test checks this for each slot;
// the others use the pointer directly.
MemoEdit *TestEditor::memo(int index) const
{
    return qobject_cast<MemoEdit *>(pages().Memos()[index]);
}

void TestEditor::everyPageHasItsLineNumbers()
{
    shownForm();
    for (int i = 0; i < SlotCount; ++i) {
        MemoEdit *edit = memo(i);
        QVERIFY(edit);
        LineGutter *gutter = edit->gutter();
        QCOMPARE(gutter->parentWidget(), edit);
        QCOMPARE(gutter->accessibleName(), QStringLiteral("Номера строк"));
    }
    // Beside the text, level with it, as tall as it.
    MemoEdit *edit = memo();
    const QRect view = edit->viewport()->geometry();
    // QRect::right() is the last column inside the rectangle, so adding 1 gives the first column
    // beside it. Equality means the strip and the text touch with neither gap nor overlap.
    QCOMPARE(edit->gutter()->geometry().right() + 1, view.left());
    QCOMPARE(edit->gutter()->geometry().top(), view.top());
    QCOMPARE(edit->gutter()->height(), view.height());

    // Room for the digits: a page of a thousand lines widens the strip by one digit.
    const int narrow = edit->gutter()->width();
    place(numberedLines(1200), 0);
    const int digit = edit->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // 1200 has four digits and the strip grows by exactly one, so an empty page already reserves
    // room for three. Short texts therefore do not shift sideways while lines are added.
    QCOMPARE(edit->gutter()->width(), narrow + digit);
    QCOMPARE(edit->gutter()->geometry().right() + 1, edit->viewport()->geometry().left());
    // Emptying the page has to bring the old width back, so the strip follows the line count
    // downwards as well.
    pages().load(0, QString());
    QCOMPARE(edit->gutter()->width(), narrow);
}

void TestEditor::lineNumbersFollowScrollingFontAndMark()
{
    TMainForm &f = shownForm();
    MemoEdit *edit = place(numberedLines(200), 0);
    // Asks for the rows anew at each call, since a list fetched earlier describes the scroll
    // position of that moment.
    auto firstRow = [&] { return edit->gutter()->rows(0, edit->gutter()->height()).first(); };
    // A row is level when its rectangle covers the caret rectangle at the start of the same line,
    // top and bottom. Both are measured from the live widgets, so the check holds for any font
    // size.
    auto levelWithText = [&] {
        for (const LineGutter::Row &row : edit->gutter()->rows(0, edit->gutter()->height())) {
            const QTextCursor at(edit->document()->findBlockByNumber(row.line));
            if (row.place.top() > edit->cursorRect(at).top()
                || row.place.bottom() < edit->cursorRect(at).bottom())
                return false;
        }
        return true;
    };
    QCOMPARE(firstRow().line, 0);
    QVERIFY(firstRow().current);
    QVERIFY(levelWithText());

    // The wheel over the numbers scrolls the text.
    QWheelEvent wheel(QPointF(5, 5),
                      edit->gutter()->mapToGlobal(QPointF(5, 5)),
                      QPoint(),
                      QPoint(0, -120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    // The event goes to the gutter and not to the memo, with an angle of -120, one wheel step
    // downwards. The scroll bar can move only if the strip passes the event on.
    QApplication::sendEvent(edit->gutter(), &wheel);
    QVERIFY(edit->verticalScrollBar()->value() > 0);
    // A QPlainTextEdit scrolls vertically by lines and not by pixels, so the bar's value can be
    // compared with a line number directly.
    QCOMPARE(firstRow().line, edit->verticalScrollBar()->value());

    // Scrolling: the numbers go with the text.
    edit->verticalScrollBar()->setValue(50);
    QCOMPARE(firstRow().line, 50);
    QVERIFY(!firstRow().current);
    QVERIFY(levelWithText());

    // The caret's line is the emphasised one, also after the caret moved by keys.
    for (int i = 0; i < 51; ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    const QList<LineGutter::Row> shown = edit->gutter()->rows(0, edit->gutter()->height());
    QCOMPARE(std::count_if(shown.begin(), shown.end(), [](const auto &r) { return r.current; }), 1);
    const auto current
        = std::find_if(shown.begin(), shown.end(), [](const auto &r) { return r.current; });
    QCOMPARE(current->line, 51);
    // Drawn on the caret line's shade, as the text is.
    const QImage strip = edit->gutter()->grab().toImage();
    // A grabbed image is measured in device pixels, the rows in logical ones, hence the factor.
    // One pixel from the left edge should show the background and no part of a digit.
    QCOMPARE(strip.pixelColor(QPoint(1, current->place.center().y()) * strip.devicePixelRatio()),
             currentLineBackground(edit->palette()));

    // The font command: rows as tall as the new lines, a strip as wide as its digits.
    const int narrow = edit->gutter()->width();
    QFont large(testFontFamily());
    large.setPixelSize(24);
    prompts().answerFont(large);
    f.mFont->trigger();
    // The new font takes effect on layout and scrolling, possibly after further events, so the
    // check is repeated until the rows fit or the time runs out.
    QTRY_VERIFY(levelWithText());
    QVERIFY(edit->gutter()->width() > narrow);
    QCOMPARE(edit->gutter()->geometry().right() + 1, edit->viewport()->geometry().left());

    // The message mark: its line's number stands on the mark's colour.
    const QColor red(255, 214, 214);
    LineMark mark;
    mark.mark(edit, 52, red, Qt::black);
    edit->centerCursor();
    QTRY_VERIFY(levelWithText());
    // Rows other than the marked one must carry an invalid colour, not merely a different one, as
    // that is how a row says it has no mark.
    for (const LineGutter::Row &row : edit->gutter()->rows(0, edit->gutter()->height()))
        QCOMPARE(row.mark, row.line == 52 ? red : QColor());
    const auto markedRow = [&] {
        for (const LineGutter::Row &row : edit->gutter()->rows(0, edit->gutter()->height())) {
            if (row.line == 52)
                return row.place;
        }
        return QRect();
    }();
    QVERIFY(markedRow.isValid());
    const QImage drawn = edit->gutter()->grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    QCOMPARE(drawn.pixelColor(QPoint(1, markedRow.center().y()) * ratio), red);
    mark.clear();
    for (const LineGutter::Row &row : edit->gutter()->rows(0, edit->gutter()->height()))
        QVERIFY(!row.mark.isValid());
}

void TestEditor::signsBesideLines()
{
    shownForm();
    MemoEdit *edit = place(numberedLines(10), 0);
    LineGutter *gutter = edit->gutter();
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    gutter->setSign(3, QIcon(picture), QStringLiteral("Ошибка: нет такой метки"));
    gutter->setSign(11, QIcon(picture), QStringLiteral("beyond the text")); // refused
    auto signedLines = [&] {
        QList<int> out;
        for (const LineGutter::Row &row : gutter->rows(0, gutter->height())) {
            if (!row.sign.isNull())
                out << row.line;
        }
        return out;
    };
    QCOMPARE(signedLines(), QList<int>{3});

    // A line put in above: the sign stays with its line.
    QTest::keyClick(edit, Qt::Key_Return);
    // The caret is at the very start of the text, so the new line goes in above everything and the
    // signed line moves from 3 to 4. The sign has to be tied to its text block and not to a
    // number.
    QCOMPARE(signedLines(), QList<int>{4});
    QCOMPARE(gutter->signToolTip(4), QStringLiteral("Ошибка: нет такой метки"));

    // Its tooltip where the pointer rests on its row.
    QRect row;
    for (const LineGutter::Row &r : gutter->rows(0, gutter->height())) {
        if (r.line == 4)
            row = r.place;
    }
    // A tooltip event carries the spot twice, in the widget's coordinates and in the screen's. The
    // gutter needs the first to find the row, and the second serves to place the tip.
    QHelpEvent help(QEvent::ToolTip, row.center(), gutter->mapToGlobal(row.center()));
    QApplication::sendEvent(gutter, &help);
    // The tip may appear a little after the event, so its text is polled for.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Ошибка: нет такой метки"));
    QToolTip::hideText();

    gutter->clearSign(4);
    QVERIFY(signedLines().isEmpty());
    gutter->setSign(1, QIcon(picture), QStringLiteral("a"));
    // The later sign replaces the earlier one together with its text, so callers need not clear a
    // line before setting it again.
    gutter->setSign(1, QIcon(picture), QStringLiteral("b")); // one sign a line
    QCOMPARE(gutter->signToolTip(1), QStringLiteral("b"));
    gutter->clearSigns();
    QVERIFY(signedLines().isEmpty());
    // Signs are the text's: a new text, or a new page in the slot, has none.
    gutter->setSign(2, QIcon(picture), QStringLiteral("c"));
    // The same ten lines are loaded again, so a sign that survived would still find a valid line
    // to stand on.
    pages().load(0, numberedLines(10));
    QVERIFY(signedLines().isEmpty());
    gutter->setSign(2, QIcon(picture), QStringLiteral("c"));
    form().mNewClick();
    QVERIFY(gutter->signToolTip(2).isEmpty());
}

void TestEditor::coloursOfTheShownLines()
{
    shownForm();
    MemoEdit *edit = place(QStringLiteral("start:\tmov ax, 0FFh ; go\n"
                                          "msg db 'Hi$'\n"
                                          "IDEAL\n"
                                          "PROC main\n"
                                          ".MODEL small"),
                           0);
    const QTextDocument *doc = edit->document();
    const QString instruction = colour(SyntaxClass::Instruction);
    // Plain parts have no entry, so the colon after the label and the comma after the register are
    // missing from the expected list.
    QCOMPARE(coloursOf(doc->findBlockByNumber(0)),
             (QStringList{"start=" + colour(SyntaxClass::Label),
                          "mov=" + instruction,
                          "ax=" + colour(SyntaxClass::Register),
                          "0FFh=" + colour(SyntaxClass::Number),
                          "; go=" + colour(SyntaxClass::Comment)}));
    QCOMPARE(coloursOf(doc->findBlockByNumber(1)),
             (QStringList{"msg=" + colour(SyntaxClass::Label),
                          "db=" + colour(SyntaxClass::Directive),
                          "'Hi$'=" + colour(SyntaxClass::String)}));
    // After IDEAL the names follow the directives, and MASM's dotted directives are none.
    QCOMPARE(coloursOf(doc->findBlockByNumber(3)),
             (QStringList{"PROC=" + colour(SyntaxClass::Directive),
                          "main=" + colour(SyntaxClass::Label)}));
    // Only "small" is listed: in this mode the dotted word before it gets no colour at all.
    QCOMPARE(coloursOf(doc->findBlockByNumber(4)),
             QStringList{"small=" + colour(SyntaxClass::Operator)});

    // A dark palette takes the dark column, on the page at once.
    edit->setPalette(darkPalette());
    // No text is loaded again after the palette changes, so the new colours can only come from the
    // editor reacting to the change itself.
    QCOMPARE(edit->highlighter()->darkColours(), true);
    QCOMPARE(coloursOf(doc->findBlockByNumber(1)),
             (QStringList{"msg=" + colour(SyntaxClass::Label, true),
                          "db=" + colour(SyntaxClass::Directive, true),
                          "'Hi$'=" + colour(SyntaxClass::String, true)}));
    edit->setPalette(QPalette());
    QCOMPARE(edit->highlighter()->darkColours(), false);
}

void TestEditor::linesOffTheScreenAreColouredWhenShown()
{
    shownForm();
    // A COMMENT block opened at the top and closed far below: the lines between are comment
    // even where they were never on the screen before.
    const QString text = QStringLiteral("COMMENT *\n") + numberedLines(2998)
                         + QStringLiteral("\n*\n") + numberedLines(200);
    // Block 0 opens the comment and blocks 1 to 2998 are the numbered lines, so here block n does
    // hold number n. The closing star is block 2999 and the last 200 lines are code again.
    MemoEdit *edit = place(text, 0);
    // Coloured on loading, before anything is painted; far below, not yet.
    const QTextDocument *doc = edit->document();
    QVERIFY(AsmHighlighter::isColoured(doc->findBlockByNumber(1)));
    // Colouring waits until lines are needed, which keeps loading quick for long texts. The lines
    // checked here are thousands of lines below the view.
    QVERIFY(!AsmHighlighter::isColoured(doc->findBlockByNumber(2000)));
    QVERIFY(!AsmHighlighter::isColoured(doc->lastBlock()));

    // Scrolled to, and coloured as the state from above says.
    QTextCursor inside(doc->findBlockByNumber(2000));
    edit->setTextCursor(inside);
    edit->centerCursor();
    // No event loop runs between the move and this check, so colouring must take place as part of
    // the move itself and not in some later pass.
    QVERIFY(AsmHighlighter::isColoured(doc->findBlockByNumber(2000)));
    // The whole line is a single stretch, leading tab included. Coloured on its own it would split
    // into an instruction, a register and a number, so this shows that the state was carried down
    // from block 0.
    QCOMPARE(coloursOf(doc->findBlockByNumber(2000)),
             QStringList{"\tmov ax, 2000=" + colour(SyntaxClass::Comment)});
    // Glyphs are kept for the lines about the screen only.
    QVERIFY(doc->findBlockByNumber(2000).layout()->cacheEnabled());
    QVERIFY(!doc->findBlockByNumber(1).layout()->cacheEnabled());
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(!doc->findBlockByNumber(2000).layout()->cacheEnabled());
    QVERIFY(AsmHighlighter::isColoured(doc->lastBlock()));
    // To colour this line properly the state has to pass the closing star at block 2999. Had it
    // been missed, the line would be one comment stretch.
    QCOMPARE(coloursOf(doc->lastBlock()),
             (QStringList{"mov=" + colour(SyntaxClass::Instruction),
                          "ax=" + colour(SyntaxClass::Register),
                          "200=" + colour(SyntaxClass::Number)}));
}

void TestEditor::commentBlockFollowsTyping()
{
    shownForm();
    MemoEdit *edit = place(QStringLiteral("mov ax, bx\nint 21h"), 0);
    const QTextDocument *doc = edit->document();
    QTest::keyClicks(edit, QStringLiteral("COMMENT *"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(memoText(edit), QStringLiteral("COMMENT *\nmov ax, bx\nint 21h"));
    // This line was not edited; it changes colour because the state at the end of the line above
    // it changed.
    QCOMPARE(coloursOf(doc->findBlockByNumber(2)),
             QStringList{"int 21h=" + colour(SyntaxClass::Comment)});
    // Closed again by a line below: what follows is code again.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("*"));
    QCOMPARE(coloursOf(doc->findBlockByNumber(3)),
             (QStringList{"int=" + colour(SyntaxClass::Instruction),
                          "21h=" + colour(SyntaxClass::Number)}));
}

void TestEditor::coloursAreReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("kind");
    // Indexed by the numeric value of SyntaxClass, so the words must keep the order of the
    // enumeration, and a new class needs an entry here at its own place.
    static const char *const names[SyntaxClassCount] = {"plain",
                                                        "instruction",
                                                        "register",
                                                        "directive",
                                                        "operator",
                                                        "number",
                                                        "string",
                                                        "comment",
                                                        "label"};
    for (const SyntaxColour &row : syntaxColours()) {
        const QByteArray name = names[int(row.kind)];
        // Two rows for each colour, one per column of the table. The kind travels as an int and is
        // cast back in the test.
        QTest::newRow(QByteArray("light, " + name).constData()) << false << int(row.kind);
        QTest::newRow(QByteArray("dark, " + name).constData()) << true << int(row.kind);
    }
}

void TestEditor::coloursAreReadable()
{
    QFETCH(bool, dark);
    QFETCH(int, kind);
    // On the page, on the caret's line and in a searched selection, in Qt's light palette and
    // in a dark one.
    QPalette light;
    // Base and highlight are set explicitly so that the colours measured against do not come from
    // the desktop's theme.
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Highlight, QColor(48, 140, 198));
    const QPalette palette = dark ? darkPalette() : light;
    // Makes sure that the palette is taken for the column being tested; otherwise the backgrounds
    // would not belong to the text colour.
    QCOMPARE(isDarkPalette(palette), dark);
    const QColor text = syntaxColour(SyntaxClass(kind), dark);
    for (const QColor &background : {palette.color(QPalette::Base),
                                     currentLineBackground(palette),
                                     searchScopeBackground(palette)}) {
        // The caret line's shade and the search shade are derived from the palette, so a change to
        // either calculation can fail a syntax colour that nobody touched. The message names both
        // colours and the ratio reached.
        const double ratio = contrast(text, background);
        QVERIFY2(
            ratio >= 4.5,
            qPrintable(
                QStringLiteral("%1 on %2: %3").arg(text.name(), background.name()).arg(ratio)));
    }
}

void TestEditor::currentLineUnderTheMessageMark()
{
    shownForm();
    MemoEdit *edit = place(numberedLines(5), 0);
    // Gives the line of the layer's first selection, or -1 when the layer is empty, so one
    // comparison covers both where a mark is and that there is none.
    auto lineOf = [&](MemoEdit::Layer layer) {
        const QList<QTextEdit::ExtraSelection> &marks = edit->layer(layer);
        return marks.isEmpty() ? -1 : marks.first().cursor.blockNumber();
    };
    QCOMPARE(lineOf(MemoEdit::Layer::CurrentLine), 0);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(lineOf(MemoEdit::Layer::CurrentLine), 2);
    // The program's moves too.
    edit->setTextCursor(QTextCursor(edit->document()->findBlockByNumber(3)));
    QCOMPARE(lineOf(MemoEdit::Layer::CurrentLine), 3);

    // The marked line over the caret's: later in the list, drawn over it.
    const QColor yellow(255, 240, 176);
    LineMark mark;
    mark.mark(edit, 3, yellow, Qt::black);
    const QList<QTextEdit::ExtraSelection> all = edit->extraSelections();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].format.intProperty(MemoEdit::LayerProperty), int(MemoEdit::Layer::CurrentLine));
    QCOMPARE(all[1].format.intProperty(MemoEdit::LayerProperty), int(MemoEdit::Layer::Mark));
    const QRect line = edit->cursorRect(edit->textCursor());
    // Four pixels from the right edge and well past the short text, so the pixel shows the line's
    // background and no part of a letter.
    const QPoint spot(edit->viewport()->width() - 4, line.center().y());
    auto drawnAt = [&] {
        const QImage image = edit->viewport()->grab().toImage();
        return image.pixelColor(spot * image.devicePixelRatio());
    };
    QCOMPARE(drawnAt(), yellow);
    // An edit ends the mark; the caret's line shows again.
    QTest::keyClick(edit, Qt::Key_X);
    QCOMPARE(lineOf(MemoEdit::Layer::Mark), -1);
    QCOMPARE(drawnAt(), currentLineBackground(edit->palette()));
}

void TestEditor::enterKeepsTheIndentation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QString>("after");
    tableRow("tab", "\tmov ax, bx", 11, 11, "\tmov ax, bx\n\tx");
    tableRow("blanks and a tab", "  \tlbl:", 7, 7, "  \tlbl:\n  \tx");
    tableRow("no indentation", "start:", 6, 6, "start:\nx");
    // Position 8 is right behind the comma. The blank before "bx" is ordinary text and moves to
    // the new line after the copied tab, so it follows the typed x.
    tableRow("in the middle of the line", "\tmov ax, bx", 8, 8, "\tmov ax,\n\tx bx");
    // Only the indentation to the left of the caret is copied. With the caret between two tabs the
    // new line gets one, and the second tab moves down along with "nop".
    tableRow("inside the indentation", "\t\tnop", 1, 1, "\t\n\tx\tnop");
    // Selected from 5 to 11, so "ax, bx" is replaced by the break. The indentation still comes
    // from the line where the selection began.
    tableRow("over a selection", "\tmov ax, bx", 11, 5, "\tmov \n\tx");
}

void TestEditor::enterKeepsTheIndentation()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, anchor);
    QFETCH(QString, after);
    shownForm();
    MemoEdit *edit = place(text, position, anchor);
    windowKey(Qt::Key_Return);
    windowKey(Qt::Key_X);
    QCOMPARE(memoText(edit), after);
    // The break and its indentation are one step to undo, the x another.
    windowKey(Qt::Key_Z, Qt::ControlModifier);
    // The first undo takes the letter, the second the break with its indentation and, where there
    // was a selection, brings the replaced text back. Were the indentation a step of its own, the
    // text would not be restored yet.
    windowKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memoText(edit), text);
}

void TestEditor::tabIndentsSelectedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("back"); ///< Shift+Tab
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("selected");
    // The lines start at 0, 10, 21 and 31. A selection from 2 to 24 thus begins inside the first
    // and ends inside the third, and afterwards it is expected to span those lines in full.
    const QString code = QStringLiteral("mov ax, 1\n\tmov bx, 2\n  int 21h\nret");
    tableRow("Tab over three lines",
             code,
             2,
             24,
             false,
             "\tmov ax, 1\n\t\tmov bx, 2\n\t  int 21h\nret",
             "\tmov ax, 1\n\t\tmov bx, 2\n\t  int 21h");
    tableRow("Tab over lines selected upwards",
             code,
             24,
             2,
             false,
             "\tmov ax, 1\n\t\tmov bx, 2\n\t  int 21h\nret",
             "\tmov ax, 1\n\t\tmov bx, 2\n\t  int 21h");
    // The end at 21 is the start of the third line, with none of its characters selected, so only
    // the second line is indented. The selection still ends behind that line's break.
    tableRow("a selection ending at a line's start leaves that line",
             code,
             10,
             21,
             false,
             "mov ax, 1\n\t\tmov bx, 2\n  int 21h\nret",
             "\t\tmov bx, 2\n");
    // One level is taken from each line in whatever form it has: nothing from the first, a tab
    // from the second, two blanks from the third.
    tableRow("Shift+Tab over three lines",
             code,
             2,
             24,
             true,
             "mov ax, 1\nmov bx, 2\nint 21h\nret",
             "mov ax, 1\nmov bx, 2\nint 21h");
    tableRow("Shift+Tab on the caret's line",
             code,
             14,
             14,
             true,
             "mov ax, 1\nmov bx, 2\n  int 21h\nret",
             "");
    tableRow("Shift+Tab on a line with nothing to take", code, 3, 3, true, code, "");
    // With no line break inside the selection, Tab acts as ordinary typing: "mov" is replaced by
    // the tab and nothing stays selected.
    tableRow("Tab in one line types a tab over the selection",
             code,
             0,
             3,
             false,
             "\t ax, 1\n\tmov bx, 2\n  int 21h\nret",
             "");
}

void TestEditor::tabIndentsSelectedLines()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(bool, back);
    QFETCH(QString, after);
    QFETCH(QString, selected);
    shownForm();
    // The caret comes before the anchor in this call, the other way round from the table's
    // columns, which list the anchor first.
    MemoEdit *edit = place(text, position, anchor);
    if (back)
        windowKey(Qt::Key_Backtab, Qt::ShiftModifier);
    else
        windowKey(Qt::Key_Tab);
    QCOMPARE(memoText(edit), after);
    QCOMPARE(memoSelection(edit), selected);
    // Tab and Shift+Tab normally move the focus between widgets, so the memo has to claim them
    // even when, as in one row, there is nothing to take away.
    QCOMPARE(QApplication::focusWidget(), edit);
    // One step to undo, whatever the number of lines.
    windowKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memoText(edit), text);
}

void TestEditor::shiftTabStaysInThePage()
{
    TMainForm &f = shownForm();
    // A second page is needed for the last checks: if the focus had gone to the tabs, Right would
    // switch to it, while with a single page the failure would not show.
    f.mNewPageClick();
    f.pages().setCurrent(0);
    MemoEdit *edit = place(QStringLiteral("\tmov ax, bx"), 4);
    windowKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(memoText(edit), QStringLiteral("mov ax, bx"));
    // The caret was at 4, and the removed tab lay before it, so it keeps its place behind "mov" at
    // 3.
    QCOMPARE(edit->textCursor().position(), 3);
    // The keyboard is still the page's: text goes into it and Right moves its caret rather
    // than the tabs.
    windowKey(Qt::Key_Right);
    windowKey(Qt::Key_X);
    QCOMPARE(memoText(edit), QStringLiteral("mov xax, bx"));
    QCOMPARE(f.pages().current(), 0);
    // Right moves the caret from 3 to 4 and the letter takes it to 5, which the panel shows as 6.
    QCOMPARE(f.Panel1->text(), QStringLiteral("6"));
}

void TestEditor::undoAndRedoKeys()
{
    TMainForm &f = shownForm();
    MemoEdit *edit = place(QString(), 0);
    QTest::keyClicks(edit, QStringLiteral("mov"));
    windowKey(Qt::Key_Z, Qt::ControlModifier);
    // The three letters were typed in one run and undo together, so a single press empties the
    // page.
    QCOMPARE(memoText(edit), QString());
    windowKey(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(memoText(edit), QStringLiteral("mov"));
    windowKey(Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z must redo just as Ctrl+Y does. If it were taken for another undo, the page
    // would stay empty.
    windowKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(memoText(edit), QStringLiteral("mov"));
    QVERIFY(f.pages().isModified(0));
    // The menu's items do the same; the pop-up's "Отменить" still undoes.
    f.mUndo->trigger();
    QCOMPARE(memoText(edit), QString());
    f.mRedo->trigger();
    QCOMPARE(memoText(edit), QStringLiteral("mov"));
    f.pmUndo->trigger();
    QCOMPARE(memoText(edit), QString());
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
