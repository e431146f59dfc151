// SPDX-License-Identifier: MIT
#include "tooloutput.h"

#include <QStringDecoder>

// Turns raw bytes into text lines: feed adds the chunk to m_pending, cuts at each LF and keeps the
// tail, which flush hands over when the output ends. Bytes are decoded only after the cut, so a
// character split between two chunks is whole again when decodeLine reads it.
QStringList ToolOutputDecoder::feed(const QByteArray &chunk)
{
    m_pending += chunk;
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = m_pending.indexOf('\n', start);
        if (lf < 0)
            break;
        qsizetype end = lf;
        if (end > start && m_pending.at(end - 1) == '\r')
            --end;
        lines << decodeLine(m_pending.mid(start, end - start));
        start = lf + 1;
    }
    m_pending.remove(0, start);
    return lines;
}

QString ToolOutputDecoder::flush()
{
    QByteArray rest = m_pending;
    m_pending.clear();
    if (rest.endsWith('\r'))
        rest.chop(1);
    return decodeLine(rest);
}

QString ToolOutputDecoder::decodeLine(const QByteArray &line)
{
    // Stateless makes a sequence cut short at the line's end count as an error too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(line);
    if (!utf8.hasError())
        return text;
    QStringDecoder dos("IBM866");
    return dos.decode(line);
}
