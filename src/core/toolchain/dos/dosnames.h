// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// True when DOS can take the name as it stands, case aside: one file or folder name of one to
/// eight characters, optionally a dot and one to three more, each an ASCII letter or digit or one
/// of ! # $ % & ' ( ) - @ ^ _ ` { } ~, and not the name of a DOS device (CON, NUL, COM1 ...),
/// which DOS opens instead of a file whatever the extension.
bool isDosName(const QString &name);

/// True when `extension` (without its dot) can end a DOS name: empty, or one to three of the
/// characters a DOS name may hold.
bool isDosExtension(const QString &extension);

/// What the user is told a DOS name may be, for the end of a message.
QString dosNameRule();
