// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

/// Turns a source file's bytes into the editor's text: Windows-1251 characters, one "\n" for
/// every line break of the file, where CR LF, LF CR, a lone CR and a lone LF each count as one.
QString decodeSourceBytes(const QByteArray &bytes);

/// Reads a source file whole; raises ZelmarError with the reason when it cannot be read
/// (missing, a folder, no permission). No size limit is applied here.
QString readSourceFile(const QString &fileName);
