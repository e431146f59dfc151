// SPDX-License-Identifier: MIT
// Reading the assembler's and the linker's messages from their output, and the run's outcome.
#include "core/toolchain/runoutcome.h"
#include "core/toolchain/toolmessages.h"
#include "core/toolchain/tooloutputdecoder.h"
#include "fakes/testenv.h"

#include <QStringEncoder>
#include <QTest>

namespace {

/// One message as "kind|tool|file|line|macro|macroLine|module|text".
QString describe(const ToolMessage &m)
{
    const QString kind = m.kind == MessageKind::Error   ? QStringLiteral("E")
                         : m.kind == MessageKind::Fatal ? QStringLiteral("F")
                                                        : QStringLiteral("W");
    const QString tool
        = m.tool == MessageTool::Assembler ? QStringLiteral("asm") : QStringLiteral("link");
    return QStringList{kind,
                       tool,
                       m.file,
                       QString::number(m.line),
                       m.macro,
                       QString::number(m.macroLine),
                       m.module,
                       m.text}
        .join(u'|');
}

QString fromDos(const QString &text)
{
    QStringEncoder dos("IBM866");
    return ToolOutputDecoder::decodeLine(dos.encode(text));
}

} // namespace

class TestToolMessages : public QObject
{
    Q_OBJECT

private slots:
    void oneLine_data();
    void oneLine();
    void sourceEcho();
    void countsOfRuns_data();
    void countsOfRuns();
    void keepsAtMostItsLimit();
    void outcome_data();
    void outcome();
};

void TestToolMessages::oneLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message"); // empty: the line is no message

    QTest::newRow("error") << "**Error** prog.asm(12) Undefined symbol: COUNT"
                           << "E|asm|prog.asm|12||0||Undefined symbol: COUNT";
    QTest::newRow("warning") << "**Warning** prog.asm(7) Argument needs type override"
                             << "W|asm|prog.asm|7||0||Argument needs type override";
    QTest::newRow("warning with single stars")
        << "*Warning* S:\\WARN.ASM(7) Reserved word used as symbol: LENGTH"
        << "W|asm|S:\\WARN.ASM|7||0||Reserved word used as symbol: LENGTH";
    QTest::newRow("fatal") << "**Fatal** clear.ASM(6) Unexpected end of file encountered"
                           << "F|asm|clear.ASM|6||0||Unexpected end of file encountered";
    QTest::newRow("macro line") << "**Error** prog.asm(25) PRINT(3) Undefined symbol: MSG"
                                << "E|asm|prog.asm|25|PRINT|3||Undefined symbol: MSG";
    QTest::newRow("name with blanks") << "**Error** my prog.asm(12) Illegal instruction"
                                      << "E|asm|my prog.asm|12||0||Illegal instruction";
    QTest::newRow("group inside the name") << "**Error** a(1).asm(3) Illegal instruction"
                                           << "E|asm|a(1).asm|3||0||Illegal instruction";
    QTest::newRow("group and blank inside the name")
        << "**Error** lab(1) v2.asm(8) Extra characters on line"
        << "E|asm|lab(1) v2.asm|8||0||Extra characters on line";
    QTest::newRow("name with blanks, then a macro")
        << "**Error** my prog.asm(12) SHOW(2) Illegal immediate"
        << "E|asm|my prog.asm|12|SHOW|2||Illegal immediate";
    QTest::newRow("include file without extension") << "**Error** DEFS(4) Illegal instruction"
                                                    << "E|asm|DEFS|4||0||Illegal instruction";
    QTest::newRow("include without extension, then a macro")
        << "**Error** DEFS(4) SHOW(2) Illegal instruction"
        << "E|asm|DEFS|4|SHOW|2||Illegal instruction";
    QTest::newRow("DOS path") << "**Error** INC\\DEFS.INC(40) Value out of range"
                              << "E|asm|INC\\DEFS.INC|40||0||Value out of range";
    QTest::newRow("letter case and blanks") << "  **ERROR**   PROG.ASM(5)   Extra characters"
                                            << "E|asm|PROG.ASM|5||0||Extra characters";
    QTest::newRow("CR LF") << "**Error** prog.asm(5) Illegal instruction\r\n"
                           << "E|asm|prog.asm|5||0||Illegal instruction";
    QTest::newRow("CP866 name") << fromDos("**Error** ПРИМЕР.ASM(3) Illegal instruction")
                                << "E|asm|ПРИМЕР.ASM|3||0||Illegal instruction";
    QTest::newRow("no location") << "**Fatal** Command line: Can't locate file: S:\\NOFILE.ASM"
                                 << "F|asm||0||0||Command line: Can't locate file: S:\\NOFILE.ASM";
    QTest::newRow("no location, error") << "**Error** Can't locate file: defs.inc"
                                        << "E|asm||0||0||Can't locate file: defs.inc";
    QTest::newRow("line 0 is no location") << "**Error** prog.asm(0) Illegal instruction"
                                           << "E|asm||0||0||prog.asm(0) Illegal instruction";

    QTest::newRow("linker error with module")
        << "Error: Undefined symbol PRINTNUMBER in module S:\\EXTERN.ASM"
        << "E|link||0||0|S:\\EXTERN.ASM|Undefined symbol PRINTNUMBER in module S:\\EXTERN.ASM";
    QTest::newRow("linker duplicate: the module found last")
        << "Error: HELPER defined in module A.ASM is duplicated in module B.ASM"
        << "E|link||0||0|B.ASM|HELPER defined in module A.ASM is duplicated in module B.ASM";
    QTest::newRow("linker warning, CR") << "Warning: No stack\r"
                                        << "W|link||0||0||No stack";
    QTest::newRow("linker fatal") << "Fatal: Unable to open file 'test.obj'"
                                  << "F|link||0||0||Unable to open file 'test.obj'";
    QTest::newRow("linker, lower case") << "warning: No stack"
                                        << "W|link||0||0||No stack";

    QTest::newRow("summary: error count") << "Error messages:    4"
                                          << "";
    QTest::newRow("summary: warning count") << "Warning messages:  None"
                                            << "";
    QTest::newRow("summary: passes") << "Passes:            1"
                                     << "";
    QTest::newRow("summary: memory") << "Remaining memory:  468k"
                                     << "";
    QTest::newRow("summary: file") << "Assembling file:   prog.asm"
                                   << "";
    QTest::newRow("banner")
        << "Turbo Assembler  Version 4.1  Copyright (c) 1988, 1996 Borland International"
        << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("linker form indented") << "  Error: something"
                                          << "";
    QTest::newRow("linker word alone") << "Error:"
                                       << "";
    QTest::newRow("not a kind") << "Errors: 3"
                                << "";
    QTest::newRow("stars around no kind") << "**Errors** prog.asm(1) x"
                                          << "";
    QTest::newRow("stars glued to the text") << "**Error**prog.asm(1) x"
                                             << "";
    QTest::newRow("other text") << "Illegal command: test."
                                << "";
}

void TestToolMessages::oneLine()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    ToolMessageParser parser;
    const ToolMessageParser::LineRole role = parser.addLine(line);
    if (message.isEmpty()) {
        QVERIFY(parser.messages().isEmpty());
        QVERIFY(role != ToolMessageParser::LineRole::Message);
        return;
    }
    QCOMPARE(role, ToolMessageParser::LineRole::Message);
    QCOMPARE(parser.messages().size(), 1);
    QCOMPARE(describe(parser.messages().first()), message);
}

void TestToolMessages::sourceEcho()
{
    using Role = ToolMessageParser::LineRole;
    ToolMessageParser parser;
    const QStringList lines{
        "Assembling file:   prog.asm",
        "**Error** prog.asm(3) Illegal instruction",
        "        movv ax, bx\r",
        "**Error** prog.asm(9) Undefined symbol: DONE",
        "Error:  jmp done", // a source line with a label, not a linker message
        "extra line",       // only one line is echoed
        "**Fatal** Command line: Too many errors found",
        "after an unlocated message",
        "**Warning** prog.asm(20) Argument needs type override",
        "",
        "after a blank line",
        "**Error** prog.asm(21) Illegal instruction",
        "Error messages:    3",
    };
    QList<Role> roles;
    for (const QString &line : lines)
        roles << parser.addLine(line);
    QCOMPARE(roles,
             (QList<Role>{Role::Summary,
                          Role::Message,
                          Role::SourceEcho,
                          Role::Message,
                          Role::SourceEcho,
                          Role::Other,
                          Role::Message,
                          Role::Other,
                          Role::Message,
                          Role::Other,
                          Role::Other,
                          Role::Message,
                          Role::Summary}));

    const QList<ToolMessage> &m = parser.messages();
    QCOMPARE(m.size(), 5);
    QCOMPARE(m.at(0).sourceLine, QStringLiteral("        movv ax, bx"));
    QCOMPARE(m.at(1).sourceLine, QStringLiteral("Error:  jmp done"));
    QCOMPARE(m.at(2).sourceLine, QString());
    QCOMPARE(m.at(3).sourceLine, QString());
    QCOMPARE(m.at(4).sourceLine, QString());
    QCOMPARE(m.at(1).outputLine, 3);
    QCOMPARE(m.at(4).outputLine, 11);
}

void TestToolMessages::countsOfRuns_data()
{
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");

    QTest::newRow("assembler: errors and a fatal count as errors") << QStringList{
        "Turbo Assembler  Version 4.1  Copyright (c) 1988, 1996 Borland International",
        "",
        "Assembling file:   clear.ASM",
        "**Error** clear.ASM(2) Code or data emission to undeclared segment",
        "**Error** clear.ASM(3) Code or data emission to undeclared segment",
        "*Warning* clear.ASM(4) Argument needs type override",
        "**Fatal** clear.ASM(6) Unexpected end of file encountered",
        "Error messages:    3",
        "Warning messages:  1",
        "Passes:            1",
        "Remaining memory:  369k"} << 3 << 1;
    QTest::newRow("the summary counts a message of an unknown form")
        << QStringList{"Assembling file:   p.asm",
                       "##Error## p.asm(2) something new",
                       "Error messages:    1",
                       "Warning messages:  2"}
        << 1 << 2;
    QTest::newRow("clean assembly") << QStringList{"Assembling file:   p.asm",
                                                   "Error messages:    None",
                                                   "Warning messages:  None",
                                                   "Passes:            1"}
                                    << 0 << 0;
    QTest::newRow("linker error after which an .EXE may still exist") << QStringList{
        "Turbo Link  Version 7.1.30.1. Copyright (c) 1987, 1996 Borland International",
        "Error: Undefined symbol PRINTNUMBER in module PROG.ASM",
        "Warning: No stack"} << 1 << 1;
}

void TestToolMessages::countsOfRuns()
{
    QFETCH(QStringList, output);
    QFETCH(int, errors);
    QFETCH(int, warnings);
    ToolMessageParser parser;
    parser.addLines(output);
    QCOMPARE(parser.counts().errors, errors);
    QCOMPARE(parser.counts().warnings, warnings);
    parser.clear();
    QVERIFY(parser.messages().isEmpty());
    QCOMPARE(parser.counts().errors, 0);
}

void TestToolMessages::keepsAtMostItsLimit()
{
    using Role = ToolMessageParser::LineRole;
    ToolMessageParser parser(2);
    const QStringList lines{
        "**Error** p.asm(1) Illegal instruction",
        "**Error** p.asm(2) Illegal instruction",
        "**Error** p.asm(3) Illegal instruction",
        "  movv ax, bx", // the echo of a message that is not kept
        "Warning: No stack",
    };
    for (int round = 0; round < 2; ++round) {
        QList<Role> roles;
        for (const QString &line : lines)
            roles << parser.addLine(line);
        QCOMPARE(
            roles,
            (QList<Role>{
                Role::Message, Role::Message, Role::Message, Role::SourceEcho, Role::Message}));
        QCOMPARE(parser.messages().size(), 2);
        QCOMPARE(parser.messages().last().line, 2);
        QCOMPARE(parser.messages().last().sourceLine, QString());
        QCOMPARE(parser.counts().errors, 3);
        QCOMPARE(parser.counts().warnings, 1);
        parser.clear(); // the limit stays
    }
}

void TestToolMessages::outcome_data()
{
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QString>("end"); // "exit", "no start", "stop" or "crash"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("codeKnown");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("text");

    tableRow("clean", 0, 0, "exit", 0, true, true, "Успешно");
    tableRow("warnings only", 0, 2, "exit", 0, true, true, "Ошибок: 0, предупреждений: 2");
    tableRow(
        "errors with exit code 0", 1, 0, "exit", 0, true, false, "Ошибок: 1, предупреждений: 0");
    tableRow(
        "errors and a failing code", 3, 1, "exit", 1, true, false, "Ошибок: 3, предупреждений: 1");
    tableRow("failing code, no message", 0, 0, "exit", 2, true, false, "Ошибка: код завершения 2");
    tableRow("failing code, warnings",
             0,
             1,
             "exit",
             1,
             true,
             false,
             "Ошибка: код завершения 1, предупреждений: 1");
    tableRow("code not learnt", 0, 0, "exit", 0, false, false, "Ошибка: код завершения неизвестен");
    tableRow("code not learnt, warnings",
             0,
             1,
             "exit",
             0,
             false,
             false,
             "Ошибка: код завершения неизвестен, предупреждений: 1");
    tableRow(
        "code not learnt, errors", 2, 0, "exit", 0, false, false, "Ошибок: 2, предупреждений: 0");
    tableRow("not started", 0, 0, "no start", 0, true, false, "Не удалось запустить");
    tableRow("stopped", 0, 0, "stop", 9, true, false, "Прервано");
    tableRow("stopped after messages",
             1,
             0,
             "stop",
             9,
             true,
             false,
             "Прервано. Ошибок: 1, предупреждений: 0");
    tableRow("crashed", 0, 0, "crash", 11, true, false, "Аварийное завершение");
    tableRow("crashed after messages",
             0,
             1,
             "crash",
             11,
             true,
             false,
             "Аварийное завершение. Ошибок: 0, предупреждений: 1");
}

void TestToolMessages::outcome()
{
    QFETCH(int, errors);
    QFETCH(int, warnings);
    QFETCH(QString, end);
    QFETCH(int, exitCode);
    QFETCH(bool, codeKnown);
    QFETCH(bool, success);
    QFETCH(QString, text);
    ToolExit exit;
    exit.started = end != QLatin1String("no start");
    exit.stopped = end == QLatin1String("stop");
    exit.crashed = end == QLatin1String("crash");
    exit.exitCode = exitCode;
    exit.exitCodeKnown = codeKnown;
    const RunOutcome outcome = runOutcome({errors, warnings}, exit);
    QCOMPARE(outcome.text, text);
    QCOMPARE(outcome.success, success);
}

QTEST_APPLESS_MAIN(TestToolMessages)
#include "tst_toolmessages.moc"
