// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>

/// True for a character that ends a folder part of a file name on this platform
/// ("/" everywhere; on Windows also "\" and the drive colon).
bool isPathSeparator(QChar c);

/// Index of the last separator in the name, or -1 when it has none.
qsizetype lastSeparator(const QString &name);

/// True where programs are files without an extension of their own (Linux, macOS), so that
/// choosers of program files also offer every file.
bool programsHaveNoExtension();
