// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

/// The settings file's reader and writer: an INI file of sections and keys.
///
/// Names of sections and keys match regardless of letter case. A section header ends at its last
/// "]"; a line that opens with "[" but has no "]" is an ordinary line of the section before it.
/// Blanks, wherever the reader skips them (before a line's text, around a key's name and its
/// "=", around a value), are spaces, tabs, vertical tabs, form feeds and DOS end-of-file marks
/// (^Z), as for the platform's profile functions. A value is read without the blanks around it
/// and without one pair of matching outer quotes, and at most 2047 characters of it come back; a
/// value that would lose a pair of outer quotes that way is written inside one more pair, so that
/// it reads back as written. A write replaces the key's value where it stands, puts a new key at
/// the end of its section and a new section at the end of the file, and creates a missing file;
/// a write of the value a key already holds leaves its line as it is. Every write replaces the
/// whole file atomically; lines it does not change keep their bytes exactly.
///
/// The file is UTF-8; a file that is not valid UTF-8 is read and written as Windows-1251.
/// A new file has CR LF line ends; an existing one keeps the line ends it has. A settings "file"
/// that is a folder, a FIFO or a device, or a file larger than 32 MiB, reads as empty and is
/// never written.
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

    /// Each raises ZelmarError "Unable to write to <file>" (with the system's reason where there
    /// is one) when the file cannot be written; the file then stays as the previous write left it.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);

    /// Holds the writes that follow back until commitBatch(), which brings them all to the file
    /// in one replacement of it. Reads see them at once. Writes not committed are dropped with the
    /// object.
    void beginBatch();
    /// Raises ZelmarError as a write does; the file then stays as it was before the batch, and
    /// so does what this object reads.
    void commitBatch();

private:
    enum class Encoding { Utf8, Windows1251 };
    enum class LineEnd : quint8 { None, CrLf, Lf, Cr };
    struct Line
    {
        QByteArray bytes; ///< the line as it stands on disk, without its line end
        LineEnd end = LineEnd::None;
    };
    struct Content
    {
        QList<Line> lines;
        QList<qsizetype> headers; ///< indexes of the section header lines, in order
        Encoding encoding = Encoding::Utf8;
    };

    static QByteArrayView lineEndBytes(LineEnd end);
    static QString decode(QByteArrayView bytes, Encoding encoding);
    static bool sameName(QByteArrayView bytes, Encoding encoding, const QString &name);
    static QByteArray encode(Content &c, const QString &text);
    static void toUtf8(Content &c);
    static qsizetype sectionEnd(const Content &c, qsizetype header);
    static void indexHeaders(Content &c);
    static void keepIndexed(Content &c, qsizetype written);

    /// Where a key stands: its section's header line and its own line (-1 for none), and the
    /// position of its "=".
    struct Place
    {
        qsizetype header = -1;
        qsizetype key = -1;
        qsizetype equals = -1;
    };

    void load() const;
    const Content &current() const;
    qsizetype findSection(const Content &c, const QString &section) const;
    qsizetype
    findKey(const Content &c, qsizetype header, const QString &ident, qsizetype *equals) const;
    // A write: where the key stands, the lines changed, the file's bytes, the file replaced.
    Place locate(const Content &c, const QString &section, const QString &ident) const;
    void modify(Content &c,
                const Place &place,
                const QString &section,
                const QString &ident,
                const QString &value) const;
    QByteArray serialise(Content &c) const;
    void commit(QByteArrayView bytes) const;
    [[noreturn]] void refuse(const QString &reason = QString()) const;

    QString m_fileName;
    mutable bool m_loaded = false;
    mutable bool m_unreadable = false; ///< the file exists but could not be read
    mutable bool m_bom = false;
    mutable LineEnd m_newline = LineEnd::CrLf;
    mutable QByteArray m_raw;       ///< the file as read; lines no write changed point into it
    mutable Content m_content;      ///< what the file holds
    std::optional<Content> m_batch; ///< what it will hold when the batch is committed
};

/// Longest value a read gives back.
constexpr qsizetype IniMaxValueLength = 2047;

/// The integer forms a stored value may take: decimal with an optional sign, or hexadecimal
/// after "0x" or "0X" when the text is longer than two characters (up to 0xFFFFFFFF, which
/// wraps to a negative number as a 32-bit value does). Anything else, or a number beyond the
/// 32-bit range, is no integer.
std::optional<int> parseIniInteger(const QString &text);
