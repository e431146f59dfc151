// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// Source files are Windows-1251: each of the 256 byte values is one character and encodes back
/// to the same byte, so a file opened and saved unchanged keeps every byte.
QString decodeWindows1251(QByteArrayView bytes);

/// Encodes text to Windows-1251. Returns false and sets `badIndex` to the position of the first
/// character the code page cannot hold; `out` is then unspecified.
bool encodeWindows1251(const QString &text, QByteArray *out, qsizetype *badIndex);

/// CP866, the code page of the Russian DOS console, in which a DOS program's strings reach the
/// screen: each of the 256 byte values is one character and encodes back to the same byte. The
/// bytes 0x00–0x7F are ASCII, control codes included (0x1A stays the DOS end-of-file mark, where
/// the IBM tables put a graphic of their own).
QString decodeCp866(QByteArrayView bytes);

/// Encodes text to CP866. Returns false and sets `badIndex` to the position of the first
/// character the code page cannot hold; `out` is then unspecified.
bool encodeCp866(QStringView text, QByteArray *out, qsizetype *badIndex);
