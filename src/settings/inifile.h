// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

/// The program's profile (INI) file reader and writer.
///
/// Names of sections and keys match regardless of letter case; a value is read without the
/// blanks around it and without one pair of matching outer quotes, and at most 2047 characters
/// of it come back. A write replaces the key's value where it stands, puts a new key at the end
/// of its section and a new section at the end of the file, and creates a missing file. Every
/// write replaces the whole file atomically; lines it does not change keep their bytes exactly.
///
/// The file is UTF-8; a file that is not valid UTF-8 is read and written as Windows-1251.
/// A new file has CR LF line ends; an existing one keeps the line ends it has.
///
/// The file is read once, when the object is first used; a fresh object sees the file anew.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &def) const;
    int ReadInteger(const QString &section, const QString &ident, int def) const;
    bool ReadBool(const QString &section, const QString &ident, bool def) const;

    /// Each raises ZelmarError "Unable to write to <file>" when the file cannot be written; the
    /// file then stays as the previous write left it.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);

private:
    enum class Encoding { Utf8, Windows1251 };
    struct Line
    {
        QString text;
        QByteArray bytes; ///< the line as it stands on disk, without its line end
        QByteArray eol;   ///< "\r\n", "\n", "\r", or empty for a last line without one
    };

    void load() const;
    qsizetype findSection(const QString &section) const;
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, const QString &ident, qsizetype *equals) const;
    [[noreturn]] void refuse() const;

    QString m_fileName;
    mutable bool m_loaded = false;
    mutable bool m_unreadable = false; ///< the file exists but could not be read
    mutable bool m_bom = false;
    mutable Encoding m_encoding = Encoding::Utf8;
    mutable QByteArray m_newline = QByteArrayLiteral("\r\n");
    mutable QList<Line> m_lines;
};

/// Longest value a read gives back.
constexpr qsizetype IniMaxValueLength = 2047;

/// The integer forms a stored value may take: decimal with an optional sign, or hexadecimal
/// after "0x" or "0X" when the text is longer than two characters (up to 0xFFFFFFFF, which
/// wraps to a negative number as a 32-bit value does). Anything else, or a number beyond the
/// 32-bit range, is no integer.
std::optional<int> parseIniInteger(const QString &text);
