// SPDX-License-Identifier: MIT
#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <iterator>

QString decodeWindows1251(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

bool encodeWindows1251(const QString &text, QByteArray *out, qsizetype *badIndex)
{
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    *out = encoder.encode(text);
    if (!encoder.hasError())
        return true;
    // The encoder says only that something failed; find the first character it cannot hold.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder one("windows-1251", QStringConverter::Flag::Stateless);
        const QByteArray ignored = one.encode(QStringView(text).mid(i, len));
        if (one.hasError()) {
            if (badIndex)
                *badIndex = i;
            return false;
        }
        i += len - 1;
    }
    if (badIndex)
        *badIndex = 0;
    return false;
}

namespace {

/// The characters of CP866's upper half, 0x80 to 0xFF: the Russian capitals, the small letters
/// а to п, shades and box drawing, the small letters р to я, then Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■
/// and the no-break space.
constexpr char16_t Cp866Upper[] = u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
                                  u"абвгдежзийклмноп"
                                  u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
                                  u"рстуфхцчшщъыьэюя"
                                  u"ЁёЄєЇїЎў°∙·√№¤■\u00A0";
static_assert(std::size(Cp866Upper) == 128 + 1, "one character for each byte of the upper half");

/// The CP866 byte of a character of its upper half; 0 for a character it has not.
uchar cp866Byte(char16_t c)
{
    // The letters, which are most of what a Russian text holds, by arithmetic; the rest by a
    // look along the table.
    if (c >= 0x0410 && c <= 0x043F)
        return uchar(0x80 + (c - 0x0410));
    if (c >= 0x0440 && c <= 0x044F)
        return uchar(0xE0 + (c - 0x0440));
    for (int i = 0; i < 128; ++i) {
        if (Cp866Upper[i] == c)
            return uchar(0x80 + i);
    }
    return 0;
}

} // namespace

QString decodeCp866(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const uchar b = uchar(byte);
        *out++ = QChar(b < 0x80 ? char16_t(b) : Cp866Upper[b - 0x80]);
    }
    return text;
}

bool encodeCp866(QStringView text, QByteArray *out, qsizetype *badIndex)
{
    out->resize(text.size());
    char *bytes = out->data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const uchar b = c < 0x80 ? uchar(c) : cp866Byte(c);
        if (c >= 0x80 && b == 0) {
            if (badIndex)
                *badIndex = i;
            return false;
        }
        bytes[i] = char(b);
    }
    return true;
}
