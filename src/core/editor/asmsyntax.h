// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QStringView>

/// What a stretch of a TASM source line is, for its colour.
enum class SyntaxClass : unsigned char {
    Plain, ///< names of the program's own, punctuation, anything not below
    Instruction,
    Register,
    Directive,
    Operator,
    Number,
    String,
    Comment,
    Label, ///< a name the line defines: "start:", "msg db", "main proc", Ideal's "proc main"
};
constexpr int SyntaxClassCount = int(SyntaxClass::Label) + 1;

/// What one line hands on to the next: the assembler's mode (MASM or Ideal, switched by the
/// directives MASM and IDEAL) and an open COMMENT block with its delimiter.
struct SyntaxState
{
    bool ideal = false;
    /// The character that ends the open COMMENT block; 0 when none is open.
    char16_t commentDelimiter = 0;

    /// As one non-negative number, for a text block's state.
    int toInt() const { return (int(commentDelimiter) << 1) | (ideal ? 1 : 0); }
    /// From toInt(); any negative number (a block with no state yet) is the state at the start
    /// of a file: MASM mode, no comment open.
    static SyntaxState fromInt(int value);
    friend bool operator==(const SyntaxState &a, const SyntaxState &b)
    {
        return a.ideal == b.ideal && a.commentDelimiter == b.commentDelimiter;
    }
};

/// A stretch of a line with its class; what no span covers is plain.
struct SyntaxSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    SyntaxClass kind = SyntaxClass::Plain;
    friend bool operator==(const SyntaxSpan &a, const SyntaxSpan &b)
    {
        return a.start == b.start && a.length == b.length && a.kind == b.kind;
    }
};

struct LineSyntax
{
    /// In the order of the line, never overlapping; no plain spans.
    QList<SyntaxSpan> spans;
    SyntaxState next;
};

/// The classes of the stretches of one line (without its line break) that follows a line which
/// left `state`. Case does not matter, as it does not to TASM.
LineSyntax classifyLine(QStringView line, SyntaxState state);

/// The state that `line` hands on, the same as classifyLine(line, state).next, found without
/// classifying the whole line: enough for lines that are not on the screen.
SyntaxState stateAfterLine(QStringView line, SyntaxState state);

/// Whether `c` may stand in a TASM name: letters, digits and _ @ $ ?.
bool isAsmNameChar(QChar c);
