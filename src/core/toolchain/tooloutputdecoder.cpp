// SPDX-License-Identifier: MIT
#include "tooloutputdecoder.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

/// Where to cut a line of more than MaxLineBytes: at MaxLineBytes, or a little before it so that
/// a UTF-8 character is not split between two lines (which would make both read as code page 866).
qsizetype cutPosition(QByteArrayView line)
{
    const qsizetype limit = ToolOutputDecoder::MaxLineBytes;
    for (qsizetype at = limit; at > limit - 4; --at) {
        if (!isUtf8Continuation(line.at(at)))
            return at;
    }
    return limit;
}

} // namespace

QStringList ToolOutputDecoder::feed(const QByteArray &bytes)
{
    QByteArrayView chunk = bytes;
    QStringList lines;
    while (!chunk.isEmpty()) {
        // Only the newly arrived bytes are searched, and only as far as the longest line kept
        // whole can reach (its CR LF included).
        const qsizetype reach = std::min(chunk.size(), MaxLineBytes + 2 - m_pending.size());
        const qsizetype lf = chunk.first(reach).indexOf('\n');
        if (lf >= 0) {
            if (m_pending.isEmpty()) {
                takeLine(lines, chunk.first(lf));
            } else {
                m_pending.append(chunk.first(lf));
                takeLine(lines, m_pending);
                m_pending.clear();
            }
            chunk = chunk.sliced(lf + 1);
            continue;
        }
        m_pending.append(chunk.first(reach));
        chunk = chunk.sliced(reach);
        // Held back: a line of the longest length whose CR has come and whose LF may follow.
        const bool mayEndHere = m_pending.size() == MaxLineBytes + 1 && m_pending.endsWith('\r');
        if (m_pending.size() > MaxLineBytes && !mayEndHere) {
            const qsizetype cut = cutPosition(m_pending);
            lines << decode(QByteArrayView(m_pending).first(cut));
            m_pending.remove(0, cut);
        }
    }
    return lines;
}

QString ToolOutputDecoder::flush()
{
    QByteArrayView rest = m_pending;
    if (rest.endsWith('\r'))
        rest.chop(1);
    const QString line = decode(rest);
    m_pending.clear();
    return line;
}

void ToolOutputDecoder::takeLine(QStringList &lines, QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    while (line.size() > MaxLineBytes) {
        const qsizetype cut = cutPosition(line);
        lines << decode(line.first(cut));
        line = line.sliced(cut);
    }
    lines << decode(line);
}

void ToolOutputDecoder::setCodePage(const QByteArray &codePage)
{
    m_codePage = codePage.isEmpty() ? QByteArray(DosCodePage) : codePage;
}

QString ToolOutputDecoder::decode(QByteArrayView line) const
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(line);
    if (!utf8.hasError())
        return text;
    QStringDecoder own(m_codePage.constData());
    return own.decode(line);
}
