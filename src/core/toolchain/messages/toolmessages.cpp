// SPDX-License-Identifier: MIT
#include "toolmessages.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace {

std::optional<MessageKind> kindFromWord(QStringView word)
{
    if (word.size() != 5 && word.size() != 7)
        return std::nullopt;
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

/// The part of a name after its last folder separator.
QStringView bareName(QStringView name)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) == u'/' || name.at(i) == u'\\' || name.at(i) == u':')
            start = i + 1;
    }
    return name.sliced(start);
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

/// A location's group closes within this many characters of the text after the kind, and at
/// most this many groups are weighed: no file name is longer, and a line of junk costs little.
constexpr qsizetype MaxLocationLength = 1024;
constexpr int MaxLocationCandidates = 8;

/// The first `MaxTextLength` characters of a text (not splitting a surrogate pair), with
/// whether it had more.
QStringView boundedText(QStringView text, bool *cut = nullptr)
{
    qsizetype n = text.size();
    const bool tooLong = n > ToolMessage::MaxTextLength;
    if (tooLong) {
        n = ToolMessage::MaxTextLength;
        if (text.at(n - 1).isHighSurrogate())
            --n;
    }
    if (cut)
        *cut = tooLong;
    return text.first(n);
}

/// A line as the echo comparison sees it: only printable ASCII counts, and runs of blanks and
/// tabs are one blank; blanks at the ends do not count.
QString echoKey(QStringView line)
{
    QString key;
    key.reserve(line.size());
    bool blank = false;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t') {
            blank = !key.isEmpty();
        } else if (u > 0x20 && u < 0x7f) {
            if (blank)
                key += u' ';
            blank = false;
            key += c;
        }
    }
    return key;
}

QString linkerModule(QStringView text)
{
    static const QString marker = QStringLiteral(" in module ");
    const qsizetype at = text.lastIndexOf(marker, -1, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    return text.sliced(at + marker.size()).trimmed().toString();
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

void ToolMessage::setText(QStringView text)
{
    const bool ascii
        = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        m_text = text.toLatin1();
    } else {
        m_text = text.toUtf8();
        // The conversion leaves room for three bytes a character.
        m_text.squeeze();
    }
}

QString messageKindText(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("Предупреждение");
    case MessageKind::Error:
        return QStringLiteral("Ошибка");
    case MessageKind::Fatal:
        return QStringLiteral("Критическая ошибка");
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

bool ToolMessageParser::isFile(QStringView name)
{
    // Messages name the same file again and again: the last answer is kept.
    if (name != m_askedName) {
        m_askedName = name.toString();
        m_askedIsFile = m_sources.isFile(m_askedName);
    }
    return m_askedIsFile;
}

void ToolMessageParser::readLocation(QStringView rest, ToolMessage *message)
{
    // A message past the limit is only counted: its file is not looked for.
    const bool askFiles = m_sources.isFile && hasRoom();
    std::optional<NumberGroup> location;
    std::optional<NumberGroup> groups[MaxLocationCandidates];
    int count = 0;
    const qsizetype reach = std::min(rest.size(), MaxLocationLength);
    for (qsizetype i = 0; i < reach && count < MaxLocationCandidates; ++i) {
        if (rest.at(i) != u')')
            continue;
        const std::optional<NumberGroup> group = groupEndingAt(rest, i);
        if (!group)
            continue;
        // The first group whose name is an existing file is the location.
        if (askFiles && isFile(rest.first(group->open))) {
            location = group;
            break;
        }
        groups[count++] = group;
    }
    const auto pick = [&](auto test) -> std::optional<NumberGroup> {
        for (int i = 0; i < count; ++i) {
            if (test(rest.first(groups[i]->open)))
                return groups[i];
        }
        return std::nullopt;
    };
    if (!location) {
        location = pick([](QStringView name) {
            return name.endsWith(u".asm", Qt::CaseInsensitive) && name.size() > 4;
        });
    }
    if (!location)
        location = pick([](QStringView name) { return bareName(name).contains(u'.'); });
    if (!location && count > 0)
        location = groups[0];
    if (!location) {
        message->setText(boundedText(rest, &message->textCut));
        return;
    }
    const QStringView file = rest.first(location->open);
    // A run names the same file again and again: the name is held once.
    message->file = file == m_lastFile ? m_lastFile : file.toString();
    message->line = location->number;
    qsizetype textStart = skipBlanks(rest, location->close + 1);

    // "MACRO(n)" words right after the location: the macros being expanded, outermost first.
    const qsizetype macrosStart = textStart;
    qsizetype macrosEnd = textStart;
    for (;;) {
        qsizetype wordEnd = textStart;
        while (wordEnd < rest.size() && !rest.at(wordEnd).isSpace())
            ++wordEnd;
        if (wordEnd == textStart || wordEnd - macrosStart > MaxLocationLength)
            break;
        const std::optional<NumberGroup> macro = groupEndingAt(rest, wordEnd - 1);
        if (!macro || macro->open <= textStart
            || !isMacroName(rest.sliced(textStart, macro->open - textStart)))
            break;
        macrosEnd = wordEnd;
        textStart = skipBlanks(rest, wordEnd);
    }
    if (macrosEnd > macrosStart)
        message->macro = rest.sliced(macrosStart, macrosEnd - macrosStart).toString();
    message->setText(boundedText(rest.sliced(textStart), &message->textCut));
}

bool ToolMessageParser::echoes(QStringView line, const ToolMessage &message) const
{
    if (!m_sources.sourceLine || !message.hasLocation())
        return false;
    const QString key = echoKey(line);
    if (key.isEmpty())
        return false;
    const QString source = m_sources.sourceLine(message.file, message.line);
    return !source.isNull() && echoKey(source) == key;
}

void ToolMessageParser::keepHeldBack()
{
    if (m_heldBack)
        keep(std::move(*m_heldBack));
    m_heldBack.reset();
}

void ToolMessageParser::addLine(const QString &text)
{
    QStringView line(text);
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    const int index = m_lines++;
    const bool echoMayFollow = std::exchange(m_echoMayFollow, false);
    const QString previous = std::exchange(m_previous, QString());

    qsizetype rest = 0;
    if (const std::optional<MessageKind> kind = readStarredKind(line, &rest)) {
        m_assemblerOutput = true;
        // The line before is no linker message in the assembler's output.
        m_heldBack.reset();
        ToolMessage message;
        message.kind = *kind;
        message.tool = MessageTool::Assembler;
        message.outputLine = index;
        readLocation(line.sliced(rest), &message);
        // TASM's /z prints the source line before the message.
        if (!previous.isEmpty() && echoes(previous, message))
            message.sourceLine = boundedText(previous).toString();
        m_echoMayFollow = message.hasLocation() && message.sourceLine.isEmpty();
        m_lastMessage = hasRoom() ? ToolMessage() : message;
        keep(std::move(message));
        return;
    }
    // Or after it.
    if (echoMayFollow) {
        ToolMessage &last = m_lastMessage.hasLocation() ? m_lastMessage : m_messages.last();
        if (echoes(line, last)) {
            last.sourceLine = boundedText(line).toString();
            return;
        }
    }
    if (readSummary(line)) {
        m_assemblerOutput = true;
        m_heldBack.reset();
        return;
    }
    keepHeldBack();
    if (!line.trimmed().isEmpty())
        m_previous = line.toString();
    if (m_assemblerOutput)
        return;
    if (const std::optional<MessageKind> kind = readLinkerKind(line, &rest)) {
        ToolMessage message;
        message.kind = *kind;
        message.tool = MessageTool::Linker;
        message.outputLine = index;
        const QStringView text = boundedText(line.sliced(rest), &message.textCut);
        message.setText(text);
        message.module = linkerModule(text);
        m_heldBack = message;
    }
}

void ToolMessageParser::finish()
{
    keepHeldBack();
    m_previous.clear();
    m_echoMayFollow = false;
}

void ToolMessageParser::keep(ToolMessage &&message)
{
    if (hasRoom()) {
        if (!message.file.isEmpty())
            m_lastFile = message.file;
        // Room for the most that are kept at once: the pages are touched only as it fills.
        if (m_messages.isEmpty() && m_maxKept > 0)
            m_messages.reserve(m_maxKept);
        m_messages.append(std::move(message));
        return;
    }
    if (message.isError())
        ++m_notKept.errors;
    else
        ++m_notKept.warnings;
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
    *this = ToolMessageParser(m_maxKept, std::move(m_sources));
}

QList<ToolMessage> parseToolMessages(const QStringList &lines)
{
    ToolMessageParser parser;
    parser.addLines(lines);
    parser.finish();
    return parser.messages();
}
