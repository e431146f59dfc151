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
