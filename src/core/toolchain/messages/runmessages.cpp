// SPDX-License-Identifier: MIT
#include "runmessages.h"

#include "core/toolchain/messages/messageexplanations.h"
#include "core/toolchain/messages/messagefile.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace {

/// How often, at most, newly read messages become rows.
constexpr int AnnounceMs = 50;
/// The most of an explanation the list's column shows: a wide window's worth. Laying out, in
/// every painted row, a text that the column cuts anyway is what made long lists slow.
constexpr qsizetype MaxShownExplanation = 160;

} // namespace

QString notListedText(int notListed)
{
    if (notListed <= 0)
        return {};
    const int tens = notListed % 100;
    const int ones = notListed % 10;
    // The last digit chooses the Russian form, except for 11 to 14: 1 and 21 take the first form,
    // 3 and 24 the second, 5, 11 and 12 the third. For 112, tens is 12, so it takes the third as
    // well.
    const bool few = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
    const bool one = ones == 1 && tens != 11;
    const QString counted = one ? QStringLiteral("Ещё %1 сообщение не показано")
                            : few ? QStringLiteral("Ещё %1 сообщения не показаны")
                                  : QStringLiteral("Ещё %1 сообщений не показано");
    return counted.arg(notListed)
           + QStringLiteral(": список показывает только первые %1.").arg(RunMessages::MaxMessages);
}

// The two callbacks give the parser access to this object's file cache, so the names it asks about
// while parsing are already looked up when the list shows them. They capture this, which stays
// valid because a QObject cannot be copied.
RunMessages::RunMessages(QObject *parent)
    : QAbstractTableModel(parent)
    , m_parser(
          MaxMessages,
          MessageSources{[this](const QString &name) { return !foundFile(name).path.isEmpty(); },
                         [this](const QString &name, int line) { return sourceLine(name, line); }})
{
    // A view lays its rows out again for each insertion: rows come in a few large steps rather
    // than one for every piece of output.
    m_announce.setSingleShot(true);
    m_announce.setInterval(AnnounceMs);
    connect(&m_announce, &QTimer::timeout, this, &RunMessages::announce);
}

void RunMessages::beginRun(const QString &runFolder, const ToolNameMapper &mapBack)
{
    beginResetModel();
    // An announcement still pending from the last run must not fire into the new one.
    m_announce.stop();
    m_parser.clear();
    m_runFolder = runFolder;
    m_mapBack = mapBack;
    m_rows = 0;
    // Cached paths depend on the run folder and the mapper, so they cannot outlive a change of
    // either.
    m_files.clear();
    m_filesRead = 0;
    m_explanations.clear();
    endResetModel();
    // Emitted only after the reset has ended, so that a listener finds the model already empty,
    // and only when the number really changes.
    if (std::exchange(m_notListed, 0) != 0)
        emit notListedChanged();
}

void RunMessages::addLines(const QStringList &lines)
{
    m_parser.addLines(lines);
    // A running timer is left alone: restarting it for each piece of output would put the rows off
    // for as long as output keeps coming.
    if ((m_parser.messages().size() > m_rows || m_parser.notKept() != m_notListed)
        && !m_announce.isActive())
        m_announce.start();
}

void RunMessages::flush()
{
    // This comes before announce(), so that messages completed by the end of the output still
    // become rows.
    m_parser.finish();
    announce();
}

void RunMessages::announce()
{
    // flush() can arrive while the timer is pending; stopping it avoids a needless second call.
    m_announce.stop();
    const int rows = int(m_parser.messages().size());
    if (rows != m_rows) {
        // The last row is inclusive: going from 3 rows to 5 inserts 3 to 4. m_rows changes only
        // between the begin and end calls, and rowCount() reports it rather than the parser's
        // size, so views do not see rows that were not announced.
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        // Must be done before endInsertRows(), since a view may ask for the new rows' explanations
        // at once.
        m_explanations.resize(std::size_t(rows), -2);
        endInsertRows();
    }
    if (m_parser.notKept() != m_notListed) {
        m_notListed = m_parser.notKept();
        emit notListedChanged();
    }
}

QString RunMessages::file(int row) const
{
    return resolveMessageFile(message(row).file, m_runFolder, m_mapBack);
}

// Failed lookups are cached too, so a name without a file costs one search per run. The reference
// points into m_files, which a later insertion may rearrange; do not hold it across another
// lookup.
RunMessages::FoundFile &RunMessages::foundFile(const QString &nameAsWritten) const
{
    auto found = m_files.find(nameAsWritten);
    if (found != m_files.end())
        return *found;
    FoundFile file;
    file.path = resolveMessageFile(nameAsWritten, m_runFolder, m_mapBack);
    if (file.path.isEmpty()) {
        file.shown = nameAsWritten;
    } else {
        // For a run in /home/u/p, /home/u/p/inc/a.inc is shown as inc/a.inc, but /home/u/lib/b.inc
        // would start with "../" and is shown in full.
        const QString relative = QDir(m_runFolder).relativeFilePath(file.path);
        file.shown = QDir::toNativeSeparators(relative.startsWith(QLatin1String("../")) ? file.path
                                                                                        : relative);
    }
    return *m_files.insert(nameAsWritten, file);
}

QString RunMessages::sourceLine(const QString &nameAsWritten, int line) const
{
    FoundFile &file = foundFile(nameAsWritten);
    if (file.path.isEmpty())
        return {};
    if (!file.read) {
        // Set before the attempt, so that a file that is too large or cannot be opened is not
        // tried again for every message.
        file.read = true;
        QFile source(file.path);
        if (m_filesRead < MaxSourceFiles && source.size() <= MaxSourceBytes
            && source.open(QIODevice::ReadOnly)) {
            ++m_filesRead;
            // One byte more than the limit is asked for: a file that has grown since the size
            // check then shows itself by exceeding the limit and is dropped.
            file.bytes = source.read(MaxSourceBytes + 1);
            if (file.bytes.size() <= MaxSourceBytes && source.error() == QFileDevice::NoError) {
                // The bytes "ab\ncd" give the starts 0 and 3. A file that was not read keeps an
                // empty list, which makes every line number below out of range.
                file.starts.push_back(0);
                for (qsizetype i = file.bytes.indexOf('\n'); i >= 0;
                     i = file.bytes.indexOf('\n', i + 1))
                    file.starts.push_back(int(i + 1));
            } else {
                file.bytes.clear();
            }
        }
    }
    if (line < 1 || std::size_t(line) > file.starts.size())
        return {};
    const int start = file.starts[std::size_t(line - 1)];
    int end = std::size_t(line) < file.starts.size() ? file.starts[std::size_t(line)] - 1
                                                     : int(file.bytes.size());
    // The check against start keeps an empty line from looking at the byte before it, which for
    // the first line would be index -1.
    if (end > start && file.bytes.at(end - 1) == '\r')
        --end;
    // The file's own code page does not matter: characters outside ASCII are not compared.
    return QString::fromLatin1(file.bytes.constData() + start, end - start);
}

QString RunMessages::foundPath(int row) const
{
    const QString &name = message(row).file;
    return name.isEmpty() ? QString() : foundFile(name).path;
}

QString RunMessages::shownFile(int row) const
{
    const QString &name = message(row).file;
    return name.isEmpty() ? QString() : foundFile(name).shown;
}

QString RunMessages::explanation(int row) const
{
    // The table's row, found once: -2 not looked for yet, -1 none.
    qint16 &explained = m_explanations.at(std::size_t(row));
    // Stored in 16 bits, so the table must not exceed 32768 rows. The vector has entries only for
    // announced rows; at() throws for a later one.
    if (explained == -2)
        explained = qint16(MessageExplanations::builtIn().find(message(row)));
    return explained < 0 ? QString()
                         : MessageExplanations::builtIn().rows().at(explained).explanation;
}

QString RunMessages::shownExplanation(int row) const
{
    // The column shows no more than a wide window can; the whole text is below the list.
    QString shown = explanation(row);
    if (shown.size() > MaxShownExplanation) {
        // Cuts at the last blank at or before the limit, so that no word is split; a text without
        // such a blank is cut at the limit itself.
        qsizetype cut = shown.lastIndexOf(u' ', MaxShownExplanation);
        shown.truncate(cut > 0 ? cut : MaxShownExplanation);
        shown += u'…';
    }
    return shown;
}

QString RunMessages::text(int row) const
{
    const ToolMessage &m = message(row);
    QString text = m.macro.isEmpty() ? m.text() : m.macro + u' ' + m.text();
    if (m.textCut)
        text += QStringLiteral("… [обрезано]");
    return text;
}

int RunMessages::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so any valid parent has to report zero rows.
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
            // A message without a line number gets an empty cell rather than a 0.
            return message(row).line > 0 ? QString::number(message(row).line) : QString();
        case TextColumn:
            return text(row);
        case ExplanationColumn:
            return shownExplanation(row);
        }
    } else if (role == Qt::ToolTipRole) {
        switch (index.column()) {
        case FileColumn: {
            const QString path
                = message(row).file.isEmpty() ? QString() : foundFile(message(row).file).path;
            // An invalid QVariant means no tooltip, where an empty path would say nothing useful.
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
