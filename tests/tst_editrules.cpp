// SPDX-License-Identifier: MIT
// The rules of the editor's find and replace, indentation and go-to-line, without a widget.
#include "core/editor/indentrules.h"
#include "core/editor/textsearch.h"
#include "fakes/testenv.h"

#include <QTest>

namespace {

/// A match as "start+length", with " wrapped" when it was; "none" when nothing was found.
QString shown(const TextMatch &match)
{
    // Decided first, so that start and length are not printed for a match that does not exist.
    if (!match.found())
        return QStringLiteral("none");
    return QStringLiteral("%1+%2%3")
        .arg(match.start)
        .arg(match.length)
        .arg(match.wrapped ? QStringLiteral(" wrapped") : QString());
}

SearchOptions optionsFrom(const QString &flags)
{
    // Only c and w are options; b is left to search(), which picks the function to call by it.
    // Other letters are ignored.
    SearchOptions options;
    options.caseSensitive = flags.contains(QLatin1Char('c'));
    options.wholeWord = flags.contains(QLatin1Char('w'));
    return options;
}

} // namespace

// Checks the editing rules as plain functions on strings and numbers. Qt Test runs each slot once
// per row of the slot of the same name ending in _data, and QFETCH reads the row's values by
// column name and type, so a column renamed or retyped in one has to change in the other.
// findAllInARange() has no table and compares whole lists.
class TestEditRules : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void findAllInARange();
    void matchAtTheSelection_data();
    void matchAtTheSelection();
    void carriedIndent_data();
    void carriedIndent();
    void unindentWidth_data();
    void unindentWidth();
    void coveredLines_data();
    void coveredLines();
    void lineNumber_data();
    void lineNumber();
};

void TestEditRules::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("flags"); ///< c: case sensitive, w: whole word, b: backwards
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("rangeStart");
    // The end is exclusive, and -1 stands for the end of the text.
    QTest::addColumn<int>("rangeEnd");
    QTest::addColumn<QString>("match");

    // Offsets the rows count on: mov at 0, MOV at 10, mov_ax at 21; ax at 4, 18 and 25; bx at 14.
    // The text is 33 characters long, so editing it shifts the expected matches.
    const QString code = QStringLiteral("mov ax, 1\nMOV bx, ax\nmov_ax: nop\n");
    // Forwards from the caret; the match under the caret's start counts.
    tableRow("forward from the start", code, "mov", "", 0, 0, -1, "0+3");
    tableRow("forward from after the first", code, "mov", "", 3, 0, -1, "10+3");
    tableRow("case sensitive skips MOV", code, "mov", "c", 3, 0, -1, "21+3");
    // From 3, MOV at 10 fails on case and the mov at 21 runs on into an underscore, so the search
    // comes round to 0.
    tableRow("whole word skips mov_ax", code, "mov", "cw", 3, 0, -1, "0+3 wrapped");
    // The ax at 2, 5 and 10 each touch one of these characters; only the one at 13 stands alone.
    tableRow(
        "whole word: _ @ $ ? are part of a name", "@@ax ax$ ?ax ax", "ax", "w", 0, 0, -1, "13+2");
    tableRow("Cyrillic without case", "Вывод; вывод", "ВЫВОД", "", 1, 0, -1, "7+5");
    tableRow("wraps to the start", code, "bx", "", 20, 0, -1, "14+2 wrapped");
    tableRow("not found", code, "dx", "", 0, 0, -1, "none");
    tableRow("empty needle finds nothing", code, "", "", 0, 0, -1, "none");
    tableRow("from beyond the end wraps", "ab ab", "ab", "", 99, 0, -1, "0+2 wrapped");
    // Backwards from the caret: a match must end at or before it.
    tableRow("backward from the end", code, "ax", "b", int(code.size()), 0, -1, "25+2");
    tableRow("backward, whole word", code, "ax", "bw", int(code.size()), 0, -1, "18+2");
    // The caret at 4 is inside the match from 3 to 5, which ends after it, so the one at 0 is
    // taken.
    tableRow("backward skips the match under the caret", "ax ax ax", "ax", "b", 4, 0, -1, "0+2");
    tableRow("backward wraps to the end", "ax bx ax", "ax", "b", 1, 0, -1, "6+2 wrapped");
    // The match ends at 2, after the caret at 0, so it is reached only by wrapping.
    tableRow(
        "backward alone in the text wraps to itself", "ax", "ax", "b", 0, 0, -1, "0+2 wrapped");
    // In a selection: nothing outside it counts, and wrapping stays inside.
    tableRow("range: forward wraps to the range's start",
             "ax ax ax ax",
             "ax",
             "",
             8,
             3,
             9,
             "3+2 wrapped");
    // The caret at 0 is before the range. The search starts at the range's start instead, and the
    // match at 3 does not count as wrapped.
    tableRow("range: a match crossing its end is none", "ax ax ax", "ax", "", 0, 3, 7, "3+2");
    // The match from 3 to 5 ends after the caret at 4. Wrapping goes to 9, the range's end, where
    // 6 to 8 is the last match that fits; the one at 9 lies outside.
    tableRow("range: backward wraps to the range's end",
             "ax ax ax ax",
             "ax",
             "b",
             4,
             3,
             9,
             "6+2 wrapped");
    // The range starts at 1, but the x at 0 still makes the ax at 1 part of a name.
    tableRow("range: whole word is judged on the whole text", "xax ax", "ax", "w", 0, 1, 6, "4+2");
}

void TestEditRules::search()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(QString, flags);
    QFETCH(int, from);
    QFETCH(int, rangeStart);
    QFETCH(int, rangeEnd);
    QFETCH(QString, match);
    const SearchRange range{rangeStart, rangeEnd};
    const TextMatch found = flags.contains(QLatin1Char('b'))
                                ? findBackward(text, needle, optionsFrom(flags), from, range)
                                : findForward(text, needle, optionsFrom(flags), from, range);
    // Compared as text, so that a failure shows position, length and wrapping together.
    QCOMPARE(shown(found), match);
}

void TestEditRules::findAllInARange()
{
    const QString text = QStringLiteral("aaaa ax AX ax");
    auto starts = [&](QStringView needle, SearchOptions options, SearchRange range) {
        QList<qsizetype> out;
        for (const TextMatch &match : findAll(text, needle, options, range))
            out << match.start;
        return out;
    };
    // No overlaps: "aa" in "aaaa" twice, not three times.
    QCOMPARE(starts(u"aa", {}, {}), (QList<qsizetype>{0, 2}));
    QCOMPARE(starts(u"ax", {}, {}), (QList<qsizetype>{5, 8, 11}));
    // The options are case sensitivity, then whole word: AX at 8 drops out here.
    QCOMPARE(starts(u"ax", {true, false}, {}), (QList<qsizetype>{5, 11}));
    // The range cuts into the ax at 5, which is left out, while the one from 11 to 13 ends exactly
    // at the range's end and counts.
    QCOMPARE(starts(u"ax", {}, {6, 13}), (QList<qsizetype>{8, 11}));
    // Each a has another letter beside it, so none is a whole word.
    QCOMPARE(starts(u"a", {false, true}, {}), QList<qsizetype>());
    QCOMPARE(starts(u"", {}, {}), QList<qsizetype>());
}

void TestEditRules::matchAtTheSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("match");
    tableRow("the selected match", "mov ax, bx", "ax", "", 4, 2, true);
    tableRow("another case", "mov AX, bx", "ax", "", 4, 2, true);
    tableRow("another case, case sensitive", "mov AX, bx", "ax", "c", 4, 2, false);
    tableRow("part of a name, whole word", "mov cax, bx", "ax", "w", 5, 2, false);
    // The selection has to be the match exactly: "ax," contains ax but is one character longer.
    tableRow("a longer selection", "mov ax, bx", "ax", "", 4, 3, false);
    tableRow("no selection", "mov ax, bx", "ax", "", 4, 0, false);
    // Start 1 and length 2 reach to 3 in a text of two characters; the answer is false rather than
    // a read past the end.
    tableRow("beyond the text", "ax", "ax", "", 1, 2, false);
}

void TestEditRules::matchAtTheSelection()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(QString, flags);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, match);
    QCOMPARE(isMatchAt(text, needle, optionsFrom(flags), start, length), match);
}

void TestEditRules::carriedIndent_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("indent");
    tableRow("tab and blanks", "\t  mov ax, bx", 12, "\t  ");
    tableRow("no indentation", "start:", 6, "");
    // Only the indentation before the caret is carried: one tab of the two.
    tableRow("caret inside the indentation", "\t\tnop", 1, "\t");
    tableRow("caret at the line's start", "\tnop", 0, "");
    tableRow("a line of blanks only", "    ", 4, "    ");
    // A column past the end acts like the line's end.
    tableRow("column beyond the line", "\tx", 9, "\t");
}

void TestEditRules::carriedIndent()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(QString, indent);
    // The :: is needed because the slot of the same name hides the function under test.
    QCOMPARE(::carriedIndent(line, column), indent);
}

void TestEditRules::unindentWidth_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("width");
    tableRow("a tab", "\t\tmov", 1);
    tableRow("eight blanks", "          mov", 8);
    tableRow("fewer blanks", "  mov", 2);
    // Three blanks and the tab after them go together as one step, 3 + 1 = 4 characters.
    tableRow("blanks ending at a tab", "   \tmov", 4);
    // Eight blanks already make a full step, so the tab is left for the next one.
    tableRow("eight blanks then a tab: the tab stays", "        \tmov", 8);
    tableRow("nothing to take", "mov", 0);
    tableRow("empty line", "", 0);
}

void TestEditRules::unindentWidth()
{
    QFETCH(QString, line);
    QFETCH(int, width);
    // The column holds an int; the cast gives both sides of the comparison the same type.
    QCOMPARE(::unindentWidth(line), qsizetype(width));
}

void TestEditRules::coveredLines_data()
{
    QTest::addColumn<int>("startLine");
    QTest::addColumn<int>("endLine");
    QTest::addColumn<int>("endColumn");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    tableRow("one line", 3, 3, 5, 3, 3);
    tableRow("two lines", 1, 2, 4, 1, 2);
    tableRow("ending at the start of the next line leaves it out", 1, 3, 0, 1, 2);
    tableRow("a whole line with its break", 4, 5, 0, 4, 4);
    tableRow("empty selection at a line's start", 2, 2, 0, 2, 2);
}

void TestEditRules::coveredLines()
{
    QFETCH(int, startLine);
    QFETCH(int, endLine);
    QFETCH(int, endColumn);
    QFETCH(int, first);
    QFETCH(int, last);
    const LineSpan span = ::coveredLines(startLine, endLine, endColumn);
    QCOMPARE(span.first, qsizetype(first));
    QCOMPARE(span.last, qsizetype(last));
}

void TestEditRules::lineNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("number");
    tableRow("a line", "12", 12);
    tableRow("blanks around", "  7 ", 7);
    tableRow("the last line", "40", 40);
    // One past the 40 that lineNumber() passes as the last line. Lines count from 1, which leaves
    // 0 free to mean that no line was given.
    tableRow("past the last line", "41", 0);
    tableRow("zero", "0", 0);
    tableRow("negative", "-3", 0);
    tableRow("a sign", "+3", 0);
    tableRow("not a number", "abc", 0);
    tableRow("empty", "", 0);
    // The digits do not fit a 32-bit int; that has to give 0, not some wrapped number.
    tableRow("too long to be a line", "99999999999999", 0);
}

void TestEditRules::lineNumber()
{
    QFETCH(QString, typed);
    QFETCH(int, number);
    QCOMPARE(lineNumberFrom(typed, 40), number);
}

// No application object is created, as the rules work on strings and numbers alone.
QTEST_APPLESS_MAIN(TestEditRules)
#include "tst_editrules.moc"
