// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// The Wine that Windows programs are started through, as found on the search path.
struct WineInstall
{
    /// What is started: `wine` on the search path, else `wine64`; empty when neither is there.
    QString launcher;
    /// Whether it runs 32-bit programs such as TASM32 and TLINK32 (wineRuns32Bit).
    bool runs32Bit = false;
};

WineInstall findWine();

/// Whether the Wine started as `launcher` has a 32-bit part. Debian's 64-bit Wine alone (the
/// package wine64, which `apt install wine` brings on amd64) starts a 32-bit program, prints
/// nothing and ends with exit code 0, so this is known before anything starts.
///
/// The launcher is followed through its links to its file. A 32-bit program (ELF) is Wine's
/// 32-bit loader. A 64-bit one runs 32-bit programs when it is named `wine` (a Wine built to run
/// both in one loader), not when it is `wine64`. Anything else is taken for a script that picks
/// the loader, as Debian's `wine` does: with Debian's 64-bit loader beside it,
/// `../lib/wine/wine64`, it runs 32-bit programs only when the 32-bit one is there too,
/// `../lib/wine/wine` (Debian's package wine32). A script of another kind is not judged here:
/// what it starts says itself whether it can load the program.
bool wineRuns32Bit(const QString &launcher);

/// The message shown when a Windows program is to be run and Wine is not installed; for a
/// 32-bit program it gives the commands that install Wine with its 32-bit part.
QString wineMissingMessage(bool program32Bit);

/// The message shown when a 32-bit Windows program is to be run and the installed Wine has no
/// 32-bit part: what is missing and the commands that install it.
QString wine32MissingMessage(const QString &program);
