// SPDX-License-Identifier: MIT
#include "toolmessages.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

std::optional<MessageKind> kindFromWord(QStringView word)
{
    if (word.compare(u"Error", Qt::CaseInsensitive) == 0)
        return MessageKind::Error;
    if (word.compare(u"Warning", Qt::CaseInsensitive) == 0)
        return MessageKind::Warning;
    if (word.compare(u"Fatal", Qt::CaseInsensitive) == 0)
        return MessageKind::Fatal;
    return std::nullopt;
}

qsizetype skipBlanks(QStringView s, qsizetype i)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

/// The assembler's "**Kind**" (one or more stars on each side) at the start of the line, blanks
/// before it allowed. On success `rest` is where the text after it begins.
std::optional<MessageKind> readStarredKind(QStringView s, qsizetype *rest)
{
    qsizetype i = skipBlanks(s, 0);
    const qsizetype openStars = i;
    while (i < s.size() && s.at(i) == u'*')
        ++i;
    if (i == openStars)
        return std::nullopt;
    const qsizetype word = i;
    while (i < s.size() && s.at(i).isLetter())
        ++i;
    const std::optional<MessageKind> kind = kindFromWord(s.mid(word, i - word));
    const qsizetype closeStars = i;
    while (i < s.size() && s.at(i) == u'*')
        ++i;
    if (!kind || i == closeStars || (i < s.size() && !s.at(i).isSpace()))
        return std::nullopt;
    *rest = skipBlanks(s, i);
    return kind;
}

/// The linker's "Kind: " at the very start of the line. Only the colon right after the word
/// (blanks between allowed) makes it a message, so "Error messages:    4" is none.
std::optional<MessageKind> readLinkerKind(QStringView s, qsizetype *rest)
{
    // No kind's word is longer than "Warning": a line of letters is not scanned to its end.
    constexpr qsizetype LongestKind = 7;
    qsizetype i = 0;
    while (i < s.size() && i <= LongestKind && s.at(i).isLetter())
        ++i;
    const std::optional<MessageKind> kind = kindFromWord(s.first(i));
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    if (!kind || i >= s.size() || s.at(i) != u':')
        return std::nullopt;
    *rest = skipBlanks(s, i + 1);
    if (*rest >= s.size())
        return std::nullopt;
    return kind;
}

/// A "(digits)" group that closes a word: its parentheses' positions and its number.
struct NumberGroup
{
    qsizetype open = 0;
    qsizetype close = 0;
    int number = 0;
};

/// The group whose ")" stands at `close`, when it ends a word (a blank or the end follows) and a
/// name stands right before its "(".
std::optional<NumberGroup> groupEndingAt(QStringView s, qsizetype close)
{
    if (s.at(close) != u')' || (close + 1 < s.size() && !s.at(close + 1).isSpace()))
        return std::nullopt;
    qsizetype open = close - 1;
    while (open >= 0 && s.at(open).isDigit())
        --open;
    const qsizetype digits = close - open - 1;
    if (open < 1 || s.at(open) != u'(' || digits < 1 || digits > 9 || s.at(open - 1).isSpace())
        return std::nullopt;
    const int number = s.mid(open + 1, digits).toInt();
    if (number < 1)
        return std::nullopt;
    return NumberGroup{open, close, number};
}

bool nameHasExtension(QStringView name)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) == u'/' || name.at(i) == u'\\' || name.at(i) == u':')
            start = i + 1;
    }
    return name.sliced(start).contains(u'.');
}

bool isMacroName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'$' || c == u'?'
              || c == u'.'))
            return false;
    }
    return true;
}

/// Splits what follows "**Kind**" into the location and the text. The file name may hold
/// blanks and parentheses, so the location is the "(digits)" group that ends the name: of the
/// groups that close a word, the first whose name has an extension (the assembler always
/// writes one for the source, and include files usually have one), else the first.
void readAssemblerLocation(QStringView rest, ToolMessage *message)
{
    std::optional<NumberGroup> location;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest.at(i) != u')')
            continue;
        const std::optional<NumberGroup> group = groupEndingAt(rest, i);
        if (!group)
            continue;
        if (!location)
            location = group;
        if (nameHasExtension(rest.first(group->open))) {
            location = group;
            break;
        }
    }
    if (!location) {
        message->text = rest.toString();
        return;
    }
    message->file = rest.first(location->open).toString();
    message->line = location->number;
    qsizetype textStart = skipBlanks(rest, location->close + 1);

    // "MACRO(n)" right after the location: the line inside the macro being expanded.
    qsizetype wordEnd = textStart;
    while (wordEnd < rest.size() && !rest.at(wordEnd).isSpace())
        ++wordEnd;
    if (wordEnd > textStart) {
        const std::optional<NumberGroup> macro = groupEndingAt(rest, wordEnd - 1);
        if (macro && macro->open > textStart
            && isMacroName(rest.sliced(textStart, macro->open - textStart))) {
            message->macro = rest.sliced(textStart, macro->open - textStart).toString();
            message->macroLine = macro->number;
            textStart = skipBlanks(rest, wordEnd);
        }
    }
    message->text = rest.sliced(textStart).toString();
}

QString linkerModule(const QString &text)
{
    static const QString marker = QStringLiteral(" in module ");
    const qsizetype at = text.lastIndexOf(marker, -1, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    return text.sliced(at + marker.size()).trimmed();
}

/// The count after a summary label: a number, or "None".
int summaryCount(QStringView value)
{
    value = value.trimmed();
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

QString messageKindText(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("Предупреждение");
    case MessageKind::Error:
        return QStringLiteral("Ошибка");
    case MessageKind::Fatal:
        return QStringLiteral("Фатальная ошибка");
    }
    return {};
}

bool ToolMessageParser::readSummary(QStringView line)
{
    static const QString labels[] = {
        QStringLiteral("Error messages:"),
        QStringLiteral("Warning messages:"),
        QStringLiteral("Passes:"),
        QStringLiteral("Remaining memory:"),
        QStringLiteral("Assembling file:"),
    };
    const QStringView s = line.sliced(skipBlanks(line, 0));
    // Most lines are told from the labels by their first letter.
    if (s.isEmpty() || !QStringView(u"EWPRAewpra").contains(s.front()))
        return false;
    for (int i = 0; i < int(std::size(labels)); ++i) {
        if (!s.startsWith(labels[i], Qt::CaseInsensitive))
            continue;
        const QStringView value = s.sliced(labels[i].size());
        if (i == 0)
            m_summaryErrors += summaryCount(value);
        else if (i == 1)
            m_summaryWarnings += summaryCount(value);
        return true;
    }
    return false;
}

ToolMessageParser::LineRole ToolMessageParser::addLine(const QString &text)
{
    QStringView line(text);
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    const int index = m_lines++;
    const bool echoExpected = m_echoExpected;
    m_echoExpected = false;

    qsizetype rest = 0;
    if (const std::optional<MessageKind> kind = readStarredKind(line, &rest)) {
        ToolMessage message;
        message.kind = *kind;
        message.tool = MessageTool::Assembler;
        message.outputLine = index;
        readAssemblerLocation(line.sliced(rest), &message);
        m_echoExpected = message.hasLocation();
        m_lastKept = keep(message);
        return LineRole::Message;
    }
    if (readSummary(line))
        return LineRole::Summary;
    // Checked before the linker's form: an echoed source line may well begin with "Error:".
    if (echoExpected && !line.trimmed().isEmpty()) {
        if (m_lastKept)
            m_messages.last().sourceLine = line.toString();
        return LineRole::SourceEcho;
    }
    if (const std::optional<MessageKind> kind = readLinkerKind(line, &rest)) {
        ToolMessage message;
        message.kind = *kind;
        message.tool = MessageTool::Linker;
        message.outputLine = index;
        message.text = line.sliced(rest).toString();
        message.module = linkerModule(message.text);
        m_lastKept = keep(message);
        return LineRole::Message;
    }
    return LineRole::Other;
}

bool ToolMessageParser::keep(const ToolMessage &message)
{
    if (m_maxKept < 0 || m_messages.size() < m_maxKept) {
        m_messages.append(message);
        return true;
    }
    if (message.isError())
        ++m_notKept.errors;
    else
        ++m_notKept.warnings;
    return false;
}

void ToolMessageParser::addLines(const QStringList &lines)
{
    for (const QString &line : lines)
        addLine(line);
}

MessageCounts ToolMessageParser::counts() const
{
    MessageCounts counts = m_notKept;
    for (const ToolMessage &message : m_messages) {
        if (message.isError())
            ++counts.errors;
        else
            ++counts.warnings;
    }
    counts.errors = std::max(counts.errors, m_summaryErrors);
    counts.warnings = std::max(counts.warnings, m_summaryWarnings);
    return counts;
}

void ToolMessageParser::clear()
{
    *this = ToolMessageParser(m_maxKept);
}

QList<ToolMessage> parseToolMessages(const QStringList &lines)
{
    ToolMessageParser parser;
    parser.addLines(lines);
    return parser.messages();
}
