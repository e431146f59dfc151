// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/messages/toolmessages.h"

#include <QList>
#include <QString>
#include <QStringList>

/// Short Russian explanations of the assembler's and the linker's most common messages, shown
/// beside the message's own English text.
///
/// The table is one tab-separated text: a row per message with the tool ("tasm" or "tlink"),
/// the message's English text as a pattern in which "*" stands for any variable part (a symbol,
/// a number, a file name), an example text the pattern must match, and the explanation. Blank
/// lines and lines beginning with "#" are ignored. A message gets the explanation of the first
/// row of its tool whose pattern matches its whole text, letter case, runs of blanks and a
/// final full stop aside.
class MessageExplanations
{
public:
    struct Row
    {
        MessageTool tool = MessageTool::Assembler;
        QString pattern;
        QString example;
        QString explanation;
    };

    /// The program's own table, compiled in as the resource ":/messages/explanations.tsv".
    static const MessageExplanations &builtIn();

    /// Reads a table; a row that does not parse is left out and described in `errors`.
    static MessageExplanations fromTable(const QString &table, QStringList *errors = nullptr);

    /// The explanation for a message, or an empty string when the table has none.
    QString explain(MessageTool tool, const QString &text) const;
    QString explain(const ToolMessage &message) const
    {
        return explain(message.tool, message.text());
    }
    /// The index in rows() of the row that explains a message; -1 when none does.
    int find(MessageTool tool, const QString &text) const;
    int find(const ToolMessage &message) const { return find(message.tool, message.text()); }

    const QList<Row> &rows() const { return m_rows; }

private:
    QList<Row> m_rows;
    QStringList m_patterns; ///< the rows' patterns, normalised as texts are for matching
};
