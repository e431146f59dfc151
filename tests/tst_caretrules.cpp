// SPDX-License-Identifier: MIT
// The caret position the panels show and the name the open-file-under-caret command takes.
#include "core/editor/caretrules.h"
#include "fakes/testenv.h"

#include <QTest>

// Checks the caret rules as functions of plain text and numbers, with no editor widget involved:
// column and line of a caret, a line's text by index, and the name around a column. Qt Test runs a
// slot ending in _data first to fill a table, then calls the slot it is named after once per row,
// where QFETCH reads the columns by name.
class TestCaretRules : public QObject
{
    Q_OBJECT

private slots:
    void caretPos_data();
    void caretPos();
    void lines();
    void nameUnderCaret_data();
    void nameUnderCaret();
};

void TestCaretRules::caretPos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");

    QString tenLines;
    // Nine lines of seven characters, break included, put the start of the tenth at offset 63, so
    // position 67 is column 4.
    for (int i = 1; i <= 9; ++i)
        tenLines += QStringLiteral("line %1\n").arg(i);
    tenLines += QStringLiteral("mov ax, bx");

    QTest::newRow("start of an empty text") << "" << 0 << 0 << 0 << 0;
    QTest::newRow("end of one line") << "abc" << 3 << 3 << 3 << 0;
    QTest::newRow("a tab is one character") << "\tx" << 1 << 1 << 1 << 0;
    QTest::newRow("fourth character of the tenth line") << tenLines << 67 << 67 << 4 << 9;
    QTest::newRow("start of a line after a break") << "ab\n" << 3 << 3 << 0 << 1;
    // The end is the larger of position and anchor: 6, two past the line start at 4.
    QTest::newRow("selection to the right: its end") << "abc\ndef" << 6 << 1 << 2 << 1;
    QTest::newRow("selection to the left in one line: its end") << "abcdef" << 1 << 5 << 5 << 0;
    // The caret stands at the start, on the first line: counted from there to the end, with
    // the line break as CR LF.
    QTest::newRow("selection to the left over two lines") << "abc\ndef" << 1 << 6 << 7 << 1;
    // The end is at offset 6 and each of the two breaks crossed adds one for its CR, which makes
    // 8; Y is the line of the end.
    QTest::newRow("selection to the left over three lines") << "ab\n\nxyz" << 2 << 6 << 8 << 2;
    // 99 is cut to the text length 5, and the last line starts at 3, hence column 2.
    QTest::newRow("positions beyond the text are its end") << "ab\ncd" << 99 << 99 << 2 << 1;
}

void TestCaretRules::caretPos()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, anchor);
    QFETCH(int, X);
    QFETCH(int, Y);
    const CaretPos pos = caretPosIn(text, position, anchor);
    // QCOMPARE needs the same type on both sides, while QFETCH must name the column's own type,
    // int.
    QCOMPARE(pos.X, qsizetype(X));
    QCOMPARE(pos.Y, qsizetype(Y));
}

void TestCaretRules::lines()
{
    const QString text = QStringLiteral("a\n\nlast\n");
    QCOMPARE(lineOf(text, 0), QStringLiteral("a"));
    QCOMPARE(lineOf(text, 1), QString());
    QCOMPARE(lineOf(text, 2), QStringLiteral("last"));
    // The final break opens one more, empty line; index 4 is past it and gives an empty string
    // too.
    QCOMPARE(lineOf(text, 3), QString());
    QCOMPARE(lineOf(text, 4), QString());
    QCOMPARE(lineOf(QStringLiteral("one"), 0), QStringLiteral("one"));
}

void TestCaretRules::nameUnderCaret_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("X");
    QTest::addColumn<QString>("name");

    const QString include = QStringLiteral("include macros.inc");
    tableRow("just after the blank", include, 8, "macros.inc");
    tableRow("inside the name", include, 12, "macros.inc");
    tableRow("end of the line", include, 18, "macros.inc");
    // With no blank left of the caret there is no name, even though the caret touches a word.
    tableRow("inside the first word", include, 3, "");
    tableRow("start of the line", include, 0, "");
    tableRow("beyond the end of the line", include, 19, "");
    tableRow("the rest of the line is taken",
             "include macros.inc ; helpers",
             12,
             "macros.inc ; helpers");
    tableRow("a name alone on its line", "macros.inc", 5, "");
    tableRow("a name alone, caret at its end", "macros.inc", 10, "");
    tableRow("a tab does not delimit", "include\tmacros.inc", 12, "");
    // The nearest blank to the left decides: from column 10 that is index 5, inside the quotes, so
    // the name starts at 6.
    tableRow("quotes and commas are part of it", "db 'a b.inc',", 10, "b.inc',");
    tableRow("caret right of a space", "  mov ax, bx", 2, "mov ax, bx");
    tableRow("a blank at the end gives nothing", "include ", 8, "");
    tableRow("nothing trimmed", "include  lib.inc  ", 9, "lib.inc  ");
    tableRow("cyrillic", "include Макросы.inc", 10, "Макросы.inc");
    tableRow("folder part kept", "include ../Lib/IO.INC", 12, "../Lib/IO.INC");
}

void TestCaretRules::nameUnderCaret()
{
    QFETCH(QString, line);
    QFETCH(int, X);
    QFETCH(QString, name);
    // The slot hides the free function of the same name, so the call needs the global scope.
    QCOMPARE(::nameUnderCaret(line, X), name);
}

QTEST_APPLESS_MAIN(TestCaretRules)
#include "tst_caretrules.moc"
