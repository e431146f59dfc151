// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/messages/messagefile.h"
#include "core/toolchain/messages/toolmessages.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

/// The line under a list of messages that says how many more were counted but are not listed;
/// empty when there are none.
QString notListedText(int notListed);

/// The messages of the last tool run as a table: a row per message, in the order the tool wrote
/// them, with its kind, its file as the user knows it, its line, its text and, where the table
/// of explanations has one, a short Russian explanation. Rows are added as the run's output
/// arrives, a few times a second at most, as the output window shows the output itself. Each file
/// name is looked up once per run, explanations when a row is first shown, so that a long list
/// costs little more than the output it comes from.
///
/// The parser learns from here which names are files and what their lines say (to choose a
/// message's location and to tell the source lines the assembler echoes): each file is read at
/// most once per run, and only a file of at most MaxSourceBytes, at most MaxSourceFiles of them.
class RunMessages : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { KindColumn, FileColumn, LineColumn, TextColumn, ExplanationColumn, ColumnCount };

    /// At most this many messages are listed; later ones are still counted.
    static constexpr int MaxMessages = 10000;
    /// The largest file whose lines are read to tell the assembler's echoes, and how many files
    /// a run reads at most.
    static constexpr qint64 MaxSourceBytes = 1024 * 1024;
    static constexpr int MaxSourceFiles = 32;

    explicit RunMessages(QObject *parent = nullptr);

    /// Forgets the last run (the model is reset); `runFolder` is the folder the next one runs
    /// in, against which the file names of its messages are taken, and `mapBack` maps the names
    /// its route gives files (Wine's Z:\home\...) back to them (resolveMessageFile).
    void beginRun(const QString &runFolder, const ToolNameMapper &mapBack = {});
    /// Reads the next lines of the run's output; their messages become rows within a moment.
    void addLines(const QStringList &lines);
    /// The output has ended: makes every message read a row at once.
    void flush();

    /// Errors and warnings of the run, those not listed included.
    MessageCounts counts() const { return m_parser.counts(); }
    /// How many messages of the run were counted but are not listed (past MaxMessages).
    int notListed() const { return m_notListed; }
    const ToolMessage &message(int row) const { return m_parser.messages().at(row); }
    /// The existing file a message names, as an absolute path, looked up afresh; empty when it
    /// names none.
    QString file(int row) const;
    /// The same, looked up once per name and run.
    QString foundPath(int row) const;
    /// The file as the list shows it: the real file's path relative to the run's folder (or
    /// absolute when it lies outside), or the name as the tool wrote it when no file has it.
    QString shownFile(int row) const;
    QString explanation(int row) const;
    /// The beginning of the explanation, as the list's column shows it.
    QString shownExplanation(int row) const;
    /// The message's text with the macros it came from, as the tool wrote them, and a mark
    /// where the text was cut.
    QString text(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant
    headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    /// notListed() has changed.
    void notListedChanged();

private:
    struct FoundFile
    {
        QString path;
        QString shown;
        bool read = false;       ///< its lines have been looked for
        QByteArray bytes;        ///< the file's bytes, when it was read
        std::vector<int> starts; ///< where each of its lines starts in `bytes`
    };
    FoundFile &foundFile(const QString &nameAsWritten) const;
    /// Line `line` (from 1) of a file as bytes taken for Latin-1; null when unknown.
    QString sourceLine(const QString &nameAsWritten, int line) const;
    /// Makes the messages read so far rows.
    void announce();

    ToolMessageParser m_parser;
    QTimer m_announce;
    QString m_runFolder;
    ToolNameMapper m_mapBack;
    int m_rows = 0;
    int m_notListed = 0;
    mutable int m_filesRead = 0;
    mutable QHash<QString, FoundFile> m_files;
    mutable std::vector<qint16> m_explanations;
};
