// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

/// Turns a source file's bytes into the editor's text: Windows-1251 characters, one "\n" for
/// every line break of the file, where CR LF, LF CR, a lone CR and a lone LF each count as one.
QString decodeSourceBytes(const QByteArray &bytes);

/// Largest source file read at all, where no smaller limit applies.
constexpr qint64 MaxSourceReadSize = 32 * 1024 * 1024;

/// Reads a source file whole; raises ZelmarError with the reason when it cannot be read
/// (missing, a folder, a FIFO or a device, no permission) or is larger than MaxSourceReadSize.
/// Anything that is not a regular file is refused before it is opened: opening a FIFO would wait
/// for a writer, and a device may never end.
QString readSourceFile(const QString &fileName);

/// Turns a page's text ("\n" between lines) into a source file's bytes: Windows-1251, CR LF
/// between lines, nothing added after the last line. Raises ZelmarError naming the first
/// character the code page cannot hold and its line.
QByteArray encodeSourceText(const QString &text);

/// Writes a page's text as a source file (see encodeSourceText). The file is replaced only once
/// the new text is wholly on disk, so a failed write leaves the old file as it was. Raises
/// ZelmarError with the reason when the text cannot be encoded or the file cannot be written;
/// when the file exists but its folder takes no new file beside it, the error says so.
void writeSourceFile(const QString &fileName, const QString &text);
