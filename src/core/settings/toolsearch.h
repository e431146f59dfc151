// SPDX-License-Identifier: MIT
#pragma once

#include "core/settings/tooloptions.h"

#include <QString>
#include <QStringList>

/// The folders where courses put TASM, TLINK and TD, in the order they are looked in: under the
/// user's home folder `home`, then the system's own places.
QStringList courseToolFolders(const QString &home);

/// Looks for TASM.EXE, TLINK.EXE and TD.EXE, their names in any letter case, in `folders` in
/// their order. The assembler is the first one found; the linker and the debugger are taken from
/// the assembler's folder where it holds them, so that the three belong together, and else from
/// the first folder that holds them. What is not found stays empty.
ToolPaths findCourseTools(const QStringList &folders);
