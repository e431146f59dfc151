// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

/// Cuts a tool's output into lines as it arrives, keeping a partial last line until the rest
/// comes. Each line is decoded on its own: UTF-8 when its bytes are valid UTF-8, otherwise the
/// tool's own code page: the DOS console's, 866, which the DOS tools write, unless another is
/// given (a Windows program writes the ANSI code page, 1251 in Russian).
///
/// A line longer than MaxLineBytes is cut there (at a character boundary of UTF-8 text) and the
/// rest goes on as further lines, so that a tool printing without line breaks can neither grow
/// the buffer without end nor hand the output view a line it cannot lay out.
class ToolOutputDecoder
{
public:
    static constexpr qsizetype MaxLineBytes = 64 * 1024;

    ToolOutputDecoder() = default;
    /// `codePage` as the decoder names it ("windows-1251"); empty for 866.
    explicit ToolOutputDecoder(const QByteArray &codePage) { setCodePage(codePage); }
    /// The code page of the lines that are not UTF-8, from the next line on.
    void setCodePage(const QByteArray &codePage);

    /// Takes a chunk and returns the lines it completes, without their line ends.
    QStringList feed(const QByteArray &chunk);
    /// The partial last line, decoded; empties the buffer.
    QString flush();

    static QString decodeLine(const QByteArray &line) { return ToolOutputDecoder().decode(line); }

private:
    QString decode(QByteArrayView line) const;
    void takeLine(QStringList &lines, QByteArrayView line);

    static constexpr const char *DosCodePage = "IBM866";
    QByteArray m_codePage = DosCodePage;

    /// The partial last line: at most MaxLineBytes, or one more when that is a CR.
    QByteArray m_pending;
};
