// SPDX-License-Identifier: MIT
#include "inifile.h"

#include "core/platform/codepage.h"
#include "core/platform/safefile.h"
#include "core/platform/zelmarerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

/// Settings files larger than this are not read, and so never rewritten: a file that size is no
/// settings file, and reading it would hold the start for seconds and gigabytes.
constexpr qint64 MaxSettingsFileSize = 32 * 1024 * 1024;

/// What reading skips as blanks wherever it trims: blanks, tabs, vertical tabs, form feeds
/// and the DOS end-of-file mark (^Z).
constexpr bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0x1A;
}

constexpr bool isBlank(char c)
{
    return isBlank(char16_t(uchar(c)));
}

constexpr bool isBlank(QChar c)
{
    return isBlank(c.unicode());
}

template<typename View>
View trimBlanks(View s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.sliced(begin, end - begin);
}

/// A default loses its trailing blanks and tabs, nothing else.
QStringView trimTrailingBlanks(QStringView s)
{
    qsizetype end = s.size();
    while (end > 0 && (s.at(end - 1) == QLatin1Char(' ') || s.at(end - 1) == QLatin1Char('\t')))
        --end;
    return s.left(end);
}

/// A stored value without the blanks and end-of-file marks around it.
QStringView trimValue(QStringView s)
{
    return trimBlanks(s);
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

/// Whether the reader takes a pair of outer quotes off this value.
bool hasOuterQuotes(QStringView value)
{
    return value.size() >= 2 && value.front() == value.back() && isQuote(value.front());
}

/// At most the longest value a read gives back, never splitting a surrogate pair.
QString cutValue(QStringView value)
{
    if (value.size() <= IniMaxValueLength)
        return value.toString();
    qsizetype n = IniMaxValueLength;
    if (value.at(n - 1).isHighSurrogate())
        --n;
    return value.left(n).toString();
}

/// The name bytes of a section header line ("[Name]", up to the last "]"), or nothing for any
/// other line. Brackets and blanks are ASCII, so the bytes of either code page can be searched.
std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    const QByteArrayView t = trimBlanks(line);
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.lastIndexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimBlanks(t.sliced(1, close - 1));
}

/// Position of the "=" of a key line; -1 for a comment, a header or a line without "=".
qsizetype keyEquals(QByteArrayView line)
{
    if (trimBlanks(line).startsWith(';') || sectionName(line))
        return -1;
    return line.indexOf('=');
}

bool isBlankLine(QByteArrayView line)
{
    return trimBlanks(line).isEmpty();
}

// Stateless: a sequence cut short at the end of the bytes is an error, not a character held back
// for input that never comes (a Windows-1251 file may well end in a byte that opens a UTF-8
// sequence).
constexpr auto Utf8Flags
    = QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

/// Whether the bytes are UTF-8 as Qt's decoder takes it: no overlong forms, no surrogates,
/// nothing past U+10FFFF, no sequence cut short.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        qsizetype more = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (qsizetype k = 2; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
        }
        p += more + 1;
    }
    return true;
}

/// The value a key's line holds, given the text after its "=": what a read gives back, before
/// the length cut.
QStringView valueAsRead(QStringView afterEquals)
{
    QStringView value = afterEquals;
    // What follows a NUL is not part of the value, as for any C string.
    const qsizetype nul = value.indexOf(QChar(0));
    if (nul >= 0)
        value = value.left(nul);
    value = trimValue(value);
    if (hasOuterQuotes(value))
        value = value.mid(1, value.size() - 2);
    return value;
}

/// A line break inside a value would end its line and start another one in the file; a value
/// with outer quotes gets one more pair, which the reader takes off again.
QString storable(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QStringView read = trimValue(out);
    if (hasOuterQuotes(read)) {
        const QChar quote = read.front();
        out = quote + out + quote;
    }
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

TIniFile::TIniFile(const QString &fileName)
    : m_fileName(fileName)
{}

QByteArrayView TIniFile::lineEndBytes(LineEnd end)
{
    switch (end) {
    case LineEnd::CrLf:
        return "\r\n";
    case LineEnd::Lf:
        return "\n";
    case LineEnd::Cr:
        return "\r";
    case LineEnd::None:
        break;
    }
    return {};
}

QString TIniFile::decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Windows1251)
        return decodeWindows1251(bytes);
    QStringDecoder decoder(QStringConverter::Utf8, Utf8Flags);
    return decoder.decode(bytes);
}

bool TIniFile::sameName(QByteArrayView bytes, Encoding encoding, const QString &name)
{
    if (isAscii(bytes))
        return QLatin1String(bytes.data(), bytes.size()).compare(name, Qt::CaseInsensitive) == 0;
    return decode(bytes, encoding).compare(name, Qt::CaseInsensitive) == 0;
}

void TIniFile::load() const
{
    if (m_loaded)
        return;
    m_loaded = true;

    switch (fileKind(m_fileName)) {
    case FileKind::Missing:
        return;
    case FileKind::Directory:
    case FileKind::Other:
        // A folder, a FIFO or a device is no settings file: opening a FIFO would wait for a
        // writer, and a device may never end.
        m_unreadable = true;
        return;
    case FileKind::Regular:
        break;
    }
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxSettingsFileSize) {
        m_unreadable = true;
        return;
    }
    // In pieces, up to one byte past the bound: the file may have grown since its size was taken.
    QByteArray bytes;
    bytes.reserve(file.size());
    constexpr qint64 Piece = 1 << 16;
    while (bytes.size() <= MaxSettingsFileSize) {
        const QByteArray piece = file.read(Piece);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxSettingsFileSize) {
        m_unreadable = true;
        return;
    }
    if (bytes.startsWith(Utf8Bom)) {
        m_bom = true;
        bytes.remove(0, Utf8Bom.size());
    }
    m_raw = bytes;
    Content &c = m_content;
    c.encoding = isValidUtf8(m_raw) ? Encoding::Utf8 : Encoding::Windows1251;

    // The lines point into the file's bytes; only a line that a write changes gets its own.
    bool newlineKnown = false;
    const char *const data = m_raw.constData();
    const qsizetype size = m_raw.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        Line line;
        line.bytes = QByteArray::fromRawData(data + start, end - start);
        if (end < size) {
            const bool crlf = data[end] == '\r' && end + 1 < size && data[end + 1] == '\n';
            line.end = crlf ? LineEnd::CrLf : data[end] == '\r' ? LineEnd::Cr : LineEnd::Lf;
            end += crlf ? 2 : 1;
            if (!newlineKnown) {
                m_newline = line.end;
                newlineKnown = true;
            }
        }
        c.lines.append(line);
        start = end;
    }
    indexHeaders(c);
}

void TIniFile::indexHeaders(Content &c)
{
    c.headers.clear();
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        if (sectionName(c.lines.at(i).bytes))
            c.headers.append(i);
    }
}

const TIniFile::Content &TIniFile::current() const
{
    return m_batch ? *m_batch : m_content;
}

qsizetype TIniFile::findSection(const Content &c, const QString &section) const
{
    for (const qsizetype header : c.headers) {
        if (sameName(*sectionName(c.lines.at(header).bytes), c.encoding, section))
            return header;
    }
    return -1;
}

qsizetype TIniFile::sectionEnd(const Content &c, qsizetype header)
{
    const auto next = std::upper_bound(c.headers.begin(), c.headers.end(), header);
    return next == c.headers.end() ? c.lines.size() : *next;
}

qsizetype
TIniFile::findKey(const Content &c, qsizetype header, const QString &ident, qsizetype *equals) const
{
    const qsizetype end = sectionEnd(c, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QByteArrayView bytes = c.lines.at(i).bytes;
        const qsizetype eq = keyEquals(bytes);
        if (eq >= 0 && sameName(trimBlanks(bytes.first(eq)), c.encoding, ident)) {
            *equals = eq;
            return i;
        }
    }
    return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &def) const
{
    load();
    const Content &c = current();
    const qsizetype header = findSection(c, section);
    if (header >= 0) {
        qsizetype eq = -1;
        const qsizetype key = findKey(c, header, ident, &eq);
        if (key >= 0) {
            const QString text
                = decode(QByteArrayView(c.lines.at(key).bytes).sliced(eq + 1), c.encoding);
            return cutValue(valueAsRead(text));
        }
    }
    return cutValue(trimTrailingBlanks(def));
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int def) const
{
    return parseIniInteger(ReadString(section, ident, QString())).value_or(def);
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    load();
    if (m_batch) {
        modify(*m_batch, locate(*m_batch, section, ident), section, ident, value);
        return;
    }
    // The file takes the change at once; this object sees it only once the file has.
    Content next = m_content;
    modify(next, locate(next, section, ident), section, ident, value);
    commit(serialise(next));
    m_content = std::move(next);
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::beginBatch()
{
    load();
    if (!m_batch)
        m_batch = m_content;
}

void TIniFile::commitBatch()
{
    if (!m_batch)
        return;
    Content next = std::move(*m_batch);
    m_batch.reset();
    commit(serialise(next));
    m_content = std::move(next);
}

void TIniFile::toUtf8(Content &c)
{
    for (Line &line : c.lines)
        line.bytes = decodeWindows1251(line.bytes).toUtf8();
    c.encoding = Encoding::Utf8;
}

QByteArray TIniFile::encode(Content &c, const QString &text)
{
    if (c.encoding == Encoding::Utf8)
        return text.toUtf8();
    QByteArray bytes;
    if (encodeWindows1251(text, &bytes, nullptr))
        return bytes;
    // The code page cannot hold the new text: the whole file moves to UTF-8, which can.
    toUtf8(c);
    return text.toUtf8();
}

TIniFile::Place
TIniFile::locate(const Content &c, const QString &section, const QString &ident) const
{
    Place place;
    place.header = findSection(c, section);
    if (place.header >= 0)
        place.key = findKey(c, place.header, ident, &place.equals);
    return place;
}

void TIniFile::modify(Content &c,
                      const Place &place,
                      const QString &section,
                      const QString &ident,
                      const QString &value) const
{
    auto newLine = [&](const QString &text) {
        Line line;
        line.bytes = encode(c, text);
        line.end = m_newline;
        return line;
    };
    // A line that gets a successor needs a line end of its own.
    auto endLine = [&](qsizetype i) {
        if (c.lines[i].end == LineEnd::None)
            c.lines[i].end = m_newline;
    };

    const QString keyText = storable(value);
    if (place.header < 0) {
        // A new section at the end of the file.
        if (!c.lines.isEmpty())
            endLine(c.lines.size() - 1);
        const Line head = newLine(QLatin1Char('[') + section + QLatin1Char(']'));
        c.headers.append(c.lines.size());
        c.lines.append(head);
        const Line key = newLine(ident + QLatin1Char('=') + keyText);
        c.lines.append(key);
        keepIndexed(c, c.lines.size() - 1);
        return;
    }
    if (place.key >= 0) {
        // The value replaced where it stands; the key and the spacing around its "=" stay as
        // the file has them.
        const QByteArrayView old = c.lines.at(place.key).bytes;
        // A key that already holds the value keeps its line as it is, trailing blanks and all.
        if (valueAsRead(decode(old.sliced(place.equals + 1), c.encoding)) == valueAsRead(keyText))
            return;
        qsizetype valueStart = place.equals + 1;
        while (valueStart < old.size() && isBlank(old.at(valueStart)))
            ++valueStart;
        const QString text = decode(old.first(valueStart), c.encoding) + keyText;
        const QByteArray bytes = encode(c, text);
        c.lines[place.key].bytes = bytes;
        keepIndexed(c, place.key);
        return;
    }
    // A new key after the last line of its section that is not blank.
    qsizetype last = sectionEnd(c, place.header) - 1;
    while (last > place.header && isBlankLine(c.lines.at(last).bytes))
        --last;
    endLine(last);
    const Line line = newLine(ident + QLatin1Char('=') + keyText);
    c.lines.insert(last + 1, line);
    for (qsizetype &h : c.headers) {
        if (h > last)
            ++h;
    }
    keepIndexed(c, last + 1);
}

void TIniFile::keepIndexed(Content &c, qsizetype written)
{
    // A key whose own name opens with "[" may have been given a value that ends in "]".
    if (sectionName(c.lines.at(written).bytes))
        indexHeaders(c);
}

QByteArray TIniFile::serialise(Content &c) const
{
    auto join = [&c] {
        qsizetype size = 0;
        for (const Line &line : std::as_const(c.lines))
            size += line.bytes.size() + 2;
        QByteArray bytes;
        bytes.reserve(size + Utf8Bom.size());
        for (const Line &line : std::as_const(c.lines)) {
            bytes += line.bytes;
            bytes += lineEndBytes(line.end);
        }
        return bytes;
    };
    QByteArray bytes = join();
    if (c.encoding == Encoding::Windows1251 && !isAscii(bytes) && isValidUtf8(bytes)) {
        // The new value took away what made the file no UTF-8: read back, the rest would pass
        // for UTF-8 and change its letters. The whole file moves to UTF-8, which keeps them.
        toUtf8(c);
        bytes = join();
    }
    if (m_bom)
        bytes.prepend(Utf8Bom);
    return bytes;
}

void TIniFile::commit(QByteArrayView bytes) const
{
    if (m_unreadable)
        refuse(); // rewriting a file we could not read would lose what it holds
    if (isReadOnlyFile(m_fileName))
        refuse(); // the read-only mark holds for every user, root included
    QString reason;
    if (!replaceFileContents(m_fileName, bytes, &reason))
        refuse(reason);
}

void TIniFile::refuse(const QString &reason) const
{
    QString message = QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(m_fileName);
    if (!reason.isEmpty())
        message += QStringLiteral(". ") + reason;
    throw ZelmarError(message);
}

std::optional<int> parseIniInteger(const QString &text)
{
    const qsizetype n = text.size();
    if (n > 2 && text.at(0) == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        quint64 value = 0;
        for (qsizetype i = 2; i < n; ++i) {
            const int digit = hexDigit(text.at(i));
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + quint64(digit);
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        return int(quint32(value));
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}
