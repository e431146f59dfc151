// SPDX-License-Identifier: MIT
// The Russian explanations of the tools' messages: the table compiled in and its lookup.
#include "core/toolchain/messageexplanations.h"
#include "core/toolchain/toolmessages.h"

#include <QFile>
#include <QTest>

class TestMessageExplanations : public QObject
{
    Q_OBJECT

private slots:
    void builtInTableParses();
    void everyRowExplainsItsOwnExample();
    void lookup_data();
    void lookup();
    void badRowsAreReported();
};

void TestMessageExplanations::builtInTableParses()
{
    QFile file(QStringLiteral(":/messages/explanations.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString table = QString::fromUtf8(file.readAll());
    int dataLines = 0;
    for (const QString &line : table.split(u'\n'))
        dataLines += !line.trimmed().isEmpty() && !line.startsWith(u'#');

    QStringList errors;
    const MessageExplanations parsed = MessageExplanations::fromTable(table, &errors);
    QCOMPARE(errors, QStringList());
    QVERIFY(dataLines > 40);
    QCOMPARE(parsed.rows().size(), dataLines);
    QCOMPARE(MessageExplanations::builtIn().rows().size(), dataLines);
}

void TestMessageExplanations::everyRowExplainsItsOwnExample()
{
    // A general pattern placed before a specific one would take the specific one's messages.
    const MessageExplanations &table = MessageExplanations::builtIn();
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
    QTest::newRow("longer text of the same beginning")
        << "**Error** prog.asm(5) Illegal instruction for currently selected processor(s)"
        << "Такая команда есть, но не у выбранного процессора";
    QTest::newRow("the whole text must match") << "**Error** prog.asm(5) Illegal instruction set"
                                               << "";
    QTest::newRow("in a macro") << "**Error** prog.asm(25) PRINT(3) Undefined symbol: MSG"
                                << "Имя нигде не определено";
    QTest::newRow("no location") << "**Fatal** Command line: Can't locate file: S:\\NOFILE.ASM"
                                 << "Файл не найден";
    QTest::newRow("linker's undefined symbol")
        << "Error: Undefined symbol PRINTNUMBER in module PROG.ASM"
        << "Компоновщик не нашёл имя";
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
    QCOMPARE(messages.size(), 1);
    const QString explanation = MessageExplanations::builtIn().explain(messages.first());
    if (explanationStart.isEmpty())
        QCOMPARE(explanation, QString());
    else
        QVERIFY2(explanation.startsWith(explanationStart), qPrintable(explanation));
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
    QCOMPARE(parsed.explain(MessageTool::Assembler, QStringLiteral("good ONE.")),
             QStringLiteral("Хорошо."));
    QCOMPARE(parsed.explain(MessageTool::Linker, QStringLiteral("No stack")),
             QStringLiteral("Нет стека."));
}

QTEST_APPLESS_MAIN(TestMessageExplanations)
#include "tst_messageexplanations.moc"
