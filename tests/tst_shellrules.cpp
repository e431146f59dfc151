// SPDX-License-Identifier: MIT
// The rules of the shell and the page model that need no widget.
#include "core/editor/pagerules.h"
#include "core/platform/paths.h"
#include "core/platform/zelmarerror.h"
#include "core/shell/shellrules.h"
#include "fakes/testenv.h"

#include <QTest>

// Checks free functions that work on plain values: the clock text, the layout rectangles for a
// width and height, the file named on the command line, the parts of a path, page captions and the
// closing full stop of a message. Where a test has a slot ending in _data, that slot fills a table
// and Qt Test then runs the test once per row, fetching the columns by name. A column's name and
// type must therefore agree between the two slots.
class TestShellRules : public QObject
{
    Q_OBJECT

private slots:
    void clock_data();
    void clock();
    void resizeTable_data();
    void resizeTable();
    void commandLineParameter_data();
    void commandLineParameter();
    void names_data();
    void names();
    void defaultCaptions();
    void fullStop_data();
    void fullStop();
};

// Single digits must be padded with a zero, and hours run from 00 to 23, so midnight is 00:00:00.
void TestShellRules::clock_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("morning") << QTime(9, 5, 3) << "09:05:03";
    QTest::newRow("midnight") << QTime(0, 0, 0) << "00:00:00";
    QTest::newRow("last second") << QTime(23, 59, 59) << "23:59:59";
    QTest::newRow("ten") << QTime(10, 10, 10) << "10:10:10";
}

void TestShellRules::clock()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(clockText(time), text);
}

void TestShellRules::resizeTable_data()
{
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<QList<QRect>>("expected"); // memo, page control, panels 1-3, buttons 3-4
    // With W = 465 and H = 358 the memo is W - 15 by H - 99 and the page control W - 8 by H - 46.
    // The third panel starts at W - 103 = 362, and the buttons at W/2 - 105 = 127 and W/2 + 8 =
    // 240. In the row below, 801/2 gives 400, hence 295 and 408.
    QTest::newRow("minimum") << 465 << 358
                             << QList<QRect>{{0, 0, 450, 259},
                                             {0, 0, 457, 312},
                                             {3, 287, 54, 19},
                                             {58, 287, 54, 19},
                                             {362, 287, 91, 19},
                                             {127, 286, 105, 21},
                                             {240, 286, 105, 21}};
    // An odd width shows the integer division of W/2.
    QTest::newRow("larger") << 801 << 600
                            << QList<QRect>{{0, 0, 786, 501},
                                            {0, 0, 793, 554},
                                            {3, 529, 54, 19},
                                            {58, 529, 54, 19},
                                            {698, 529, 91, 19},
                                            {295, 528, 105, 21},
                                            {408, 528, 105, 21}};
}

void TestShellRules::resizeTable()
{
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(QList<QRect>, expected);
    const MainLayout l = mainLayout(W, H);
    // The rectangles are compared by position, so this order must match the one in the expected
    // column.
    const QList<QRect> got{
        l.memo, l.pageControl, l.panel1, l.panel2, l.panel3, l.bitBtn3, l.bitBtn4};
    QCOMPARE(got, expected);
}

void TestShellRules::commandLineParameter_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("param");
    // The blank in the program's own path must not be taken for the start of a parameter.
    tableRow("none", QStringList{"/opt/my tools/zelmar"}, "");
    tableRow("empty", QStringList{"zelmar", ""}, "");
    tableRow("blanks kept whole", QStringList{"zelmar", "/src/my prog.asm"}, "/src/my prog.asm");
    tableRow("last of several", QStringList{"zelmar", "a.asm", "b.asm"}, "b.asm");
    tableRow("quotes kept", QStringList{"zelmar", "\"x.asm\""}, "\"x.asm\"");
    // An empty list has no program name to skip and must give an empty result too.
    tableRow("no program name", QStringList{}, "");
}

void TestShellRules::commandLineParameter()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, param);
    QCOMPARE(paramFileName(arguments), param);
}

void TestShellRules::names_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("bare");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("caption");
    tableRow("upper latin", "/src/Test.ASM", "Test.ASM", "/src/", "test.asm");
    // Lowercasing reaches Latin letters alone: .ASM becomes .asm while ПРОГ stays as it is.
    tableRow("cyrillic keeps case",
             "/home/u/ПРОГ Один.ASM",
             "ПРОГ Один.ASM",
             "/home/u/",
             "ПРОГ Один.asm");
    tableRow("no folder", "PROG", "PROG", "", "prog");
    tableRow("folder only", "/src/", "", "/src/", "");
    tableRow("root file", "/a.asm", "a.asm", "/", "a.asm");
}

void TestShellRules::names()
{
    QFETCH(QString, fileName);
    QFETCH(QString, bare);
    QFETCH(QString, folder);
    QFETCH(QString, caption);
    QCOMPARE(bareName(fileName), bare);
    QCOMPARE(folderPart(fileName), folder);
    QCOMPARE(pageCaptionFor(fileName), caption);
    // Folder and bare name must join up to the exact input, so the slash belongs to the folder and
    // is neither lost nor doubled.
    QCOMPARE(folderPart(fileName) + bareName(fileName), fileName);
}

void TestShellRules::defaultCaptions()
{
    QCOMPARE(defaultPageCaption(1), QStringLiteral("Новый_1"));
    QCOMPARE(defaultPageCaption(12), QStringLiteral("Новый_12"));
}

void TestShellRules::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The dot inside zelmar.ini does not count; what matters is how the message ends.
    tableRow("added", "Unable to write to /x/zelmar.ini", "Unable to write to /x/zelmar.ini.");
    tableRow("kept", "Готово.", "Готово.");
    tableRow("empty", "", "");
}

void TestShellRules::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
}

QTEST_APPLESS_MAIN(TestShellRules)
#include "tst_shellrules.moc"
