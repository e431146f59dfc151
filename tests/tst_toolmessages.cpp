// SPDX-License-Identifier: MIT
// Reading the assembler's and the linker's messages from their output, and the run's outcome.
#include "core/toolchain/messages/runmessages.h"
#include "core/toolchain/messages/runoutcome.h"
#include "core/toolchain/messages/toolmessages.h"
#include "core/toolchain/tooloutputdecoder.h"
#include "fakes/testenv.h"

#include <QHash>
#include <QStringEncoder>
#include <QTest>

namespace {

/// One message as "kind|tool|file|line|macros|module|text".
QString describe(const ToolMessage &m)
{
    // An unexpected kind would come out as "W", since just Error and Fatal are tested for.
    const QString kind = m.kind == MessageKind::Error   ? QStringLiteral("E")
                         : m.kind == MessageKind::Fatal ? QStringLiteral("F")
                                                        : QStringLiteral("W");
    const QString tool
        = m.tool == MessageTool::Assembler ? QStringLiteral("asm") : QStringLiteral("link");
    return QStringList{kind, tool, m.file, QString::number(m.line), m.macro, m.module, m.text()}
        .join(u'|');
}

// Sends a literal through CP866 bytes and the run's own decoder. The parser, and the expected text
// of rows that use this too, then see the string a real DOS tool's output would have given, not
// the literal itself.
QString fromDos(const QString &text)
{
    QStringEncoder dos("IBM866");
    return ToolOutputDecoder::decodeLine(dos.encode(text));
}

/// Sources as RunMessages gives them to the parser: `files` maps a name as written to the file's
/// bytes, whose lines are taken for Latin-1.
MessageSources sourcesOf(const QHash<QString, QByteArray> &files)
{
    // Both functions capture the hash by value, because callers pass temporaries that are gone
    // before the parser asks its first question.
    return {[files](const QString &name) { return files.contains(name); },
            [files](const QString &name, int line) {
                // Splitting at the line feed leaves a last empty element when the text ends with
                // one: "a\nb\n" gives three elements. An unknown name gives an empty array, which
                // still splits into one element, so its size alone can't tell a missing file.
                const QList<QByteArray> lines = files.value(name).split('\n');
                // Lines count from 1. The null string for an unknown file or a line outside the
                // range means that there is nothing to compare an echo with.
                if (!files.contains(name) || line < 1 || line > lines.size())
                    return QString();
                // The list counts from 0. The CR of a DOS line end is cut off below, as the echoed
                // lines in the tests carry none and would otherwise differ from the source by that
                // one character.
                QByteArray text = lines.at(line - 1);
                if (text.endsWith('\r'))
                    text.chop(1);
                // Latin-1 turns any byte into one character and can't fail, but bytes above 127
                // may come out as other letters than the file means. sourceEcho() relies on this
                // with its Windows-1251 line.
                return QString::fromLatin1(text);
            }};
}

QStringList describeAll(const QList<ToolMessage> &messages)
{
    // Adds the echoed source line as an eighth field. A message without an echo therefore ends
    // with a bare "|".
    QStringList out;
    for (const ToolMessage &m : messages)
        out << describe(m) + u'|' + m.sourceLine;
    return out;
}

} // namespace

// Qt Test pairs the slots by name: it calls a function with the suffix _data once to fill the
// table, then the function without the suffix once for a row, where QFETCH reads the columns by
// their names and types. Renaming one of a pair breaks the link.
class TestToolMessages : public QObject
{
    Q_OBJECT

private slots:
    void oneLine_data();
    void oneLine();
    void location_data();
    void location();
    void longTextsAreCut();
    void sourceEcho_data();
    void sourceEcho();
    void countsOfRuns_data();
    void countsOfRuns();
    void keepsAtMostItsLimit();
    void notListedText_data();
    void notListedText();
    void kindTexts();
    void outcome_data();
    void outcome();
};

// Rows hold one line of output and its description. No source files are known here, so where a
// line can be split into file, line and macros in several ways, the form of the name has to
// decide; location_data() covers the choice by existing files.
void TestToolMessages::oneLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message"); // empty: the line is no message

    QTest::newRow("error") << "**Error** prog.asm(12) Undefined symbol: COUNT"
                           << "E|asm|prog.asm|12|||Undefined symbol: COUNT";
    QTest::newRow("warning") << "**Warning** prog.asm(7) Argument needs type override"
                             << "W|asm|prog.asm|7|||Argument needs type override";
    // A single star on both sides marks a message as well, and the drive's colon and the backslash
    // stay part of the file name.
    QTest::newRow("warning with single stars")
        << "*Warning* S:\\WARN.ASM(7) Reserved word used as symbol: LENGTH"
        << "W|asm|S:\\WARN.ASM|7|||Reserved word used as symbol: LENGTH";
    QTest::newRow("fatal") << "**Fatal** clear.ASM(6) Unexpected end of file encountered"
                           << "F|asm|clear.ASM|6|||Unexpected end of file encountered";
    QTest::newRow("macro line") << "**Error** prog.asm(25) PRINT(3) Undefined symbol: MSG"
                                << "E|asm|prog.asm|25|PRINT(3)||Undefined symbol: MSG";
    QTest::newRow("name with blanks") << "**Error** my prog.asm(12) Illegal instruction"
                                      << "E|asm|my prog.asm|12|||Illegal instruction";
    // A group in parentheses ends the location when a blank follows it. After "(1)" comes ".asm",
    // so the name runs on to "(3)".
    QTest::newRow("group inside the name") << "**Error** a(1).asm(3) Illegal instruction"
                                           << "E|asm|a(1).asm|3|||Illegal instruction";
    QTest::newRow("group and blank inside the name")
        << "**Error** lab(1) v2.asm(8) Extra characters on line"
        << "E|asm|lab(1) v2.asm|8|||Extra characters on line";
    QTest::newRow("two macro levels")
        << "**Error** prog.asm(12) OUTER(3) INNER(2) Undefined symbol: X"
        << "E|asm|prog.asm|12|OUTER(3) INNER(2)||Undefined symbol: X";
    // The dot in "v1.2" looks like an extension, but it isn't the source extension, so the search
    // goes on to "final.asm(8)".
    QTest::newRow("a version in the name") << "**Error** v1.2(3) final.asm(8) Undefined symbol: X"
                                           << "E|asm|v1.2(3) final.asm|8|||Undefined symbol: X";
    QTest::newRow("the source extension before another one")
        << "**Error** notes.txt(2) prog.asm(9) Illegal instruction"
        << "E|asm|notes.txt(2) prog.asm|9|||Illegal instruction";
    QTest::newRow("name with blanks, then a macro")
        << "**Error** my prog.asm(12) SHOW(2) Illegal immediate"
        << "E|asm|my prog.asm|12|SHOW(2)||Illegal immediate";
    QTest::newRow("include file without extension") << "**Error** DEFS(4) Illegal instruction"
                                                    << "E|asm|DEFS|4|||Illegal instruction";
    // No group follows a source extension, so the first one gives file and line, DEFS and 4, and
    // the rest, SHOW(2), is taken for a macro.
    QTest::newRow("include without extension, then a macro")
        << "**Error** DEFS(4) SHOW(2) Illegal instruction"
        << "E|asm|DEFS|4|SHOW(2)||Illegal instruction";
    QTest::newRow("DOS path") << "**Error** INC\\DEFS.INC(40) Value out of range"
                              << "E|asm|INC\\DEFS.INC|40|||Value out of range";
    // Blanks before the stars and after them are skipped and the kind is matched without regard to
    // case, while the file name keeps the case it was written in.
    QTest::newRow("letter case and blanks") << "  **ERROR**   PROG.ASM(5)   Extra characters"
                                            << "E|asm|PROG.ASM|5|||Extra characters";
    QTest::newRow("CR LF") << "**Error** prog.asm(5) Illegal instruction\r\n"
                           << "E|asm|prog.asm|5|||Illegal instruction";
    QTest::newRow("CP866 name") << fromDos("**Error** ПРИМЕР.ASM(3) Illegal instruction")
                                << "E|asm|ПРИМЕР.ASM|3|||Illegal instruction";
    // Without a group that can be a location, the file stays empty, the line is 0 and everything
    // after the kind becomes the text, colons included.
    QTest::newRow("no location") << "**Fatal** Command line: Can't locate file: S:\\NOFILE.ASM"
                                 << "F|asm||0|||Command line: Can't locate file: S:\\NOFILE.ASM";
    QTest::newRow("no location, error") << "**Error** Can't locate file: defs.inc"
                                        << "E|asm||0|||Can't locate file: defs.inc";
    // Since 0 marks a missing location, a written "(0)" can't be one. The name and its group then
    // stay in the text, so nothing the tool said is lost.
    QTest::newRow("line 0 is no location") << "**Error** prog.asm(0) Illegal instruction"
                                           << "E|asm||0|||prog.asm(0) Illegal instruction";

    // The module is copied out of the text, not cut from it: the name appears both in its own
    // field and at the end of the message.
    QTest::newRow("linker error with module")
        << "Error: Undefined symbol PRINTNUMBER in module S:\\EXTERN.ASM"
        << "E|link||0||S:\\EXTERN.ASM|Undefined symbol PRINTNUMBER in module S:\\EXTERN.ASM";
    // The text names two modules. The last "in module" counts, so the message belongs to B.ASM,
    // where the duplicate was found.
    QTest::newRow("linker duplicate: the module found last")
        << "Error: HELPER defined in module A.ASM is duplicated in module B.ASM"
        << "E|link||0||B.ASM|HELPER defined in module A.ASM is duplicated in module B.ASM";
    QTest::newRow("linker warning, CR") << "Warning: No stack\r"
                                        << "W|link||0|||No stack";
    QTest::newRow("linker fatal") << "Fatal: Unable to open file 'test.obj'"
                                  << "F|link||0|||Unable to open file 'test.obj'";
    QTest::newRow("linker, lower case") << "warning: No stack"
                                        << "W|link||0|||No stack";

    // Summary lines begin with the words of a message kind, but "Error" is followed here by "
    // messages" and not by a colon. Taking them for messages would add entries that no source line
    // caused.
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
    // The linker's form has to start in the first column, unlike the assembler's form, which may
    // be indented. Indented text of this shape is more likely an echoed source line.
    QTest::newRow("linker form indented") << "  Error: something"
                                          << "";
    // The kind alone is no message: some text has to follow the colon.
    QTest::newRow("linker word alone") << "Error:"
                                       << "";
    QTest::newRow("not a kind") << "Errors: 3"
                                << "";
    QTest::newRow("stars around no kind") << "**Errors** prog.asm(1) x"
                                          << "";
    // At least one blank has to separate the closing stars from what follows.
    QTest::newRow("stars glued to the text") << "**Error**prog.asm(1) x"
                                             << "";
    QTest::newRow("other text") << "Illegal command: test."
                                << "";
}

void TestToolMessages::oneLine()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    const QList<ToolMessage> messages = parseToolMessages({line});
    // An empty expectation means that the line must give no message at all, and first() below must
    // not run on an empty list.
    if (message.isEmpty()) {
        QVERIFY(messages.isEmpty());
        return;
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(describe(messages.first()), message);
}

// Rows repeat the same line with different existing files, to show that a file that exists
// outranks the guess by extension that oneLine() tests.
void TestToolMessages::location_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("files"); // the names that are existing files
    QTest::addColumn<QString>("message");

    const QString version = "**Error** v1.2(3) final.asm(8) Undefined symbol: X";
    tableRow("the file that exists",
             version,
             QStringList{"v1.2(3) final.asm"},
             "E|asm|v1.2(3) final.asm|8|||Undefined symbol: X");
    // The name "v1.2" exists, so "(3)" is its line, and "final.asm(8)", a file in the other rows,
    // is read as a macro level.
    tableRow("an existing file without the source extension",
             version,
             QStringList{"v1.2"},
             "E|asm|v1.2|3|final.asm(8)||Undefined symbol: X");
    tableRow("no file exists: the source extension",
             version,
             QStringList{},
             "E|asm|v1.2(3) final.asm|8|||Undefined symbol: X");
    const QString macros = "**Error** prog.asm(12) OUTER(3) INNER(2) Undefined symbol: X";
    tableRow("macros after an existing file",
             macros,
             QStringList{"prog.asm"},
             "E|asm|prog.asm|12|OUTER(3) INNER(2)||Undefined symbol: X");
    tableRow("an include without extension that exists",
             "**Error** lab(1) DEFS(4) Illegal instruction",
             QStringList{"lab(1) DEFS"},
             "E|asm|lab(1) DEFS|4|||Illegal instruction");
    tableRow("no file, no extension: the first group",
             "**Error** lab(1) DEFS(4) Illegal instruction",
             QStringList{},
             "E|asm|lab|1|DEFS(4)||Illegal instruction");
}

void TestToolMessages::location()
{
    QFETCH(QString, line);
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    QHash<QString, QByteArray> sources;
    // The files are empty because a location needs just the answer whether a name exists; their
    // lines matter for echoes alone.
    for (const QString &file : files)
        sources.insert(file, QByteArray());
    // The first argument is the limit on kept messages, which keepsAtMostItsLimit() sets to 2.
    // With -1 the parser isn't held to such a number.
    ToolMessageParser parser(-1, sourcesOf(sources));
    parser.addLine(line);
    // The parser may hold a line back until it sees what follows, so finish() has to come before
    // the messages are read.
    parser.finish();
    QCOMPARE(parser.messages().size(), 1);
    QCOMPARE(describe(parser.messages().first()), message);
}

void TestToolMessages::longTextsAreCut()
{
    const qsizetype most = ToolMessage::MaxTextLength;
    // "Undefined symbol: " has 18 characters, so this text has exactly the greatest length and
    // must stay whole. The next one is four characters longer and must lose just its Bs.
    const QString whole = QStringLiteral("Undefined symbol: ") + QString(most - 18, u'A');
    const QString longer = whole + QStringLiteral("BBBB");
    // A name longer than any file's, with no location within reach.
    const QString farGroup = QString(2000, u'x') + QStringLiteral("(5) text");
    // Three separate calls, because a linker line among the assembler's messages would not be
    // taken for a message. The list holds the whole text, the longer one, the linker's and the one
    // with the far group, in this order.
    const QList<ToolMessage> m = parseToolMessages({
                                     "**Error** prog.asm(1) " + whole,
                                     "**Error** prog.asm(2) " + longer,
                                 })
                                 + parseToolMessages({"Error: " + longer + " in module PROG.ASM"})
                                 + parseToolMessages({"**Error** " + farGroup});
    QCOMPARE(m.size(), 4);
    QCOMPARE(m.at(0).text(), whole);
    QVERIFY(!m.at(0).textCut);
    QCOMPARE(m.at(1).text(), whole);
    // The flag is what tells a cut text from one that happens to end at the limit: both texts are
    // equal here.
    QVERIFY(m.at(1).textCut);
    QCOMPARE(m.at(2).text(), QStringLiteral("Undefined symbol: ") + QString(most - 18, u'A'));
    QVERIFY(m.at(2).textCut);
    // " in module PROG.ASM" stands behind the cut, so no module is found: it is looked for within
    // the kept text.
    QCOMPARE(m.at(2).module, QString());
    // The group stands 2000 characters into the line, too far to be tried as a location. The text
    // then starts with the name itself and is cut like the others.
    QCOMPARE(m.at(3).file, QString());
    QCOMPARE(m.at(3).text(), farGroup.left(most));
}

void TestToolMessages::sourceEcho_data()
{
    // prog.asm, lines 1 to 6, in Windows-1251 with tabs.
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QStringList>("messages"); // described, then "|" and the echoed source line

    // The assembler prints the source line before or after its message. The echoes here have
    // blanks where prog.asm has tabs, so a comparison of the exact characters would find neither.
    const QStringList bothEchoes{"Assembling file:   prog.asm",
                                 "    movv  ax, bx",
                                 "**Error** prog.asm(3) Illegal instruction",
                                 "**Error** prog.asm(4) Undefined symbol: DONE",
                                 "        jmp done"};
    tableRow("before (TASM's /z) and after the message",
             bothEchoes,
             QStringList{"E|asm|prog.asm|3|||Illegal instruction|    movv  ax, bx",
                         "E|asm|prog.asm|4|||Undefined symbol: DONE|        jmp done"});
    // Without the assembler's banner, so that only the echo tells it from a linker message.
    tableRow("a label \"error:\" echoed before its message",
             QStringList{"error:   mov ax, 1", "**Error** prog.asm(5) Undefined symbol: AX1"},
             QStringList{"E|asm|prog.asm|5|||Undefined symbol: AX1|error:   mov ax, 1"});
    tableRow("and after it",
             QStringList{"**Error** prog.asm(5) Undefined symbol: AX1", "error:   mov ax, 1"},
             QStringList{"E|asm|prog.asm|5|||Undefined symbol: AX1|error:   mov ax, 1"});
    tableRow("letters outside ASCII differ",
             QStringList{"**Error** prog.asm(6) Illegal instruction",
                         fromDos("  mov al, 'Ж' ; счётчик")},
             QStringList{"E|asm|prog.asm|6|||Illegal instruction|"
                         + fromDos("  mov al, 'Ж' ; счётчик")});
    tableRow("a line that is not the message's source line",
             QStringList{"Assembling file:   prog.asm",
                         "**Error** prog.asm(3) Illegal instruction",
                         "    mov ax, bx",
                         "Error messages:    1"},
             QStringList{"E|asm|prog.asm|3|||Illegal instruction|"});
    tableRow("a file that cannot be read has no echo",
             QStringList{"**Error** other.asm(3) Illegal instruction", "movv ax, bx"},
             QStringList{"E|asm|other.asm|3|||Illegal instruction|"});
    tableRow("in the assembler's output the linker's form is no message",
             QStringList{"Assembling file:   prog.asm", "Error: something", "Warning: other"},
             QStringList{});
    // The first line could be a linker message until the second one shows that the output is the
    // assembler's. The parser thus can't report such a line at once.
    tableRow("a linker's form right before an assembler message is none",
             QStringList{"Error: something", "**Error** prog.asm(3) Illegal instruction"},
             QStringList{"E|asm|prog.asm|3|||Illegal instruction|"});
    // Nothing follows "Warning: No stack" that could settle what it is, so finish() has to release
    // it as a message.
    tableRow("the linker's messages, the last one decided at the end",
             QStringList{"Turbo Link  Version 7.1.30.1. Copyright (c) 1987, 1996 Borland",
                         "Error: Undefined symbol PRINTNUMBER in module PROG.ASM",
                         "Warning: No stack"},
             QStringList{"E|link||0||PROG.ASM|Undefined symbol PRINTNUMBER in module PROG.ASM|",
                         "W|link||0|||No stack|"});
}

void TestToolMessages::sourceEcho()
{
    QFETCH(QStringList, output);
    QFETCH(QStringList, messages);
    QStringEncoder windows1251("windows-1251");
    // Echoes are looked up by line number: 3 is movv, 4 is jmp, 5 is the label "error:" and 6 the
    // line with Cyrillic letters. A line added in between shifts the numbers that the rows name.
    const QByteArray prog
        = "; prog\r\nstart:\r\n\tmovv\tax, bx\r\n\tjmp done\r\n"
          "error:\tmov ax, 1\r\n"
          + QByteArray(windows1251.encode(QStringLiteral("\tmov al, 'Ж' ; счётчик\r\n")));
    ToolMessageParser parser(-1, sourcesOf({{"prog.asm", prog}}));
    parser.addLines(output);
    parser.finish();
    QCOMPARE(describeAll(parser.messages()), messages);
}

void TestToolMessages::countsOfRuns_data()
{
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");

    // Two errors and one fatal make 3, the same number as the summary gives. Adding the summary to
    // the messages would yield 6.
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
    // "##Error##" isn't recognised, so the messages alone would give 0 and 0. The numbers of the
    // summary, 1 and 2, are taken instead.
    QTest::newRow("the summary counts a message of an unknown form")
        << QStringList{"Assembling file:   p.asm",
                       "##Error## p.asm(2) something new",
                       "Error messages:    1",
                       "Warning messages:  2"}
        << 1 << 2;
    // The summary writes "None" for zero, which has to be read as a number and not as a missing
    // count.
    QTest::newRow("clean assembly") << QStringList{"Assembling file:   p.asm",
                                                   "Error messages:    None",
                                                   "Warning messages:  None",
                                                   "Passes:            1"}
                                    << 0 << 0;
    // The linker prints no summary, so its counts come from the messages themselves.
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
    parser.finish();
    QCOMPARE(parser.counts().errors, errors);
    QCOMPARE(parser.counts().warnings, warnings);
    // After clear() the same parser must be ready for another run, with neither messages nor
    // counts left over.
    parser.clear();
    QVERIFY(parser.messages().isEmpty());
    QCOMPARE(parser.counts().errors, 0);
}

void TestToolMessages::keepsAtMostItsLimit()
{
    ToolMessageParser parser(2, sourcesOf({{"p.asm", "a\nb\n  movv ax, bx\n"}}));
    // Three errors meet a limit of 2. The third is dropped but still counted, its echo must not be
    // given to the second message, and the linker's form after assembler messages counts as no
    // warning.
    const QStringList lines{
        "**Error** p.asm(1) Illegal instruction",
        "**Error** p.asm(2) Illegal instruction",
        "**Error** p.asm(3) Illegal instruction",
        "  movv ax, bx", // the echo of a message that is not kept
        "Warning: No stack",
    };
    // The second round must give the same numbers as the first. Counts or dropped messages that
    // survived clear() would show up here as 6 errors or 2 messages not kept.
    for (int round = 0; round < 2; ++round) {
        parser.addLines(lines);
        parser.finish();
        QCOMPARE(parser.messages().size(), 2);
        QCOMPARE(parser.messages().last().line, 2);
        QCOMPARE(parser.messages().last().sourceLine, QString());
        QCOMPARE(parser.notKept(), 1);
        QCOMPARE(parser.counts().errors, 3);
        QCOMPARE(parser.counts().warnings, 0);
        parser.clear(); // the limit and the sources stay
    }
}

// Russian has three forms after a number, and the verb changes as well. 1 and 21 take the first, 2
// and 103 the second, 5 and 90000 the third. 11 and 12 take the third too, although their last
// digits are 1 and 2, so the last two digits have to be looked at.
void TestToolMessages::notListedText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    const QString rest = QStringLiteral(": список показывает только первые 10000.");
    tableRow("none", 0, QString());
    tableRow("one", 1, "Ещё 1 сообщение не показано" + rest);
    tableRow("two", 2, "Ещё 2 сообщения не показаны" + rest);
    tableRow("five", 5, "Ещё 5 сообщений не показано" + rest);
    tableRow("eleven", 11, "Ещё 11 сообщений не показано" + rest);
    tableRow("twelve", 12, "Ещё 12 сообщений не показано" + rest);
    tableRow("twenty-one", 21, "Ещё 21 сообщение не показано" + rest);
    tableRow("one hundred and three", 103, "Ещё 103 сообщения не показаны" + rest);
    tableRow("ninety thousand", 90000, "Ещё 90000 сообщений не показано" + rest);
}

void TestToolMessages::notListedText()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    // The leading "::" is needed: inside the class the bare name finds this test slot, which hides
    // the function under test.
    QCOMPARE(::notListedText(count), text);
}

void TestToolMessages::kindTexts()
{
    QCOMPARE(messageKindText(MessageKind::Warning), QStringLiteral("Предупреждение"));
    QCOMPARE(messageKindText(MessageKind::Error), QStringLiteral("Ошибка"));
    QCOMPARE(messageKindText(MessageKind::Fatal), QStringLiteral("Критическая ошибка"));
}

// The rows fix an order of precedence: a failed start, a stop, a crash or the loader's failure
// comes before the counts, errors come before the exit code, and a failing code before plain
// warnings.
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
    // Exit code 0 doesn't make a success of a run that reported errors.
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
    // The exit code 0 in this row is a mere placeholder, because codeKnown is false. A result that
    // isn't known counts as a failure.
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
    // Messages read before the stop are still told, after the reason. The exit code 9 isn't
    // mentioned, as it says nothing about the program's own result.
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
    // Wine says it could not load the program, and ends with 0 all the same.
    tableRow("the loader failed, code 0",
             0,
             0,
             "loader",
             0,
             true,
             false,
             "Ошибка: Wine не смог загрузить программу");
    // Neither the warning nor the code 53 appears in the text: when the program was not loaded,
    // its failure is the whole story.
    tableRow("the loader failed, with warnings",
             0,
             1,
             "loader",
             53,
             true,
             false,
             "Ошибка: Wine не смог загрузить программу");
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
    // The word in the column becomes flags: "exit" sets started alone, "stop" and "crash" add
    // their own flag to it, and "no start" leaves the three unset.
    exit.started = end != QLatin1String("no start");
    exit.stopped = end == QLatin1String("stop");
    exit.crashed = end == QLatin1String("crash");
    exit.exitCode = exitCode;
    exit.exitCodeKnown = codeKnown;
    // "loader" describes a run that started and ended normally as far as the process goes, so the
    // failure text is the one sign that something went wrong.
    if (end == QLatin1String("loader"))
        exit.failure = QStringLiteral("Wine не смог загрузить программу");
    const RunOutcome outcome = runOutcome({errors, warnings}, exit);
    QCOMPARE(outcome.text, text);
    QCOMPARE(outcome.success, success);
}

// No application object is made, as the tests work on strings and need no event loop. The moc file
// has to be included at the end because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestToolMessages)
#include "tst_toolmessages.moc"
