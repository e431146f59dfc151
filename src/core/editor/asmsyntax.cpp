// SPDX-License-Identifier: MIT
#include "asmsyntax.h"

#include "core/editor/asmkeywords.h"

#include <QVarLengthArray>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiAlnum(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

/// A name may begin with anything it may hold but a digit.
bool isNameStart(QChar c)
{
    return isAsmNameChar(c) && !isDigit(c);
}

qsizetype skipBlanks(QStringView line, qsizetype at)
{
    while (at < line.size() && isBlank(line[at]))
        ++at;
    return at;
}

/// The length of the word at `at`: a name, a dotted word (".model", ".386", a structure
/// member), or a percent word ("%out"); 0 when none begins there.
qsizetype wordLength(QStringView line, qsizetype at)
{
    qsizetype end = at;
    const QChar first = line[at];
    if (first == u'.' || first == u'%') {
        if (at + 1 >= line.size())
            return 0;
        const QChar second = line[at + 1];
        if (first == u'.' ? !isAsmNameChar(second) : !second.isLetter())
            return 0;
        end = at + 1;
    } else if (!isNameStart(first)) {
        return 0;
    }
    while (end < line.size() && isAsmNameChar(line[end]))
        ++end;
    return end - at;
}

bool allOf(QStringView digits, QStringView allowed)
{
    if (digits.isEmpty())
        return false;
    for (QChar c : digits) {
        if (!allowed.contains(c.toUpper()))
            return false;
    }
    return true;
}

/// Whether a token that begins with a digit is a number TASM reads: decimal, with or without
/// "d"; hexadecimal with "h"; binary with "b"; octal with "o" or "q"; an encoded real with "r";
/// or a decimal real such as 1.5 or 2.0E-3.
bool isNumber(QStringView token)
{
    constexpr QStringView Decimal = u"0123456789";
    constexpr QStringView Hex = u"0123456789ABCDEF";
    const qsizetype dot = token.indexOf(u'.');
    if (dot >= 0) {
        if (!allOf(token.left(dot), Decimal))
            return false;
        QStringView rest = token.mid(dot + 1);
        const qsizetype e = std::max(rest.indexOf(u'e'), rest.indexOf(u'E'));
        if (e < 0)
            return rest.isEmpty() || allOf(rest, Decimal);
        QStringView exponent = rest.mid(e + 1);
        if (!exponent.isEmpty() && (exponent[0] == u'+' || exponent[0] == u'-'))
            exponent = exponent.mid(1);
        return (e == 0 || allOf(rest.left(e), Decimal)) && allOf(exponent, Decimal);
    }
    if (allOf(token, Decimal))
        return true;
    const QStringView body = token.chopped(1);
    switch (token.back().toUpper().unicode()) {
    case u'H':
    case u'R':
        return allOf(body, Hex);
    case u'B':
        return allOf(body, u"01");
    case u'O':
    case u'Q':
        return allOf(body, u"01234567");
    case u'D':
        return allOf(body, Decimal);
    default:
        return false;
    }
}

/// The length of the number-like token at `at`, which begins with a digit: its letters and
/// digits, and a fraction with an exponent when a dot and a digit follow.
qsizetype numberLength(QStringView line, qsizetype at)
{
    qsizetype end = at;
    while (end < line.size() && isAsciiAlnum(line[end]))
        ++end;
    if (end + 1 < line.size() && line[end] == u'.' && isDigit(line[end + 1])) {
        ++end;
        while (end < line.size() && isAsciiAlnum(line[end]))
            ++end;
        const QChar last = line[end - 1];
        if ((last == u'e' || last == u'E') && end + 1 < line.size()
            && (line[end] == u'+' || line[end] == u'-') && isDigit(line[end + 1])) {
            end += 1;
            while (end < line.size() && isDigit(line[end]))
                ++end;
        }
    }
    return end - at;
}

/// The length of the string at `at`, quotes included; a doubled quote stands for one inside it.
/// A string left open runs to the end of the line.
qsizetype stringLength(QStringView line, qsizetype at)
{
    const QChar quote = line[at];
    qsizetype end = at + 1;
    while (end < line.size()) {
        if (line[end] == quote) {
            if (end + 1 < line.size() && line[end + 1] == quote) {
                end += 2;
                continue;
            }
            return end + 1 - at;
        }
        ++end;
    }
    return end - at;
}

/// Where a statement's first word stands, after a label ("start:") when the line has one.
struct Head
{
    qsizetype labelStart = -1;
    qsizetype labelLength = 0;
    qsizetype start = -1; ///< -1: the statement does not begin with a word
    qsizetype length = 0;
    KeywordInfo info;
};

Head findHead(QStringView line)
{
    Head head;
    qsizetype at = skipBlanks(line, 0);
    if (at >= line.size())
        return head;
    qsizetype length = wordLength(line, at);
    if (length == 0)
        return head;
    KeywordInfo info = asmKeyword(line.mid(at, length));
    const qsizetype after = skipBlanks(line, at + length);
    // "name:" or "name::" is a label, unless the name is a register ("es:" overrides a segment).
    if (after < line.size() && line[after] == u':' && !info.has(SyntaxClass::Register)) {
        head.labelStart = at;
        head.labelLength = length;
        at = after + 1;
        if (at < line.size() && line[at] == u':')
            ++at;
        at = skipBlanks(line, at);
        length = at < line.size() ? wordLength(line, at) : 0;
        if (length == 0)
            return head;
        info = asmKeyword(line.mid(at, length));
    }
    head.start = at;
    head.length = length;
    head.info = info;
    return head;
}

/// The COMMENT directive at `head`: where its delimiter stands (-1 for none) and whether the
/// same line closes the block again.
struct CommentBlock
{
    qsizetype delimiterAt = -1;
    bool closed = false;
};

CommentBlock commentBlockAt(QStringView line, const Head &head)
{
    CommentBlock block;
    const qsizetype at = skipBlanks(line, head.start + head.length);
    if (at >= line.size())
        return block;
    block.delimiterAt = at;
    block.closed = line.indexOf(line[at], at + 1) >= 0;
    return block;
}

/// The state after a line whose statement begins at `head`, outside a comment block.
SyntaxState stateAfterHead(QStringView line, const Head &head, SyntaxState state)
{
    if (head.start < 0)
        return state;
    if (head.info.is(SwitchesToIdeal))
        state.ideal = true;
    else if (head.info.is(SwitchesToMasm))
        state.ideal = false;
    else if (head.info.is(OpensCommentBlock)) {
        const CommentBlock block = commentBlockAt(line, head);
        if (block.delimiterAt >= 0 && !block.closed)
            state.commentDelimiter = line[block.delimiterAt].unicode();
    }
    return state;
}

enum class TokenType : unsigned char { Word, Number, String, Comment, Other };

struct Token
{
    qsizetype start;
    qsizetype length;
    TokenType type;
};

using Tokens = QVarLengthArray<Token, 32>;

Tokens tokenize(QStringView line)
{
    Tokens tokens;
    qsizetype at = 0;
    while (at < line.size()) {
        const QChar c = line[at];
        if (isBlank(c)) {
            ++at;
            continue;
        }
        if (c == u';') {
            tokens.append({at, line.size() - at, TokenType::Comment});
            break;
        }
        qsizetype length = 0;
        TokenType type = TokenType::Other;
        if (c == u'\'' || c == u'"') {
            length = stringLength(line, at);
            type = TokenType::String;
        } else if (isDigit(c)) {
            length = numberLength(line, at);
            type = TokenType::Number;
        } else if ((length = wordLength(line, at)) > 0) {
            type = TokenType::Word;
        } else {
            length = 1;
        }
        tokens.append({at, length, type});
        at += length;
    }
    return tokens;
}

/// The class a keyword gets where it stands: where an instruction stands, an instruction comes
/// first; in the operands an instruction's name is none (a variable may be called "str").
SyntaxClass keywordClass(const KeywordInfo &info, bool instructionPlace, bool ideal)
{
    if (info.is(MasmModeOnly) && (ideal || !instructionPlace))
        return SyntaxClass::Plain;
    if (instructionPlace) {
        for (SyntaxClass kind : {SyntaxClass::Instruction,
                                 SyntaxClass::Directive,
                                 SyntaxClass::Operator,
                                 SyntaxClass::Register}) {
            if (info.has(kind))
                return kind;
        }
        return SyntaxClass::Plain;
    }
    for (SyntaxClass kind :
         {SyntaxClass::Register, SyntaxClass::Operator, SyntaxClass::Directive}) {
        if (info.has(kind))
            return kind;
    }
    return SyntaxClass::Plain;
}

void addSpan(QList<SyntaxSpan> &spans, qsizetype start, qsizetype length, SyntaxClass kind)
{
    if (kind == SyntaxClass::Plain || length <= 0)
        return;
    // Neighbours of one class make one span.
    if (!spans.isEmpty() && spans.back().kind == kind
        && spans.back().start + spans.back().length == start) {
        spans.back().length += length;
        return;
    }
    spans.append({start, length, kind});
}

} // namespace

bool isAsmNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'$' || c == u'?';
}

SyntaxState SyntaxState::fromInt(int value)
{
    SyntaxState state;
    if (value < 0)
        return state;
    state.ideal = value & 1;
    state.commentDelimiter = char16_t(value >> 1);
    return state;
}

SyntaxState stateAfterLine(QStringView line, SyntaxState state)
{
    if (state.commentDelimiter) {
        if (line.contains(QChar(state.commentDelimiter)))
            state.commentDelimiter = 0;
        return state;
    }
    return stateAfterHead(line, findHead(line), state);
}

LineSyntax classifyLine(QStringView line, SyntaxState state)
{
    LineSyntax result;
    if (state.commentDelimiter) {
        // The whole line is comment, also after the closing delimiter.
        addSpan(result.spans, 0, line.size(), SyntaxClass::Comment);
        result.next = stateAfterLine(line, state);
        return result;
    }
    const Head head = findHead(line);
    result.next = stateAfterHead(line, head, state);
    if (head.labelStart >= 0)
        addSpan(result.spans, head.labelStart, head.labelLength, SyntaxClass::Label);
    if (head.start >= 0 && head.info.is(OpensCommentBlock)) {
        addSpan(result.spans, head.start, head.length, SyntaxClass::Directive);
        const CommentBlock block = commentBlockAt(line, head);
        if (block.delimiterAt >= 0)
            addSpan(result.spans,
                    block.delimiterAt,
                    line.size() - block.delimiterAt,
                    SyntaxClass::Comment);
        return result;
    }

    const Tokens tokens = tokenize(line);
    // The statement's tokens begin at its head (after the label); `first` is the head's index.
    qsizetype first = 0;
    while (first < tokens.size() && head.start >= 0 && tokens[first].start < head.start)
        ++first;
    if (head.start < 0) {
        // No word begins the statement: skip what the label took, classify the rest as operands.
        while (first < tokens.size() && head.labelStart >= 0
               && tokens[first].start <= head.labelStart + head.labelLength)
            ++first;
        while (first < tokens.size() && tokens[first].type == TokenType::Other
               && line[tokens[first].start] == u':')
            ++first;
    }

    // Which of the statement's first two words is a name being defined: "msg db", "x = 1",
    // "main proc" (MASM) or "proc main" (Ideal).
    qsizetype nameToken = -1;
    if (head.start >= 0 && first + 1 < tokens.size()) {
        const Token &next = tokens[first + 1];
        const bool nextIsWord = next.type == TokenType::Word;
        const KeywordInfo nextInfo
            = nextIsWord ? asmKeyword(line.mid(next.start, next.length)) : KeywordInfo();
        if (nextInfo.is(NamesTheWordBefore) || nextInfo.is(NamesItsSubject)
            || (next.type == TokenType::Other && line[next.start] == u'='))
            nameToken = first;
        else if (head.info.is(NamesItsSubject) && nextIsWord)
            nameToken = first + 1;
    }

    bool instructionPlace = head.start >= 0;
    for (qsizetype i = first; i < tokens.size(); ++i) {
        const Token &token = tokens[i];
        SyntaxClass kind = SyntaxClass::Plain;
        switch (token.type) {
        case TokenType::Comment:
            kind = SyntaxClass::Comment;
            break;
        case TokenType::String:
            kind = SyntaxClass::String;
            break;
        case TokenType::Number:
            if (isNumber(line.mid(token.start, token.length)))
                kind = SyntaxClass::Number;
            break;
        case TokenType::Word: {
            if (i == nameToken) {
                kind = SyntaxClass::Label;
                break;
            }
            const KeywordInfo info = asmKeyword(line.mid(token.start, token.length));
            kind = keywordClass(info, instructionPlace, state.ideal);
            // After a prefix ("rep") an instruction's place comes again.
            instructionPlace
                = instructionPlace && info.is(Prefix) && kind == SyntaxClass::Instruction;
            addSpan(result.spans, token.start, token.length, kind);
            continue;
        }
        case TokenType::Other:
            break;
        }
        instructionPlace = false;
        addSpan(result.spans, token.start, token.length, kind);
    }
    return result;
}
