// SPDX-License-Identifier: MIT
// Composing the tools' command lines and the argument lists that are actually run.
#include "core/toolchain/commandline.h"
#include "core/toolchain/tooloutputdecoder.h"
#include "fakes/testenv.h"

#include <QTest>

// Checks how commands for a tool, a program and a debugger are put together, how target names
// follow from a source name, and how raw tool output becomes lines of text. A composed command has
// two forms that are compared separately: one text line, and the program with its argument list.
// The command and name checks run from tables filled by their _data slots, while the two output
// checks feed bytes to a decoder step by step.
Q_DECLARE_METATYPE(ToolSwitch)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void toolCommand_data();
    void toolCommand();
    void runCommands_data();
    void runCommands();
    void targetNames_data();
    void targetNames();
    void outputLines();
    void outputCodePages();
};

void TestCommandLine::toolCommand_data()
{
    QTest::addColumn<QString>("tool");
    // A switch is given as its ticked state, the switch text and the field value. QFETCH below has
    // to repeat this exact list type.
    QTest::addColumn<QList<ToolSwitch>>("switches");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("arguments");

    const QString tasm = QStringLiteral("/opt/tasm/TASM.EXE");
    // An unticked switch leaves no trace in either form, not even an extra blank.
    tableRow("nothing ticked",
             tasm,
             QList<ToolSwitch>{{false, "/a", ""}},
             "",
             "prog.asm",
             "/opt/tasm/TASM.EXE prog.asm",
             QStringList{"prog.asm"});
    // Switch and field form one argument with no blank between them: /d and DEBUG give /dDEBUG.
    tableRow("field glued to its switch",
             tasm,
             QList<ToolSwitch>({{true, "/d", "DEBUG"}, {true, "/m", "5"}}),
             "",
             "prog.asm",
             "/opt/tasm/TASM.EXE /dDEBUG /m5 prog.asm",
             QStringList{"/dDEBUG", "/m5", "prog.asm"});
    tableRow("empty field",
             tasm,
             QList<ToolSwitch>({{true, "/d", ""}}),
             "",
             "",
             "/opt/tasm/TASM.EXE /d",
             QStringList{"/d"});
    // The extra text goes into the command line as typed, quotes included, but is split for the
    // list, where the quotes only hold "/iC:/my inc" together and then drop out. The file is never
    // split: its blank stays inside a single argument, and the text shows it without quotes.
    tableRow("extra split, file whole",
             tasm,
             QList<ToolSwitch>({{true, "/zi", ""}}),
             "/w2 \"/iC:/my inc\"",
             "/src/my prog.asm",
             "/opt/tasm/TASM.EXE /zi /w2 \"/iC:/my inc\" /src/my prog.asm",
             QStringList{"/zi", "/w2", "/iC:/my inc", "/src/my prog.asm"});
    // Five blanks stand before the file: the three typed and one separator on each side. In the
    // list they yield no argument at all.
    tableRow("extra of blanks is kept in the text",
             tasm,
             QList<ToolSwitch>{},
             "   ",
             "p.asm",
             "/opt/tasm/TASM.EXE     p.asm",
             QStringList{"p.asm"});
    // An empty part brings no separator, so the text ends right after the tool.
    tableRow("no file", tasm, QList<ToolSwitch>{}, "", "", "/opt/tasm/TASM.EXE", QStringList{});
    // The path is not trimmed: its own blank plus the separator give two, and the program stays a
    // single blank.
    tableRow(
        "path of blanks", " ", QList<ToolSwitch>{}, "", "p.asm", "  p.asm", QStringList{"p.asm"});
}

void TestCommandLine::toolCommand()
{
    QFETCH(QString, tool);
    QFETCH(QList<ToolSwitch>, switches);
    QFETCH(QString, extra);
    QFETCH(QString, file);
    QFETCH(QString, commandLine);
    QFETCH(QStringList, arguments);
    const ToolCommand c = composeToolCommand(tool, switches, extra, file);
    QCOMPARE(c.commandLine, commandLine);
    // The program is the tool path unchanged, also when it holds nothing but blanks.
    QCOMPARE(c.program, tool);
    QCOMPARE(c.arguments, arguments);
}

void TestCommandLine::runCommands_data()
{
    QTest::addColumn<bool>("debugger");
    QTest::addColumn<QString>("debuggerPath");
    QTest::addColumn<QString>("debuggerParams");
    QTest::addColumn<QString>("programParams");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    tableRow("program", false, "", "", "", "prog.exe", "prog.exe", QStringList{});
    tableRow("program with params",
             false,
             "",
             "",
             "a b",
             "prog.exe a b",
             "prog.exe",
             QStringList{"a", "b"});
    tableRow("debugger",
             true,
             "/opt/td/TD.EXE",
             "",
             "",
             "/opt/td/TD.EXE prog.exe",
             "/opt/td/TD.EXE",
             QStringList{"prog.exe"});
    // The order matters: what stands before the program name is for the debugger, what follows it
    // is for the program being debugged.
    tableRow("debugger with both",
             true,
             "/opt/td/TD.EXE",
             "-x",
             "a b",
             "/opt/td/TD.EXE -x prog.exe a b",
             "/opt/td/TD.EXE",
             QStringList{"-x", "prog.exe", "a", "b"});
    // An empty path still gets its separator, so the text starts with a blank, and the program
    // stays empty with nothing put in its place.
    tableRow("no debugger path", true, "", "", "", " prog.exe", "", QStringList{"prog.exe"});
}

void TestCommandLine::runCommands()
{
    QFETCH(bool, debugger);
    QFETCH(QString, debuggerPath);
    QFETCH(QString, debuggerParams);
    QFETCH(QString, programParams);
    QFETCH(QString, commandLine);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    // The flag picks the function; rows without a debugger leave the two debugger columns empty,
    // as they are not passed on.
    const ToolCommand c
        = debugger ? composeDebuggerCommand(
              debuggerPath, debuggerParams, QStringLiteral("prog.exe"), programParams)
                   : composeProgramCommand(QStringLiteral("prog.exe"), programParams);
    QCOMPARE(c.commandLine, commandLine);
    QCOMPARE(c.program, program);
    QCOMPARE(c.arguments, arguments);
}

void TestCommandLine::targetNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("obj");
    QTest::addColumn<QString>("exe");
    tableRow("asm", "prog.asm", "prog.obj", "prog.exe");
    tableRow("short extension", "prog.s", "prog.obj", "prog.exe");
    tableRow("no extension", "prog", "prog.obj", "prog.exe");
    // Only the part after the last dot is replaced, so my.prog survives; a name without a dot gets
    // the extension appended.
    tableRow("two dots", "my.prog.asm", "my.prog.obj", "my.prog.exe");
    tableRow("short name", "a", "a.obj", "a.exe");
}

void TestCommandLine::targetNames()
{
    QFETCH(QString, source);
    QFETCH(QString, obj);
    QFETCH(QString, exe);
    QCOMPARE(targetFileName(source, QStringLiteral("obj")), obj);
    // The executable name is derived from the object name, not from the source, so both steps of
    // the chain are covered.
    QCOMPARE(targetFileName(obj, QStringLiteral("exe")), exe);
}

void TestCommandLine::outputLines()
{
    // One decoder serves all the steps below, and each depends on what the earlier ones left in
    // it.
    ToolOutputDecoder d;
    // Only finished lines come out, without CR or LF; "sec" is held until the next chunk completes
    // it to "second".
    QCOMPARE(d.feed("first\r\nsec"), QStringList{"first"});
    QCOMPARE(d.feed("ond\nthird"), QStringList{"second"});
    // An empty chunk yields no line and leaves the held "third" alone.
    QCOMPARE(d.feed(""), QStringList{});
    // Flushing hands over the unfinished last line and empties the buffer, so a second flush gives
    // an empty string.
    QCOMPARE(d.flush(), QStringLiteral("third"));
    QCOMPARE(d.flush(), QString());
}

void TestCommandLine::outputCodePages()
{
    // "Ошибка" from a DOS tool (code page 866) and from a UTF-8 one.
    QCOMPARE(ToolOutputDecoder::decodeLine("\x8e\xe8\xa8\xa1\xaa\xa0"), QStringLiteral("Ошибка"));
    QCOMPARE(ToolOutputDecoder::decodeLine("\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0"),
             QStringLiteral("Ошибка"));
    // ASCII bytes read the same in UTF-8 and in code page 866.
    QCOMPARE(ToolOutputDecoder::decodeLine("plain"), QStringLiteral("plain"));

    // A Windows program writes the ANSI code page: "программа.asm" in 1251; UTF-8 stays UTF-8.
    ToolOutputDecoder windows("windows-1251");
    // The encoding is settled line by line: one chunk holds a 1251 line and a UTF-8 line. UTF-8
    // has to be preferred where the bytes are valid, since 1251 would turn them into other letters
    // without failing.
    QCOMPARE(windows.feed("\xef\xf0\xee\xe3\xf0\xe0\xec\xec\xe0.asm(2)\r\n"
                          "\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0\n"),
             QStringList({"программа.asm(2)", "Ошибка"}));
    // An empty code page name brings back the reading as 866, on a decoder already in use.
    windows.setCodePage({});
    QCOMPARE(windows.feed("\x8e\xe8\xa8\xa1\xaa\xa0\n"), QStringList{"Ошибка"});
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
