// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

/// How grave a message of the assembler or the linker is. A fatal message ends the tool's run.
enum class MessageKind { Warning, Error, Fatal };

/// Whose form a message has: the assembler's "**Error** file(line) text" or the linker's
/// "Error: text".
enum class MessageTool { Assembler, Linker };

/// One message of a tool run, read from a line of its output.
struct ToolMessage
{
    MessageKind kind = MessageKind::Error;
    MessageTool tool = MessageTool::Assembler;
    QString file;       ///< the file as the tool wrote it; empty when the message names none
    int line = 0;       ///< line in that file, from 1; 0 when the message has no location
    QString macro;      ///< the macro being expanded, in the form "file(line) MACRO(n) text"
    int macroLine = 0;  ///< the line inside that macro
    QString module;     ///< the linker's module, the name after the last " in module "
    QString text;       ///< the message text as written, after the kind and the location
    QString sourceLine; ///< the source line the assembler echoes after the message (its /z)
    int outputLine = 0; ///< index of the output line the message was read from, from 0

    bool hasLocation() const { return line > 0 && !file.isEmpty(); }
    bool isError() const { return kind != MessageKind::Warning; }
};

/// Russian name of a kind, as a list of messages shows it.
QString messageKindText(MessageKind kind);

/// How many errors (fatal ones included) and warnings a run reported.
struct MessageCounts
{
    int errors = 0;
    int warnings = 0;
};

/// Reads a tool's output line by line, as it arrives, into messages.
///
/// Recognised: the assembler's "**Error** <file>(<line>) <text>", "**Warning**" (also with
/// single stars, "*Warning*") and "**Fatal**", each also as "<file>(<line>) <MACRO>(<n>) <text>"
/// and without a location ("**Fatal** Command line: ..."); the linker's "Error: <text>",
/// "Warning: <text>" and "Fatal: <text>". The kind's word may be in any letter case. The
/// assembler's summary ("Error messages:", "Warning messages:", "Passes:", "Remaining memory:",
/// "Assembling file:") is no message; its two counts are kept. The line right after a located
/// assembler message, when it is not blank and is neither a message nor a summary line, is the
/// source line the assembler echoes for that message.
class ToolMessageParser
{
public:
    /// What a line of output turned out to be.
    enum class LineRole { Other, Message, SourceEcho, Summary };

    /// Keeps at most `maxKept` messages (all of them when negative); the ones after are still
    /// read and counted, but not kept, so that a tool that floods its output with messages
    /// costs no more memory than its output window does.
    explicit ToolMessageParser(int maxKept = -1)
        : m_maxKept(maxKept)
    {}

    /// Reads the next line (its line end may still be on it). A message is appended to
    /// messages(); a source echo is stored in the last message.
    LineRole addLine(const QString &line);
    void addLines(const QStringList &lines);

    const QList<ToolMessage> &messages() const { return m_messages; }

    /// Errors and warnings of the run: those parsed, or the assembler's own summary counts
    /// where they are higher (a message in a form this parser does not know still counts).
    MessageCounts counts() const;

    /// Forgets everything but the limit, for the next run.
    void clear();

private:
    bool readSummary(QStringView line);

    /// Counts a message and keeps it while there is room; true when it was kept.
    bool keep(const ToolMessage &message);

    QList<ToolMessage> m_messages;
    int m_maxKept = -1;
    MessageCounts m_notKept;
    int m_lines = 0;
    int m_summaryErrors = 0;
    int m_summaryWarnings = 0;
    bool m_echoExpected = false;
    bool m_lastKept = false;
};

/// Every message in a run's output lines.
QList<ToolMessage> parseToolMessages(const QStringList &lines);
