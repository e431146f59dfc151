// SPDX-License-Identifier: MIT
#include "messageexplanations.h"

#include <QFile>

namespace {

/// The form in which texts and patterns are compared: blanks simplified, no final full stop,
/// case folded.
QString normalised(const QString &text)
{
    // simplified() already trims both ends and joins runs of blanks, so "Illegal  Instruction.."
    // ends up as "illegal instruction".
    QString s = text.simplified();
    while (s.endsWith(u'.'))
        s.chop(1);
    return s.toCaseFolded();
}

/// Whether the whole text matches the pattern, in which "*" matches any run of characters
/// (also none). It backtracks only to the last star seen, which is all a glob of "*" needs.
bool wildcardMatch(QStringView text, QStringView pattern)
{
    // t and p are the positions in text and pattern, star is the index of the last "*" met (-1 for
    // none), and resume is where in the text the part after that star is currently being tried.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (t < text.size()) {
        // The star test has to precede the literal comparison; otherwise a "*" in the text itself
        // would use up the pattern's star as an ordinary character.
        if (p < pattern.size() && pattern.at(p) == u'*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern.at(p) == text.at(t)) {
            ++p;
            ++t;
        } else if (star >= 0) {
            // The last star takes in one more character and the rest of the pattern is tried
            // again. With "a*bc" against "abbc", the first try matches "b" at 1 and fails on "c"
            // at 2; resume moves to 2 and "bc" fits.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars may remain: "abc*" matches "abc", while "abc*d" does not.
    while (p < pattern.size() && pattern.at(p) == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

const MessageExplanations &MessageExplanations::builtIn()
{
    // Built on the first call and shared afterwards. If the resource cannot be opened the table
    // stays empty, and every lookup then simply finds no row.
    static const MessageExplanations table = [] {
        QFile file(QStringLiteral(":/messages/explanations.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return MessageExplanations();
        return fromTable(QString::fromUtf8(file.readAll()));
    }();
    return table;
}

MessageExplanations MessageExplanations::fromTable(const QString &table, QStringList *errors)
{
    MessageExplanations result;
    const QStringList lines = table.split(u'\n');
    // The index also counts skipped lines, so the i + 1 in an error is the line's number in the
    // table text.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const auto fail = [&](const QString &why) {
            if (errors)
                errors->append(QStringLiteral("line %1: %2").arg(i + 1).arg(why));
        };
        const QStringList fields = line.split(u'\t');
        // split() keeps empty parts, so a stray tab at the end of a row makes a fifth field and
        // the row is rejected.
        if (fields.size() != 4) {
            fail(QStringLiteral("%1 fields instead of 4").arg(fields.size()));
            continue;
        }
        Row row;
        if (fields.at(0) == u"tasm") {
            row.tool = MessageTool::Assembler;
        } else if (fields.at(0) == u"tlink") {
            row.tool = MessageTool::Linker;
        } else {
            fail(QStringLiteral("unknown tool \"%1\"").arg(fields.at(0)));
            continue;
        }
        row.pattern = fields.at(1).trimmed();
        row.example = fields.at(2).trimmed();
        row.explanation = fields.at(3).trimmed();
        if (row.pattern.isEmpty() || row.example.isEmpty() || row.explanation.isEmpty()) {
            fail(QStringLiteral("an empty field"));
            continue;
        }
        const QString pattern = normalised(row.pattern);
        if (!wildcardMatch(normalised(row.example), pattern)) {
            fail(QStringLiteral("the pattern does not match its example"));
            continue;
        }
        // Both lists grow together, and only for accepted rows: find() uses one index for the row
        // and its normalised pattern.
        result.m_rows.append(row);
        result.m_patterns.append(pattern);
    }
    return result;
}

QString MessageExplanations::explain(MessageTool tool, const QString &text) const
{
    const int row = find(tool, text);
    return row < 0 ? QString() : m_rows.at(row).explanation;
}

int MessageExplanations::find(MessageTool tool, const QString &text) const
{
    const QString key = normalised(text);
    // The first match wins, so in the table a specific pattern must stand above a general one that
    // would also match its messages.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).tool == tool && wildcardMatch(key, m_patterns.at(i)))
            return int(i);
    }
    return -1;
}
