// SPDX-License-Identifier: MIT
#include "inifile.h"

#include "platform/codepage.h"
#include "platform/zelmarerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace {

// Reads and edits an INI file as a list of lines, each held as decoded text for lookups, as raw
// bytes for saving and with its own line end. The first read or write loads the file; later ones
// work from memory. Number and boolean reads go through ReadString, and all writes end in
// WriteString, which edits a copy, saves the whole file and only then adopts the copy. The
// encoding is settled for the file as a whole, and a write can move it from Windows-1251 to UTF-8
// but not back.
const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Strips spaces and tabs only, at both ends. The result is a view into the caller's text and must
// not outlive it.
QStringView trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

QStringView trimTrailingBlanks(QStringView s)
{
    qsizetype end = s.size();
    while (end > 0 && isBlank(s.at(end - 1)))
        --end;
    return s.left(end);
}

/// At most the longest value a read gives back, never splitting a surrogate pair.
QString cutValue(QStringView value)
{
    if (value.size() <= IniMaxValueLength)
        return value.toString();
    qsizetype n = IniMaxValueLength;
    // A high surrogate in the last place has its other half beyond the cut, so it is left out as
    // well.
    if (value.at(n - 1).isHighSurrogate())
        --n;
    return value.left(n).toString();
}

/// The name of a section header line ("[Name]"), or nothing for any other line.
std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // Text after the bracket is ignored, and a missing bracket is forgiven: "[Name" has size 5, so
    // the four characters after the opening one are the name.
    qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        close = t.size();
    return trimBlanks(t.mid(1, close - 1));
}

/// Position of the "=" of a key line; -1 for a comment, a header or a line without "=".
qsizetype keyEquals(QStringView line)
{
    // Trimming serves only to see the first character past any indent; the position returned
    // counts in the untrimmed line, so callers can slice that line with it.
    const QStringView t = trimBlanks(line);
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return -1;
    return line.indexOf(QLatin1Char('='));
}

bool isBlankLine(QStringView line)
{
    return trimBlanks(line).isEmpty();
}

// Stateless: a sequence cut short at the end of the bytes is an error, not a character held back
// for input that never comes (a Windows-1251 file may well end in a byte that opens a UTF-8
// sequence).
constexpr auto Utf8Flags
    = QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;

QString decodeLine(const QByteArray &bytes, bool utf8)
{
    if (!utf8)
        return decodeWindows1251(bytes);
    // The initial-BOM flag keeps a U+FEFF at the start of a line as a character, so encoding the
    // text again gives the same bytes.
    QStringDecoder decoder(QStringConverter::Utf8, Utf8Flags);
    return decoder.decode(bytes);
}

// The decoded text is thrown away; decoding is what makes the decoder report errors. Empty and
// plain ASCII input pass as valid.
bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, Utf8Flags);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

bool isAscii(QByteArrayView bytes)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed and pass the
    // test.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

/// A line break inside a value would end its line and start another one in the file.
QString storable(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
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

// A missing file counts as an empty one and may be created by a write. One that exists but cannot
// be read sets m_unreadable: reads then give their defaults and writes are refused.
void TIniFile::load() const
{
    if (m_loaded)
        return;
    // Set before the file is opened, so a failed read is not tried again on every call.
    m_loaded = true;

    QFile file(m_fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return;
    }
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so only this check tells a part of the file
    // from the whole.
    if (file.error() != QFileDevice::NoError) {
        m_unreadable = true;
        return;
    }
    // Left in place, the mark would stand before the first "[" and hide that header; m_bom puts it
    // back on saving.
    if (bytes.startsWith(Utf8Bom)) {
        m_bom = true;
        bytes.remove(0, Utf8Bom.size());
    }
    // A file of plain ASCII counts as UTF-8, so the first Cyrillic value written to it is stored
    // as UTF-8.
    const bool utf8 = isValidUtf8(bytes);
    m_encoding = utf8 ? Encoding::Utf8 : Encoding::Windows1251;

    bool newlineKnown = false;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        Line line;
        line.bytes = bytes.mid(start, end - start);
        if (end < size) {
            // CR LF is one line end of two bytes, a lone CR or LF one of one byte. In "a\r\nb" the
            // first line ends at 1 and the next starts at 3.
            const qsizetype eolSize
                = bytes.at(end) == '\r' && end + 1 < size && bytes.at(end + 1) == '\n' ? 2 : 1;
            line.eol = bytes.mid(end, eolSize);
            end += eolSize;
            // The first line end found is the one given to lines added later; existing lines keep
            // theirs, even in a mixed file.
            if (!newlineKnown) {
                m_newline = line.eol;
                newlineKnown = true;
            }
        }
        line.text = decodeLine(line.bytes, utf8);
        m_lines.append(line);
        start = end;
    }
}

// Returns the header's line index or -1. Case is ignored, and of two sections with the same name
// only the first is ever found.
qsizetype TIniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines.at(i).text);
        if (name && name->compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Gives the index just past the section's last line: the next header, or the number of lines when
// the section is the last one.
qsizetype TIniFile::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && !sectionName(m_lines.at(i).text))
        ++i;
    return i;
}

// The first of duplicate keys wins. `equals` is set only when a key is found, to the position of
// its "=" in that line.
qsizetype TIniFile::findKey(qsizetype header, const QString &ident, qsizetype *equals) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QString &text = m_lines.at(i).text;
        const qsizetype eq = keyEquals(text);
        if (eq < 0)
            continue;
        if (trimBlanks(QStringView(text).left(eq)).compare(ident, Qt::CaseInsensitive) == 0) {
            *equals = eq;
            return i;
        }
    }
    return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &def) const
{
    load();
    const qsizetype header = findSection(section);
    if (header >= 0) {
        qsizetype eq = -1;
        const qsizetype key = findKey(header, ident, &eq);
        if (key >= 0) {
            QStringView value = QStringView(m_lines.at(key).text).mid(eq + 1);
            // What follows a NUL is not part of the value, as for any C string.
            const qsizetype nul = value.indexOf(QChar(0));
            if (nul >= 0)
                value = value.left(nul);
            value = trimBlanks(value);
            // One matching pair of quotes is removed after trimming, so quoting protects outer
            // blanks: "' a '" in the file gives " a ". A single quote character alone stays.
            if (value.size() >= 2 && value.front() == value.back()
                && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))) {
                value = value.mid(1, value.size() - 2);
            }
            return cutValue(value);
        }
    }
    // The default loses its trailing blanks but keeps leading ones and quotes.
    return cutValue(trimTrailingBlanks(def));
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int def) const
{
    // The empty default does not parse as a number, so a missing key and an unreadable number both
    // end in `def`.
    return parseIniInteger(ReadString(section, ident, QString())).value_or(def);
}

// Any number but 0 is true; a word such as "yes" is no number and gives `def`.
bool TIniFile::ReadBool(const QString &section, const QString &ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    // Needed before anything else, or the save below would replace the file's contents with this
    // one key.
    load();
    if (m_unreadable)
        refuse(); // rewriting a file we could not read would lose what it holds
    const QFileInfo info(m_fileName);
    constexpr auto writeBits
        = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.exists() && !(info.permissions() & writeBits))
        refuse(); // the read-only attribute holds for every user, root included

    // Edits go to copies, so a refused save leaves the lines and encoding in memory as they were.
    QList<Line> lines = m_lines;
    Encoding encoding = m_encoding;
    auto setText = [&](Line &line, const QString &text) {
        line.text = text;
        if (encoding == Encoding::Utf8) {
            line.bytes = text.toUtf8();
            return;
        }
        if (encodeWindows1251(text, &line.bytes, nullptr))
            return;
        // The code page cannot hold the new text: the whole file moves to UTF-8, which can.
        encoding = Encoding::Utf8;
        for (Line &l : lines)
            l.bytes = l.text.toUtf8();
        // The line may be a new one that is not in the list yet, which the loop above would have
        // missed.
        line.bytes = text.toUtf8();
    };
    auto newLine = [&](const QString &text) {
        Line line;
        line.eol = m_newline;
        setText(line, text);
        return line;
    };
    // A line that gets a successor needs a line end of its own.
    auto endLine = [&](qsizetype i) {
        if (lines[i].eol.isEmpty())
            lines[i].eol = m_newline;
    };

    const QString keyText = storable(value);
    // The search runs on m_lines while the edits go to the copy; the indices fit both, since
    // nothing has been inserted yet.
    const qsizetype header = findSection(section);
    if (header < 0) {
        if (!lines.isEmpty())
            endLine(lines.size() - 1);
        lines.append(newLine(QLatin1Char('[') + section + QLatin1Char(']')));
        lines.append(newLine(ident + QLatin1Char('=') + keyText));
    } else {
        qsizetype eq = -1;
        const qsizetype key = findKey(header, ident, &eq);
        if (key >= 0) {
            // The key and the spacing around its "=" stay as the file has them.
            const QString old = lines.at(key).text;
            qsizetype valueStart = eq + 1;
            while (valueStart < old.size() && isBlank(old.at(valueStart)))
                ++valueStart;
            // In "Key = old" the "=" is at 4 and the value starts at 6, so writing "new" gives
            // "Key = new". Quotes around the old value go with it.
            setText(lines[key], old.left(valueStart) + keyText);
        } else {
            // Steps back over blank lines so that the key joins the section's others and the gap
            // before the next header stays. With a header at 0, a key at 1, a blank at 2 and a
            // header at 3, the new line goes in at 2.
            qsizetype last = sectionEnd(header) - 1;
            while (last > header && isBlankLine(lines.at(last).text))
                --last;
            endLine(last);
            lines.insert(last + 1, newLine(ident + QLatin1Char('=') + keyText));
        }
    }

    QByteArray bytes;
    for (const Line &line : std::as_const(lines)) {
        bytes += line.bytes;
        bytes += line.eol;
    }
    // Plain ASCII is valid UTF-8 too, but reads the same either way, so it needs no move.
    if (encoding == Encoding::Windows1251 && !isAscii(bytes) && isValidUtf8(bytes)) {
        // The new value took away what made the file no UTF-8: read back, the rest would pass
        // for UTF-8 and change its letters. The whole file moves to UTF-8, which keeps them.
        encoding = Encoding::Utf8;
        bytes.clear();
        for (Line &line : lines) {
            line.bytes = line.text.toUtf8();
            bytes += line.bytes;
            bytes += line.eol;
        }
    }
    if (m_bom)
        bytes.prepend(Utf8Bom);
    // QSaveFile writes to a temporary file and replaces the real one on commit, so a failure on
    // the way leaves the old contents whole.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        refuse();
    m_lines = lines;
    m_encoding = encoding;
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Always throws, so callers rely on nothing after it being run.
void TIniFile::refuse() const
{
    throw ZelmarError(QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(m_fileName));
}

// Accepts "0x" hexadecimal or decimal with an optional sign, and nothing around the number, blanks
// included.
std::optional<int> parseIniInteger(const QString &text)
{
    const qsizetype n = text.size();
    // A bare "0x" is too short for this branch and fails below at its "x".
    if (n > 2 && text.at(0) == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        quint64 value = 0;
        for (qsizetype i = 2; i < n; ++i) {
            const int digit = hexDigit(text.at(i));
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + quint64(digit);
            // Tested after each digit, so a long run of digits is rejected before it can overflow
            // 64 bits.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // The 32 bits are taken as they are: 0xFFFFFFFF gives -1.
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
        // One more than the largest int is let through here, because "-2147483648" is valid;
        // without the minus, the range check below turns 2147483648 away.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}
