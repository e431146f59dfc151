// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// Cuts a tool's output into lines as it arrives, keeping a partial last line until the rest
/// comes. Each line is decoded on its own: UTF-8 when its bytes are valid UTF-8, otherwise the
/// DOS console's code page 866, which the DOS tools write.
class ToolOutputDecoder
{
public:
    /// Takes a chunk and returns the lines it completes, without their line ends.
    QStringList feed(const QByteArray &chunk);
    /// The partial last line, decoded; empties the buffer.
    QString flush();

    static QString decodeLine(const QByteArray &line);

private:
    QByteArray m_pending;
};
