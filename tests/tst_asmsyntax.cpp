// SPDX-License-Identifier: MIT
// The classes of a TASM line's stretches, which the editor colours, in both modes.
#include "core/editor/asmsyntax.h"
#include "fakes/testenv.h"

#include <QTest>

namespace {

/// The line's spans as "I(mov) R(ax)": a letter per class, the stretch's text in brackets.
QString rendered(QStringView line, const LineSyntax &syntax)
{
    // The letters are looked up by the numeric value of span.kind, so they must stand in the order
    // of the enumerators. The extra element holds the terminating zero. A string with more letters
    // than there are classes does not compile.
    static const char codes[SyntaxClassCount + 1] = "-IRDONSCL";
    QStringList out;
    for (const SyntaxSpan &span : syntax.spans)
        out << QStringLiteral("%1(%2)").arg(QString(QLatin1Char(codes[int(span.kind)])),
                                            line.mid(span.start, span.length));
    return out.join(QLatin1Char(' '));
}

// Classifies the line on its own. Without a state it begins in MASM mode, outside a comment block.
QString rendered(const QString &line, SyntaxState state = {})
{
    return rendered(line, classifyLine(line, state));
}

} // namespace

// The tables give a line and the spans expected from classifyLine(). Text without a class has no
// span, so commas, brackets and plain names are simply absent from the expected string.
class TestAsmSyntax : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs classes() once per row that this function adds, and acrossLines_data() serves
    // acrossLines() in the same way.
    void classes_data();
    void classes();
    void acrossLines_data();
    void acrossLines();
    void stateAfterLineAgreesWithTheClasses();
    void stateFitsABlockState();
};

void TestAsmSyntax::classes_data()
{
    // The column names and types must match the QFETCH lines in classes().
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ideal");
    QTest::addColumn<QString>("classes");

    // Instructions, registers and numbers in every radix; case does not matter.
    tableRow("instruction with registers", "\tmov\tax, bx", false, "I(mov) R(ax) R(bx)");
    tableRow("any case", "MOV Ax, bX", false, "I(MOV) R(Ax) R(bX)");
    // The suffix decides the radix: h, b, o or q, d, and none for 99. The plus signs get no span.
    tableRow("hexadecimal, binary, octal, decimal",
             "  add ax, 0FFh + 1010b + 17o + 17q + 99 + 12d",
             false,
             "I(add) R(ax) N(0FFh) N(1010b) N(17o) N(17q) N(99) N(12d)");
    // The sign of an exponent belongs to the number, so 2.0E-3 is one span and not two numbers
    // around a minus.
    tableRow(
        "reals", "x dd 1.5, 2.0E-3, 3F800000r", false, "L(x) D(dd) N(1.5) N(2.0E-3) N(3F800000r)");
    // A malformed number gets no span at all, not even for its valid first digits. Of this line
    // only mov and ax are left.
    tableRow("not numbers: a hex digit without h, a 2 in binary, a C-style prefix",
             "mov ax, 0FF + 12b + 0x10",
             false,
             "I(mov) R(ax)");
    tableRow("hex without a leading digit is a name", "mov al, FFh", false, "I(mov) R(al)");
    tableRow("80386 and its registers",
             "movzx eax, byte ptr [esi]",
             false,
             "I(movzx) R(eax) O(byte) O(ptr) R(esi)");
    tableRow("x87", "fld st(1)", false, "I(fld) R(st) N(1)");
    tableRow("a prefix puts an instruction after it", "rep movsb", false, "I(rep) I(movsb)");
    // Where a word stands decides: an instruction's name in the operands is no instruction,
    // an operator that is also an instruction is an operator there.
    tableRow("and as instruction and as operator",
             "and ax, not 0Fh and 3",
             false,
             "I(and) R(ax) O(not) N(0Fh) O(and) N(3)");
    // Here str is a plain name because it stands in the operands, so it gets no span.
    tableRow("a variable named like an instruction",
             "mov dx, offset str",
             false,
             "I(mov) R(dx) O(offset)");

    // Strings in both quotes; a doubled quote stays inside, a semicolon in a string is text.
    tableRow("single quotes", "msg db 'Hello, $'", false, "L(msg) D(db) S('Hello, $')");
    // The line reads db "say ""hi""; now", 13. If the doubled quote ended the string, the
    // semicolon would start a comment and 13 would no longer be a number.
    tableRow("double quotes with a doubled one",
             "db \"say \"\"hi\"\"; now\", 13",
             false,
             "D(db) S(\"say \"\"hi\"\"; now\") N(13)");
    tableRow("a string left open runs to the end",
             "db 'no end ; here",
             false,
             "D(db) S('no end ; here)");
    // Positions count the characters of the QString. Offsets in encoded bytes would cut the
    // Cyrillic text in the wrong place.
    tableRow("Cyrillic in a string and a comment",
             "db 'Привет' ; вывод",
             false,
             "D(db) S('Привет') C(; вывод)");

    // Comments.
    tableRow("comment after code", "int 21h ; DOS", false, "I(int) N(21h) C(; DOS)");
    tableRow("comment alone", "; the whole line", false, "C(; the whole line)");
    tableRow(
        "COMMENT opening a block", "COMMENT * starts here", false, "D(COMMENT) C(* starts here)");
    // The second # closes the block, yet the rest of that line still counts as comment.
    tableRow("COMMENT closed on its own line",
             "comment # all # of it",
             false,
             "D(comment) C(# all # of it)");

    // Labels and the names a line defines.
    tableRow("code label", "start: mov ax, @data", false, "L(start) I(mov) R(ax) D(@data)");
    // The colon stays outside the label's span, and so do both colons in the next row.
    tableRow("local label, alone", "@@loop:", false, "L(@@loop)");
    tableRow("label with a comment after it", "next:: ; global", false, "L(next) C(; global)");
    // The register is recognised before the colon can make it a label. The movsb after it gets no
    // class.
    tableRow("a segment override is no label", "es: movsb", false, "R(es)");
    tableRow("data name", "buf db 80 dup(?)", false, "L(buf) D(db) N(80) O(dup) O(?)");
    tableRow("equate", "count equ 10", false, "L(count) D(equ) N(10)");
    tableRow("assignment", "limit = 0FFFFh", false, "L(limit) N(0FFFFh)");
    tableRow("MASM procedure", "main proc near", false, "L(main) D(proc) O(near)");
    tableRow("MASM segment",
             "code segment para public 'CODE'",
             false,
             "L(code) D(segment) O(para) O(public) S('CODE')");
    tableRow("MASM segment end", "code ends", false, "L(code) D(ends)");
    // Ideal mode puts the directive before the name it defines, so the L span follows the D span
    // here, the reverse of the MASM rows.
    tableRow("Ideal procedure", "PROC main", true, "D(PROC) L(main)");
    tableRow(
        "Ideal segment", "SEGMENT code word public", true, "D(SEGMENT) L(code) O(word) O(public)");
    tableRow("Ideal label", "LABEL buffer BYTE", true, "D(LABEL) L(buffer) O(BYTE)");
    tableRow("Ideal macro", "MACRO print text", true, "D(MACRO) L(print)");

    // Directives and operators of both modes.
    tableRow("model", ".MODEL small", false, "D(.MODEL) O(small)");
    tableRow("stack", ".stack 100h", false, "D(.stack) N(100h)");
    tableRow("assume", "ASSUME cs:code, ds:data", false, "D(ASSUME) R(cs) R(ds)");
    tableRow("include", "INCLUDE macros.inc", false, "D(INCLUDE)");
    tableRow("processor", "P386", false, "D(P386)");
    tableRow("Ideal mode's segments", "CODESEG", true, "D(CODESEG)");
    tableRow("Ideal model", "MODEL small", true, "D(MODEL) O(small)");
    tableRow("switch to Ideal", "IDEAL", false, "D(IDEAL)");
    tableRow("percent directive", "%out Assembling", false, "D(%out)");
    // The operand uses a name and does not define one, so start gets no L span.
    tableRow("end with its entry", "end start", false, "D(end)");
    // MASM's dotted directives are none in Ideal mode, where the dot is the member operator.
    tableRow("dotted directive in Ideal mode", ".MODEL small", true, "O(small)");
    // The same .code is a directive when it begins a MASM line, as the acrossLines() rows show.
    tableRow("a member is no directive", "mov ax, [bx].code", false, "I(mov) R(ax) R(bx)");

    tableRow("empty line", "", false, "");
    tableRow("blanks only", " \t ", false, "");
}

void TestAsmSyntax::classes()
{
    QFETCH(QString, line);
    QFETCH(bool, ideal);
    QFETCH(QString, classes);
    SyntaxState state;
    // The comment delimiter keeps its default, so the line is read as code from its first
    // character.
    state.ideal = ideal;
    QCOMPARE(rendered(line, state), classes);
}

void TestAsmSyntax::acrossLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("classes");

    // The third line holds the closing delimiter but is comment to its end, and code resumes on
    // the fourth. The quotes inside the block make no string.
    QTest::newRow("COMMENT block over lines, closed with the rest of its line")
        << QStringList{"COMMENT *", "mov ax, 1 'x'", "end of it * mov ax, 2", "mov ax, 3"}
        << QStringList{"D(COMMENT) C(*)",
                       "C(mov ax, 1 'x')",
                       "C(end of it * mov ax, 2)",
                       "I(mov) R(ax) N(3)"};
    // The semicolon serves as the block's delimiter here. Taken for an ordinary comment, it would
    // leave the second line as code.
    QTest::newRow("the delimiter is the first character after COMMENT, whatever it is")
        << QStringList{"comment ;", "int 21h", ";", "int 21h"}
        << QStringList{"D(comment) C(;)", "C(int 21h)", "C(;)", "I(int) N(21h)"};
    QTest::newRow("COMMENT with nothing after it opens nothing")
        << QStringList{"COMMENT", "mov ax, bx"} << QStringList{"D(COMMENT)", "I(mov) R(ax) R(bx)"};
    // The inner COMMENT must not replace the delimiter. If * took over from !, the third line
    // would close nothing and nop would still be comment.
    QTest::newRow("COMMENT inside a comment block is comment")
        << QStringList{"COMMENT !", "COMMENT *", "!", "nop"}
        << QStringList{"D(COMMENT) C(!)", "C(COMMENT *)", "C(!)", "I(nop)"};
    // The switching line is itself read in the old mode. The third line gives an empty string
    // because .code is no directive in Ideal mode.
    QTest::newRow("IDEAL and MASM switch the mode for the lines after them")
        << QStringList{".code", "IDEAL", ".code", "PROC main", "MASM", ".code"}
        << QStringList{"D(.code)", "D(IDEAL)", "", "D(PROC) L(main)", "D(MASM)", "D(.code)"};
    // The .data line shows that the mode is still MASM, since a dotted directive would have no
    // span in Ideal mode.
    QTest::newRow("a mode word in a comment block switches nothing")
        << QStringList{"COMMENT |", "IDEAL", "|", ".data"}
        << QStringList{"D(COMMENT) C(|)", "C(IDEAL)", "C(|)", "D(.data)"};
}

void TestAsmSyntax::acrossLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, classes);
    SyntaxState state;
    QStringList got;
    for (const QString &line : lines) {
        const LineSyntax syntax = classifyLine(line, state);
        got << rendered(line, syntax);
        // Each line starts from the state the line before it left, as in the editor. Without this
        // a comment block would end with its first line.
        state = syntax.next;
    }
    QCOMPARE(got, classes);
}

void TestAsmSyntax::stateAfterLineAgreesWithTheClasses()
{
    // The quick scan for lines off the screen must hand on what the full one does, or the lines
    // below would be coloured as if a comment block were open (or not).
    const QString lines[] = {
        "",
        "mov ax, bx",
        "COMMENT *",
        "comment * closed *",
        "x: COMMENT #",
        "start: IDEAL",
        "  masm ; back",
        "'COMMENT *'",
        "; COMMENT *",
        "COMMENT",
        "COMMENT   ",
        "db 'a*b'",
        "*",
        "es: ideal",
        "ideal: mov ax, 1",
    };
    // The two modes are combined with no open block and with an open one. The delimiters differ so
    // that a line such as "*" closes one block and leaves the other open. With 15 lines this makes
    // 60 comparisons.
    SyntaxState states[4];
    states[1].ideal = true;
    states[2].commentDelimiter = u'*';
    states[3].ideal = true;
    states[3].commentDelimiter = u'#';
    for (const QString &line : lines) {
        for (const SyntaxState &state : states) {
            const SyntaxState quick = stateAfterLine(line, state);
            const SyntaxState full = classifyLine(line, state).next;
            if (!(quick == full))
                QFAIL(qPrintable(QStringLiteral("\"%1\" after state %2: %3, not %4")
                                     .arg(line)
                                     .arg(state.toInt())
                                     .arg(quick.toInt())
                                     .arg(full.toInt())));
        }
    }
}

void TestAsmSyntax::stateFitsABlockState()
{
    // A text block's state is an int; -1 is a block that has none yet.
    QCOMPARE(SyntaxState::fromInt(-1), SyntaxState());
    // Zero stands for no open block and 0xffff is the largest char16_t. Together with the two
    // modes that makes eight states to carry through an int and back.
    for (char16_t delimiter : {char16_t(0), u'*', u'Ж', char16_t(0xffff)}) {
        for (bool ideal : {false, true}) {
            SyntaxState state;
            state.ideal = ideal;
            state.commentDelimiter = delimiter;
            // A negative value could be mistaken for the -1 of a block without a state.
            QVERIFY(state.toInt() >= 0);
            QCOMPARE(SyntaxState::fromInt(state.toInt()), state);
        }
    }
}

// The functions under test work on strings and values, so no application object is created.
QTEST_APPLESS_MAIN(TestAsmSyntax)
#include "tst_asmsyntax.moc"
