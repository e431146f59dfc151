// SPDX-License-Identifier: MIT
#include "sourceencoding.h"

#include "core/platform/codepage.h"

namespace {

/// The first of the stand-ins for bytes that UTF-8 decoding keeps: byte b becomes U+DC00 + b.
constexpr char16_t ByteStandIn = 0xDC00;

/// The length of the well-formed UTF-8 character at `p` (at most `left` bytes there), and its
/// code point; 0 when the bytes there are no well-formed character.
int utf8Character(const uchar *p, qsizetype left, char32_t *code)
{
    const uchar b = p[0];
    if (b < 0x80) {
        *code = b;
        return 1;
    }
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    char32_t value = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        value = b & 0x0F;
        // No overlong forms, and no surrogates.
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        value = b & 0x07;
        // No overlong forms, and nothing past U+10FFFF.
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        const uchar c = p[i];
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF))
            return 0;
        value = (value << 6) | (c & 0x3F);
    }
    *code = value;
    return length;
}

/// Characters that a page would not keep as themselves: the editor breaks the line there.
bool breaksTheLine(char32_t code)
{
    return code == 0x2029 || code == 0xFDD0 || code == 0xFDD1;
}

QString decodeUtf8Keeping(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized); // never more characters than bytes
    QChar *out = text.data();
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        char32_t code = 0;
        const int length = utf8Character(p + i, n - i, &code);
        if (length == 0 || breaksTheLine(code)) {
            // Each byte of what the page cannot hold stands for itself.
            const int kept = length == 0 ? 1 : length;
            for (int k = 0; k < kept; ++k)
                *out++ = QChar(char16_t(ByteStandIn + p[i + k]));
            i += kept;
            continue;
        }
        if (code >= 0x10000) {
            *out++ = QChar(QChar::highSurrogate(code));
            *out++ = QChar(QChar::lowSurrogate(code));
        } else {
            *out++ = QChar(char16_t(code));
        }
        i += length;
    }
    text.truncate(out - text.constData());
    return text;
}

bool encodeUtf8Keeping(QStringView text, QByteArray *out, qsizetype *badIndex)
{
    out->clear();
    out->reserve(text.size() * 3);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            out->append(char(c));
        } else if (c < 0x800) {
            out->append(char(0xC0 | (c >> 6)));
            out->append(char(0x80 | (c & 0x3F)));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
            out->append(char(0xF0 | (code >> 18)));
            out->append(char(0x80 | ((code >> 12) & 0x3F)));
            out->append(char(0x80 | ((code >> 6) & 0x3F)));
            out->append(char(0x80 | (code & 0x3F)));
            ++i;
        } else if (c >= ByteStandIn + 0x80 && c <= ByteStandIn + 0xFF) {
            out->append(char(c - ByteStandIn));
        } else if (QChar::isSurrogate(c)) {
            if (badIndex)
                *badIndex = i;
            return false;
        } else {
            out->append(char(0xE0 | (c >> 12)));
            out->append(char(0x80 | ((c >> 6) & 0x3F)));
            out->append(char(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

/// Characters that text hardly ever holds, but that bytes of a code page may spell in UTF-8:
/// the C1 controls, the private use areas and the planes that are still unassigned.
bool isImplausible(char32_t code)
{
    return (code >= 0x80 && code <= 0x9F) || (code >= 0xE000 && code <= 0xF8FF) || code >= 0x40000;
}

/// Whether the bytes are well-formed UTF-8 with something beyond ASCII in them, and nothing that
/// text hardly ever holds.
bool isUtf8BeyondAscii(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    bool beyond = false;
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t code = 0;
        const int length = utf8Character(p + i, n - i, &code);
        if (length == 0 || isImplausible(code))
            return false;
        beyond = true;
        i += length;
    }
    return beyond;
}

/// How much more often each Russian letter, а to я, stands in Russian text than one of 33 letters
/// would by chance: ten times the binary logarithm of that ratio.
constexpr int LetterWeights[32]
    = {14, -9, 6,  -8, 0,   15,  -17, -9,  13,  -13, 2,   5,  1,  11,  19,  -1,
       6,  9,  10, -2, -35, -16, -27, -11, -21, -31, -62, -7, -8, -32, -22, -6};

/// A run of three or more of one letter is no word.
constexpr int RunWeight = -30;
/// A sign that is no Russian letter among letters, inside one word: text has few of them (a quote
/// mark), a wrong code page many.
constexpr int SignInWordWeight = -15;
/// A sign among signs (a frame, a dash): less telling, and no letter.
constexpr int SignWeight = -5;

/// The weight of a Russian letter, of either case; 0 for ё, which most texts write as е and
/// which a wrong code page makes of common letters.
int letterWeight(char16_t c)
{
    if (c >= 0x0410 && c <= 0x042F)
        return LetterWeights[c - 0x0410];
    if (c >= 0x0430 && c <= 0x044F)
        return LetterWeights[c - 0x0430];
    return 0;
}

bool isRussianLetter(char16_t c)
{
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

/// How much the bytes above ASCII read as Russian words in a single-byte code page whose upper
/// half `upper` gives. Each stretch of such bytes is a word: its letters' weights summed, a run
/// of one letter and a sign among letters counting against it. A stretch of signs alone (a
/// frame, a dash) counts a little against it.
qint64 russianScore(QByteArrayView bytes, const char16_t (&upper)[128])
{
    qint64 score = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (uchar(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        qint64 letters = 0;
        int signs = 0;
        bool anyLetter = false;
        int run = 0;
        uchar previous = 0;
        for (; i < n && uchar(bytes[i]) >= 0x80; ++i) {
            const uchar b = uchar(bytes[i]);
            run = b == previous ? run + 1 : 1;
            previous = b;
            const char16_t c = upper[b - 0x80];
            if (isRussianLetter(c)) {
                anyLetter = true;
                letters += run >= 3 ? RunWeight : letterWeight(c);
            } else {
                ++signs;
            }
        }
        score += anyLetter ? letters + signs * SignInWordWeight : signs * SignWeight;
    }
    return score;
}

/// The upper half of a single-byte code page, decoded once.
struct UpperHalf
{
    char16_t chars[128];

    explicit UpperHalf(SourceEncoding encoding)
    {
        QByteArray bytes(128, Qt::Uninitialized);
        for (int i = 0; i < 128; ++i)
            bytes[i] = char(0x80 + i);
        const QString text = decodeIn(bytes, encoding);
        for (int i = 0; i < 128; ++i)
            chars[i] = text.at(i).unicode();
    }
};

} // namespace

QString encodingName(SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::Cp866:
        return QStringLiteral("CP866");
    case SourceEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case SourceEncoding::Windows1251:
        break;
    }
    return QStringLiteral("Windows-1251");
}

SourceFormat detectSourceFormat(QByteArrayView bytes)
{
    if (bytes.contains('\0'))
        return {};
    if (isUtf8BeyondAscii(bytes))
        return sourceFormatIn(SourceEncoding::Utf8, bytes);
    static const UpperHalf cp866(SourceEncoding::Cp866);
    static const UpperHalf windows1251(SourceEncoding::Windows1251);
    // CP866 must win by about a letter's worth: a word's punctuation alone does not decide.
    if (russianScore(bytes, cp866.chars) > russianScore(bytes, windows1251.chars) + 10)
        return {SourceEncoding::Cp866, false};
    return {};
}

SourceFormat sourceFormatIn(SourceEncoding encoding, QByteArrayView bytes)
{
    return {encoding, encoding == SourceEncoding::Utf8 && bytes.startsWith(Utf8Bom)};
}

QString decodeIn(QByteArrayView bytes, SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::Cp866:
        return decodeCp866(bytes);
    case SourceEncoding::Utf8:
        return decodeUtf8Keeping(bytes);
    case SourceEncoding::Windows1251:
        break;
    }
    return decodeWindows1251(bytes);
}

bool encodeIn(QStringView text, SourceEncoding encoding, QByteArray *out, qsizetype *badIndex)
{
    switch (encoding) {
    case SourceEncoding::Cp866:
        return encodeCp866(text, out, badIndex);
    case SourceEncoding::Utf8:
        return encodeUtf8Keeping(text, out, badIndex);
    case SourceEncoding::Windows1251:
        break;
    }
    return encodeWindows1251(text.toString(), out, badIndex);
}
