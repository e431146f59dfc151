// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

/// The encodings a source file is read and written in.
enum class SourceEncoding { Windows1251, Cp866, Utf8 };

/// The encodings in the order the program offers them.
inline constexpr SourceEncoding SourceEncodings[]
    = {SourceEncoding::Utf8, SourceEncoding::Cp866, SourceEncoding::Windows1251};

/// How a source file's bytes stand for its text: the encoding, and for UTF-8 whether the file
/// begins with a byte order mark, which a write then puts back.
struct SourceFormat
{
    SourceEncoding encoding = SourceEncoding::Windows1251;
    bool bom = false;

    friend bool operator==(const SourceFormat &a, const SourceFormat &b)
    {
        return a.encoding == b.encoding && a.bom == b.bom;
    }
    friend bool operator!=(const SourceFormat &a, const SourceFormat &b) { return !(a == b); }
};

/// The name the program shows for an encoding: "Windows-1251", "CP866", "UTF-8".
QString encodingName(SourceEncoding encoding);

/// The UTF-8 byte order mark.
inline constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF", 3);

/// The encoding a source file is read in, decided by its bytes:
/// - a file with a NUL byte is no text; it is read in the default, Windows-1251;
/// - well-formed UTF-8 that holds anything beyond ASCII (a byte order mark included) is UTF-8,
///   unless it spells characters text hardly ever holds (C1 controls, private use, unassigned
///   planes);
/// - a file of ASCII alone is Windows-1251, the default;
/// - otherwise the Russian letters decide: the bytes are read as CP866 and as Windows-1251, and
///   each reading scores its words by how common their letters are in Russian (a wrong code
///   page turns common letters into rare ones and signs), a sign among the letters of a word
///   and a letter that is the third of a run of one byte counting against it (words have no
///   such runs; the frames a DOS program draws, read in the wrong code page, do). CP866 is
///   chosen when it scores clearly higher, by more than about one letter's worth; otherwise
///   Windows-1251.
SourceFormat detectSourceFormat(QByteArrayView bytes);

/// The same file read in the encoding the user chose: only the byte order mark is decided by the
/// bytes.
SourceFormat sourceFormatIn(SourceEncoding encoding, QByteArrayView bytes);

/// Decodes bytes in an encoding, one character for each byte of a single-byte code page. Every
/// byte sequence decodes, and encodes back to itself (see encodeIn). UTF-8 keeps what is no
/// well-formed character, and the characters a page cannot hold as themselves (U+2029, U+FDD0
/// and U+FDD1, which the editor takes for line breaks), as one stand-in per byte: the
/// characters U+DC80 to U+DCFF, which well-formed UTF-8 never gives. No byte order mark is
/// removed here.
QString decodeIn(QByteArrayView bytes, SourceEncoding encoding);

/// Encodes text in an encoding. Returns false and sets `badIndex` to the position of the first
/// character the encoding cannot hold; `out` is then unspecified. In UTF-8 a stand-in of
/// decodeIn becomes its byte again, and only a surrogate that is no such stand-in and has no
/// partner cannot be held.
bool encodeIn(QStringView text, SourceEncoding encoding, QByteArray *out, qsizetype *badIndex);
