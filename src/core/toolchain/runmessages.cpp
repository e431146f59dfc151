// SPDX-License-Identifier: MIT
#include "runmessages.h"

#include "core/toolchain/messageexplanations.h"
#include "core/toolchain/messagefile.h"

#include <QDir>

namespace {

/// How often, at most, newly read messages become rows.
constexpr int AnnounceMs = 50;

} // namespace

RunMessages::RunMessages(QObject *parent)
    : QAbstractTableModel(parent)
{
    // A view lays its rows out again for each insertion: rows come in a few large steps rather
    // than one for every piece of output.
    m_announce.setSingleShot(true);
    m_announce.setInterval(AnnounceMs);
    connect(&m_announce, &QTimer::timeout, this, &RunMessages::flush);
}

void RunMessages::beginRun(const QString &runFolder)
{
    // The rows, the folder and both caches change together inside the reset, so a view never pairs
    // an old row with new data.
    beginResetModel();
    // A timer still pending from the last run would otherwise cut short the wait for the next
    // run's first rows.
    m_announce.stop();
    m_parser.clear();
    m_runFolder = runFolder;
    m_rows = 0;
    // These paths were resolved against the previous folder, so they can't outlive it.
    m_files.clear();
    m_explanations.clear();
    endResetModel();
}

void RunMessages::addLines(const QStringList &lines)
{
    m_parser.addLines(lines);
    // A running timer is left alone: restarting it on each call would let steady output postpone
    // the rows again and again.
    if (m_parser.messages().size() > m_rows && !m_announce.isActive())
        m_announce.start();
}

void RunMessages::flush()
{
    m_announce.stop();
    const int rows = int(m_parser.messages().size());
    if (rows == m_rows)
        return;
    // The last row is inclusive: with 3 rows shown and 8 messages parsed, rows 3 to 7 are
    // inserted.
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    m_rows = rows;
    // Must grow before endInsertRows(), since a view may ask for the new rows at once and
    // explanation() indexes with at(), which throws past the end.
    m_explanations.resize(std::size_t(rows));
    endInsertRows();
}

QString RunMessages::file(int row) const
{
    return resolveMessageFile(message(row).file, m_runFolder);
}

// Names that resolve to no file are cached too, so a file created later shows up here only after
// beginRun(). The reference points into the hash and may not survive the next insertion; callers
// copy the field they need straight away.
const RunMessages::FoundFile &RunMessages::foundFile(const QString &nameAsWritten) const
{
    auto found = m_files.constFind(nameAsWritten);
    if (found != m_files.constEnd())
        return *found;
    FoundFile file;
    file.path = resolveMessageFile(nameAsWritten, m_runFolder);
    if (file.path.isEmpty()) {
        file.shown = nameAsWritten;
    } else {
        // With the folder /work, /work/src/a.asm is shown as src/a.asm, while /lib/b.inc becomes
        // ../lib/b.inc and so is shown by its full path.
        const QString relative = QDir(m_runFolder).relativeFilePath(file.path);
        file.shown = QDir::toNativeSeparators(relative.startsWith(QLatin1String("../")) ? file.path
                                                                                        : relative);
    }
    return *m_files.insert(nameAsWritten, file);
}

QString RunMessages::shownFile(int row) const
{
    const QString &name = message(row).file;
    return name.isEmpty() ? QString() : foundFile(name).shown;
}

QString RunMessages::explanation(int row) const
{
    // An unset optional means not looked up yet; an empty string is a stored answer and isn't
    // looked up again.
    std::optional<QString> &explained = m_explanations.at(std::size_t(row));
    if (!explained)
        explained = MessageExplanations::builtIn().explain(message(row));
    return *explained;
}

QString RunMessages::text(int row) const
{
    const ToolMessage &m = message(row);
    if (m.macro.isEmpty())
        return m.text;
    return QStringLiteral("%1(%2) %3").arg(m.macro).arg(m.macroLine).arg(m.text);
}

int RunMessages::rowCount(const QModelIndex &parent) const
{
    // Reports the announced rows, not the parser's count, which may already be ahead of what views
    // were told.
    return parent.isValid() ? 0 : m_rows;
}

int RunMessages::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RunMessages::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const int row = index.row();
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case KindColumn:
            return messageKindText(message(row).kind);
        case FileColumn:
            return shownFile(row);
        case LineColumn:
            return message(row).line > 0 ? QString::number(message(row).line) : QString();
        case TextColumn:
            return text(row);
        case ExplanationColumn:
            return explanation(row);
        }
    } else if (role == Qt::ToolTipRole) {
        switch (index.column()) {
        case FileColumn: {
            const QString path
                = message(row).file.isEmpty() ? QString() : foundFile(message(row).file).path;
            return path.isEmpty() ? QVariant() : QDir::toNativeSeparators(path);
        }
        case TextColumn: {
            // With the source line the assembler echoed for it, where it did.
            const QString &source = message(row).sourceLine;
            return source.isEmpty() ? text(row) : text(row) + QLatin1Char('\n') + source;
        }
        }
    } else if (role == Qt::TextAlignmentRole && index.column() == LineColumn) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    }
    return {};
}

QVariant RunMessages::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers get nothing, which replaces the base class's row numbers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case KindColumn:
        return QStringLiteral("Вид");
    case FileColumn:
        return QStringLiteral("Файл");
    case LineColumn:
        return QStringLiteral("Строка");
    case TextColumn:
        return QStringLiteral("Сообщение");
    case ExplanationColumn:
        return QStringLiteral("Пояснение");
    }
    return {};
}
