// SPDX-License-Identifier: MIT
// The Russian explanations of the tools' messages: the table compiled in and its lookup.
#include "core/toolchain/messages/messageexplanations.h"
#include "core/toolchain/messages/toolmessages.h"
#include "fakes/testenv.h"

#include <QFile>
#include <QTest>

// Checks the explanation table from two sides: how its text is parsed, and what the built-in table
// answers to lines of tool output. The first tests compare the parser's row count with a separate
// count made here and ask each row about its own example. The data-driven tests pass a line
// through parseToolMessages() and give the single resulting message to explain(), then check the
// start of the answer or a phrase in it. The last test gives fromTable() a small table with faulty
// rows. No state is shared, so the tests can run in any order.
class TestMessageExplanations : public QObject
{
    Q_OBJECT

private slots:
    void builtInTableParses();
    void everyRowExplainsItsOwnExample();
    void lookup_data();
    void lookup();
    void explanationsSay_data();
    void explanationsSay();
    void badRowsAreReported();
};

void TestMessageExplanations::builtInTableParses()
{
    // The text is read straight from the resource, so the expected row count does not come from
    // the parser under test.
    QFile file(QStringLiteral(":/messages/explanations.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString table = QString::fromUtf8(file.readAll());
    int dataLines = 0;
    // A blank line or one whose first character is # holds no row. trimmed() also makes a line
    // with a lone carriage return count as blank, while a # after leading blanks is counted as
    // data.
    for (const QString &line : table.split(u'\n'))
        dataLines += !line.trimmed().isEmpty() && !line.startsWith(u'#');

    QStringList errors;
    const MessageExplanations parsed = MessageExplanations::fromTable(table, &errors);
    QCOMPARE(errors, QStringList());
    // Without a lower bound an empty resource would pass, because zero lines, zero errors and zero
    // rows agree with each other.
    QVERIFY(dataLines > 40);
    QCOMPARE(parsed.rows().size(), dataLines);
    QCOMPARE(MessageExplanations::builtIn().rows().size(), dataLines);
}

void TestMessageExplanations::everyRowExplainsItsOwnExample()
{
    // A general pattern placed before a specific one would take the specific one's messages.
    const MessageExplanations &table = MessageExplanations::builtIn();
    // The explanations are compared, not the rows: an earlier row may match the example too, as
    // long as it says the same. On failure the pattern tells which row was being asked.
    for (const MessageExplanations::Row &row : table.rows()) {
        QVERIFY2(table.explain(row.tool, row.example) == row.explanation, qPrintable(row.pattern));
    }
}

void TestMessageExplanations::lookup_data()
{
    QTest::addColumn<QString>("outputLine");
    QTest::addColumn<QString>("explanationStart"); // empty: no explanation

    QTest::newRow("undefined symbol") << "**Error** prog.asm(5) Undefined symbol: COUNT"
                                      << "Имя нигде не определено";
    QTest::newRow("case, blanks and a full stop do not count")
        << "**Error** prog.asm(5) undefined   SYMBOL:  count."
        << "Имя нигде не определено";
    QTest::newRow("short text") << "**Error** prog.asm(5) Illegal instruction"
                                << "Ассемблер не знает такой команды";
    // This text begins with the whole of the previous row's message but needs a different answer.
    // The next row adds a word that neither pattern covers and expects nothing, so a match on the
    // beginning alone is not enough.
    QTest::newRow("longer text of the same beginning")
        << "**Error** prog.asm(5) Illegal instruction for currently selected processor(s)"
        << "Такая команда есть, но не у выбранного процессора";
    QTest::newRow("the whole text must match") << "**Error** prog.asm(5) Illegal instruction set"
                                               << "";
    QTest::newRow("in a macro") << "**Error** prog.asm(25) PRINT(3) Undefined symbol: MSG"
                                << "Имя нигде не определено";
    QTest::newRow("in a macro in a macro")
        << "**Error** prog.asm(12) OUTER(3) INNER(2) Undefined symbol: X"
        << "Имя нигде не определено";
    // The text has the same form as the undefined COUNT above, so the row for @data has to be
    // chosen before the general one.
    QTest::newRow("an undefined @DATA: no .MODEL")
        << "**Error** prog.asm(4) Undefined symbol: @data"
        << "Не указана модель памяти";
    QTest::newRow("end of file, TASM 4")
        << "**Fatal** prog.asm(9) Unexpected end of file encountered"
        << "Файл кончился раньше";
    QTest::newRow("end of file, without END")
        << "**Fatal** prog.asm(9) Unexpected end of file (no END directive)"
        << "Файл кончился раньше";
    QTest::newRow("the other offset form") << "**Error** prog.asm(7) Expecting offset quantity"
                                           << "Здесь нужен адрес в памяти";
    // The two literals join into one line, "pass dependent--compatibility pass was done".
    QTest::newRow("pass dependent") << "*Warning* prog.asm(30) Module is pass dependent--"
                                       "compatibility pass was done"
                                    << "Результат зависит от числа проходов";
    QTest::newRow("too many errors") << "**Fatal** prog.asm(120) Too many errors found"
                                     << "Ассемблер остановился";
    QTest::newRow("a bad switch on the command line") << "**Fatal** Command line: Bad switch: /q"
                                                      << "Ассемблер не знает такого ключа";
    QTest::newRow("32-bit records") << "Fatal: 32-bit record encountered in module PROG.ASM"
                                    << "В объектном файле 32-битные записи";
    QTest::newRow("unresolved external")
        << "Error: Unresolved external 'PRINTNUMBER' referenced from module PROG.ASM"
        << "Имя объявлено EXTRN";
    QTest::newRow("no location") << "**Fatal** Command line: Can't locate file: S:\\NOFILE.ASM"
                                 << "Файл не найден";
    QTest::newRow("linker's undefined symbol")
        << "Error: Undefined symbol PRINTNUMBER in module PROG.ASM"
        << "Компоновщик не нашёл имя";
    // The line has the linker's form, without asterisks, but the text has the assembler's colon
    // after "symbol". Rows belong to a tool, so the assembler's row must not answer here.
    QTest::newRow("an assembler text from the linker is not the assembler's")
        << "Error: Undefined symbol: PRINTNUMBER"
        << "";
    QTest::newRow("no stack") << "Warning: No stack"
                              << "В программе нет сегмента стека";
    QTest::newRow("unable to open") << "Fatal: Unable to open file 'prog.obj'"
                                    << "Компоновщик не может открыть файл";
    QTest::newRow("COM file, specific")
        << "Error: Cannot generate COM file : invalid initial entry point address"
        << "В .COM-программе (ключ /t) первая команда";
    QTest::newRow("COM file, other reason") << "Error: Cannot generate COM file : anything else"
                                            << "Из этого объектного файла";
    QTest::newRow("unknown") << "**Error** prog.asm(5) Something nobody wrote down"
                             << "";
}

void TestMessageExplanations::lookup()
{
    QFETCH(QString, outputLine);
    QFETCH(QString, explanationStart);
    const QList<ToolMessage> messages = parseToolMessages({outputLine});
    // A failed QCOMPARE leaves the function, so first() is not reached on an empty list. The
    // unknown text must also parse into one message: lacking an explanation does not stop a line
    // from being a message.
    QCOMPARE(messages.size(), 1);
    const QString explanation = MessageExplanations::builtIn().explain(messages.first());
    // Any string starts with the empty string, so startsWith() would accept every explanation in
    // the rows that expect none. Those rows need the exact comparison.
    if (explanationStart.isEmpty())
        QCOMPARE(explanation, QString());
    else
        QVERIFY2(explanation.startsWith(explanationStart), qPrintable(explanation));
}

void TestMessageExplanations::explanationsSay_data()
{
    QTest::addColumn<QString>("outputLine");
    QTest::addColumn<QString>("phrase");
    tableRow("the processor directive goes after .MODEL",
             "**Error** p.asm(3) Illegal instruction for currently selected processor(s)",
             "после .MODEL");
    // One row checks one phrase, so the same message appears twice, here for the reversed
    // condition and below for JUMPS.
    tableRow("a jump too far: the opposite condition",
             "**Error** p.asm(3) Relative jump out of range by 0012h bytes",
             "Замените условие на противоположное");
    tableRow("a jump too far: JUMPS",
             "**Error** p.asm(3) Relative jump out of range by 0012h bytes",
             "Директива JUMPS");
    tableRow("on an 8086 a constant count is 1",
             "**Error** p.asm(3) Rotate count must be constant or CL",
             "На 8086 константа может быть только 1");
    tableRow("no segment register from another",
             "**Error** p.asm(3) Illegal use of segment register",
             "mov es, ds нельзя");
    tableRow("the linker's missing file is another module or a library",
             "Fatal: Unable to open file 'util.obj'",
             "библиотеку из дополнительных параметров компоновщика");
    tableRow("32-bit records: .386 after .MODEL, or /3",
             "Fatal: 32-bit record encountered in module PROG.ASM",
             "Поставьте .386 после .MODEL или компонуйте с ключом /3");
}

void TestMessageExplanations::explanationsSay()
{
    QFETCH(QString, outputLine);
    QFETCH(QString, phrase);
    const QList<ToolMessage> messages = parseToolMessages({outputLine});
    QCOMPARE(messages.size(), 1);
    const QString explanation = MessageExplanations::builtIn().explain(messages.first());
    QVERIFY2(explanation.contains(phrase), qPrintable(explanation));
}

void TestMessageExplanations::badRowsAreReported()
{
    const QString table = QStringLiteral("# comment\n"
                                         "\n"
                                         "tasm\tGood*\tGood one\tХорошо.\r\n"
                                         "tasm\tthree\tfields\n"
                                         "nasm\tX\tX\tИкс.\n"
                                         "tlink\tX\tX\t\n"
                                         "tlink\tNo stack\tNo heap\tНет стека.\n"
                                         "tlink\tNo stack\tNo stack\tНет стека.\n");
    QStringList errors;
    const MessageExplanations parsed = MessageExplanations::fromTable(table, &errors);
    QCOMPARE(errors,
             (QStringList{"line 4: 3 fields instead of 4",
                          "line 5: unknown tool \"nasm\"",
                          "line 6: an empty field",
                          "line 7: the pattern does not match its example"}));
    QCOMPARE(parsed.rows().size(), 2);
    // The star in "Good*" covers the rest of the text, and neither the letter case nor the full
    // stop prevents the match.
    QCOMPARE(parsed.explain(MessageTool::Assembler, QStringLiteral("good ONE.")),
             QStringLiteral("Хорошо."));
    QCOMPARE(parsed.explain(MessageTool::Linker, QStringLiteral("No stack")),
             QStringLiteral("Нет стека."));
}

// This main creates no application object, so tests added here cannot rely on an event loop or
// widgets.
QTEST_APPLESS_MAIN(TestMessageExplanations)
#include "tst_messageexplanations.moc"
