// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

/// Cuts a tool's output into lines as it arrives, keeping a partial last line until the rest
/// comes. Each line is decoded on its own: UTF-8 when its bytes are valid UTF-8, otherwise the
/// DOS console's code page 866, which the DOS tools write.
///
/// A line longer than MaxLineBytes is cut there (at a character boundary of UTF-8 text) and the
/// rest goes on as further lines, so that a tool printing without line breaks can neither grow
/// the buffer without end nor hand the output view a line it cannot lay out.
class ToolOutputDecoder
{
public:
    static constexpr qsizetype MaxLineBytes = 64 * 1024;

    /// Takes a chunk and returns the lines it completes, without their line ends.
    QStringList feed(const QByteArray &chunk);
    /// The partial last line, decoded; empties the buffer.
    QString flush();

    static QString decodeLine(const QByteArray &line) { return decode(line); }

private:
    static QString decode(QByteArrayView line);
    void takeLine(QStringList &lines, QByteArrayView line);

    /// The partial last line: at most MaxLineBytes, or one more when that is a CR.
    QByteArray m_pending;
};
