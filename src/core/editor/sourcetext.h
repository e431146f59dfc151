// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/diskstamp.h"
#include "core/editor/sourceencoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// Turns a source file's bytes into the editor's text: Windows-1251 characters, one "\n" for
/// every line break of the file, where CR LF, LF CR, a lone CR and a lone LF each count as one.
QString decodeSourceBytes(const QByteArray &bytes);

/// The same in any format: the bytes decoded in its encoding (a byte order mark it has left
/// out), each line break one "\n".
QString decodeSourceBytes(QByteArrayView bytes, SourceFormat format);

/// Largest source file read at all, where no smaller limit applies.
constexpr qint64 MaxSourceReadSize = 32 * 1024 * 1024;

/// Reads a source file whole; raises ZelmarError with the reason when it cannot be read
/// (missing, a folder, a FIFO or a device, no permission) or is larger than MaxSourceReadSize.
/// Anything that is not a regular file is refused before it is opened: opening a FIFO would wait
/// for a writer, and a device may never end.
QString readSourceFile(const QString &fileName);

/// The bytes readSourceFile decodes, read and refused the same way.
QByteArray readSourceBytes(const QString &fileName);

/// A source file as a page holds it: its text, how the file's bytes stand for it, and what the
/// file held.
struct SourceFile
{
    QString text;
    SourceFormat format;
    DiskStamp stamp;
};

/// Reads a source file for a page, in the encoding its bytes show (detectSourceFormat); raises
/// ZelmarError as readSourceFile does.
SourceFile loadSourceFile(const QString &fileName);
/// Reads a source file for a page in the encoding the user chose.
SourceFile loadSourceFile(const QString &fileName, SourceEncoding encoding);

/// The first character of a page's text that an encoding cannot hold.
struct Unencodable
{
    qsizetype index = -1; ///< its position in the text; -1 when every character can be held
    qsizetype length = 0; ///< 2 for a character outside the basic plane
    int line = 0;         ///< counted from 1
    QString shown;        ///< «漢» (U+6F22), or the code alone for a character with no glyph

    bool found() const { return index >= 0; }
};
Unencodable findUnencodable(const QString &text, SourceEncoding encoding);

/// The message of a text that cannot be written: "Текст не сохранён: символ … в строке … нельзя
/// записать в кодировке …".
QString unencodableMessage(const Unencodable &bad, SourceEncoding encoding);

/// Turns a page's text ("\n" between lines) into a source file's bytes: Windows-1251, CR LF
/// between lines, nothing added after the last line. Raises ZelmarError naming the first
/// character the code page cannot hold and its line.
QByteArray encodeSourceText(const QString &text);
/// The same in any format; a byte order mark the format has comes first.
QByteArray encodeSourceText(const QString &text, SourceFormat format);

/// Writes a page's text as a source file (see encodeSourceText). The file is replaced only once
/// the new text is wholly on disk, so a failed write leaves the old file as it was. Raises
/// ZelmarError with the reason when the text cannot be encoded or the file cannot be written;
/// when the file exists but its folder takes no new file beside it, the error says so.
void writeSourceFile(const QString &fileName, const QString &text);
/// The same in any format; returns what the file holds now.
DiskStamp writeSourceFile(const QString &fileName, const QString &text, SourceFormat format);
