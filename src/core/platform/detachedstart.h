// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

/// Where a program named in a command is found: a bare name in the current directory first, so
/// that the program just built there is the one started, then on the search path; a name with a
/// folder stays as it is.
QString resolveProgram(const QString &program);

/// Starts the built program or the debugger with its arguments in the current directory and
/// returns at once; it is never waited for. Returns false when it could not be started (nothing
/// is reported).
bool startDetachedProgram(const QString &program, const QStringList &arguments);
