// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

/// How grave a message of the assembler or the linker is. A fatal message ends the tool's run.
enum class MessageKind { Warning, Error, Fatal };

/// Whose form a message has: the assembler's "**Error** file(line) text" or the linker's
/// "Error: text".
enum class MessageTool { Assembler, Linker };

/// One message of a tool run, read from a line of its output.
struct ToolMessage
{
    /// At most this many characters of a message's text (and of its echoed source line) are
    /// kept; the rest is cut, and `textCut` says so. Every text TASM and TLINK write is a short
    /// sentence with at most one name in it: a symbol (TASM takes up to 255 characters) or a
    /// path (80 characters in DOS, 260 in Windows), so a real message is never cut. A tool that
    /// floods its output with long lines then costs no more memory than its output window.
    static constexpr qsizetype MaxTextLength = 320;

    MessageKind kind = MessageKind::Error;
    MessageTool tool = MessageTool::Assembler;
    QString file;   ///< the file as the tool wrote it; empty when the message names none
    int line = 0;   ///< line in that file, from 1; 0 when the message has no location
    QString macro;  ///< the macros being expanded, as written: "PRINT(3)", "OUTER(3) INNER(2)"
    QString module; ///< the linker's module, the name after the last " in module "
    bool textCut = false; ///< the text was longer than MaxTextLength and is cut there
    QString sourceLine;   ///< the source line the assembler echoed for it (its /z), as written
    int outputLine = 0;   ///< index of the output line the message was read from, from 0

    /// The message text as written, after the kind, the location and the macros.
    QString text() const { return QString::fromUtf8(m_text); }
    void setText(QStringView text);

    bool hasLocation() const { return line > 0 && !file.isEmpty(); }
    bool isError() const { return kind != MessageKind::Warning; }

private:
    /// In UTF-8: a run may keep thousands of messages, and their texts are mostly ASCII.
    QByteArray m_text;
};

/// Russian name of a kind, as a list of messages shows it.
QString messageKindText(MessageKind kind);

/// How many errors (fatal ones included) and warnings a run reported.
struct MessageCounts
{
    int errors = 0;
    int warnings = 0;
};

/// What the parser may learn about the files a run's messages name, as plain callbacks. Either
/// may be left empty: then no name is known to be a file and no source line is known.
struct MessageSources
{
    /// Whether a file name, as the tool wrote it, names an existing file.
    std::function<bool(const QString &nameAsWritten)> isFile;
    /// Line `line` (from 1) of that file as it is on disk; a null string when the file cannot
    /// be read or has no such line.
    std::function<QString(const QString &nameAsWritten, int line)> sourceLine;
};

/// Reads a tool's output line by line, as it arrives, into messages.
///
/// Recognised: the assembler's "**Error** <file>(<line>) <text>", "**Warning**" (also with
/// single stars, "*Warning*") and "**Fatal**", each also with the macros being expanded after
/// the location ("<file>(<line>) <MACRO>(<n>) [<MACRO>(<n>) ...] <text>") and without a
/// location ("**Fatal** Command line: ..."); the linker's "Error: <text>", "Warning: <text>" and
/// "Fatal: <text>". The kind's word may be in any letter case. The assembler's summary ("Error
/// messages:", "Warning messages:", "Passes:", "Remaining memory:", "Assembling file:") is no
/// message; its two counts are kept.
///
/// A file name may hold blanks and parentheses, so the location is chosen among the "(digits)"
/// groups that close a word: the first whose name is an existing file, or else the first whose
/// name has the source extension .asm, or else the first whose name has an extension, or else
/// the first.
///
/// A line is the source line the assembler echoes for a located message (its /z) only when it
/// is the text of that line in the message's file: the line just before the message (as TASM
/// prints it) or just after it. Runs of blanks and tabs compare alike, and characters outside
/// ASCII do not count, since the tool's code page and the file's may differ. Lines in the
/// linker's form are read as messages only in a run with no output in the assembler's form: one
/// right before an assembler message or summary line is none (it may well be an echoed source
/// line with a label "Error:"), and none after one; such a line is therefore decided only when
/// the next line comes, or at finish().
class ToolMessageParser
{
public:
    /// Keeps at most `maxKept` messages (all of them when negative); the ones after are still
    /// read and counted, but not kept, so that a tool that floods its output with messages
    /// costs no more memory than its output window does.
    explicit ToolMessageParser(int maxKept = -1, MessageSources sources = {})
        : m_maxKept(maxKept)
        , m_sources(std::move(sources))
    {}

    /// Reads the next line (its line end may still be on it).
    void addLine(const QString &line);
    void addLines(const QStringList &lines);
    /// The output has ended: a line still undecided is decided.
    void finish();

    const QList<ToolMessage> &messages() const { return m_messages; }
    /// How many messages were read but not kept.
    int notKept() const { return m_notKept.errors + m_notKept.warnings; }

    /// Errors and warnings of the run: those parsed, or the assembler's own summary counts
    /// where they are higher (a message in a form this parser does not know still counts).
    MessageCounts counts() const;

    /// Forgets everything but the limit and the sources, for the next run.
    void clear();

private:
    bool readSummary(QStringView line);
    void readLocation(QStringView rest, ToolMessage *message);
    /// Whether a name as written is an existing file, as the sources say.
    bool isFile(QStringView name);
    /// Whether `line` is the text of the message's source line.
    bool echoes(QStringView line, const ToolMessage &message) const;
    /// Keeps the linker's message held back from the line before, if any.
    void keepHeldBack();

    bool hasRoom() const { return m_maxKept < 0 || m_messages.size() < m_maxKept; }
    /// Counts a message and keeps it while there is room.
    void keep(ToolMessage &&message);

    QList<ToolMessage> m_messages;
    int m_maxKept = -1;
    MessageSources m_sources;
    MessageCounts m_notKept;
    int m_lines = 0;
    int m_summaryErrors = 0;
    int m_summaryWarnings = 0;
    /// The run has written in the assembler's form: the linker's form is no message any more.
    bool m_assemblerOutput = false;
    /// The last message may still get its echo from the next line.
    bool m_echoMayFollow = false;
    /// The last message when it was not kept, for the echo that may follow it.
    ToolMessage m_lastMessage;
    /// The line before, when it may be the echo of a message that follows.
    QString m_previous;
    /// The linker's message the line before would be, held back until the next line shows
    /// whether the run is the assembler's.
    std::optional<ToolMessage> m_heldBack;
    /// The last file name kept, shared by the messages after it that name the same file.
    QString m_lastFile;
    /// The last name asked about, and whether it is a file.
    QString m_askedName;
    bool m_askedIsFile = false;
};

/// Every message in a run's output lines.
QList<ToolMessage> parseToolMessages(const QStringList &lines);
