// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/toolmessages.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

/// The messages of the last tool run as a table: a row per message, in the order the tool wrote
/// them, with its kind, its file as the user knows it, its line, its text and, where the table
/// of explanations has one, a short Russian explanation. Rows are added as the run's output
/// arrives, a few times a second at most, as the output window shows the output itself. Files and
/// explanations are looked up when a row is first shown, each file name once per run, so that a
/// long list costs little more than the output it comes from.
class RunMessages : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { KindColumn, FileColumn, LineColumn, TextColumn, ExplanationColumn, ColumnCount };

    /// At most this many messages are listed; later ones are still counted.
    static constexpr int MaxMessages = 10000;

    explicit RunMessages(QObject *parent = nullptr);

    /// Forgets the last run (the model is reset); `runFolder` is the folder the next one runs
    /// in, against which the file names of its messages are taken.
    void beginRun(const QString &runFolder);
    /// Reads the next lines of the run's output; their messages become rows within a moment.
    void addLines(const QStringList &lines);
    /// Makes every message read so far a row at once, as at the end of a run.
    void flush();

    /// Errors and warnings of the run, those not listed included.
    MessageCounts counts() const { return m_parser.counts(); }
    const ToolMessage &message(int row) const { return m_parser.messages().at(row); }
    /// The existing file a message names, as an absolute path, looked up afresh; empty when it
    /// names none.
    QString file(int row) const;
    /// The file as the list shows it: the real file's path relative to the run's folder (or
    /// absolute when it lies outside), or the name as the tool wrote it when no file has it.
    QString shownFile(int row) const;
    QString explanation(int row) const;
    /// The message's text with the macro it came from, as the tool wrote them.
    QString text(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant
    headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct FoundFile
    {
        QString path;
        QString shown;
    };
    const FoundFile &foundFile(const QString &nameAsWritten) const;

    ToolMessageParser m_parser{MaxMessages};
    QTimer m_announce;
    QString m_runFolder;
    int m_rows = 0;
    mutable QHash<QString, FoundFile> m_files;
    mutable std::vector<std::optional<QString>> m_explanations;
};
