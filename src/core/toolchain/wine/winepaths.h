// SPDX-License-Identifier: MIT
#pragma once

#include "core/toolchain/commandline.h"
#include "core/toolchain/messages/messagefile.h"

#include <QChar>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

/// The drives of a Wine prefix: which host folder each drive letter stands for. A Windows
/// program reads a name such as /home/u/prog.asm as a switch; it gets Z:\home\u\prog.asm, as
/// `winepath -w` gives it, computed here without starting Wine.
class WineDrives
{
public:
    struct Drive
    {
        QChar letter;     ///< upper case
        QString root;     ///< the host folder, absolute and clean
        QString realRoot; ///< the same, every link followed; empty when it does not exist
    };

    WineDrives() = default;
    explicit WineDrives(const QList<Drive> &drives);

    /// The drives of the prefix, read from its dosdevices folder (each "x:" entry a link to its
    /// folder). A prefix that Wine has not made yet gets the drives Wine makes: C: in its
    /// drive_c folder and Z: at the root.
    static WineDrives ofPrefix(const QString &prefix);
    /// The prefix the environment names: WINEPREFIX, else ~/.wine.
    static QString prefixOf(const QProcessEnvironment &environment);

    const QList<Drive> &drives() const { return m_drives; }

    /// The Windows form of an absolute host path: the drive whose folder holds it most closely,
    /// and the rest with backslashes (Z:\home\u\prog.asm, or Z:\ for the root). As Wine does,
    /// a folder is a drive's when it is that drive's folder by any link. A path no drive holds
    /// is named as Wine names it then, \\?\unix\... .
    QString windowsPath(const QString &hostPath) const;

    /// The host file a name in Windows form stands for: a name on a drive (Z:\home\u\prog.asm,
    /// in any letter case, as Wine takes it), a Unix name (\\?\unix\...), or a name from the root
    /// of the drive of `currentDir` (\home\u\prog.asm). Empty for a relative name, a drive the
    /// prefix has not, and anything else.
    QString hostPath(const QString &windowsName, const QString &currentDir) const;

    /// hostPath() as the message list asks it, for a run in `currentDir`.
    ToolNameMapper nameMapper(const QString &currentDir) const;

private:
    QList<Drive> m_drives;
};

/// The name a Windows program gets for a host file or folder of a run in `currentDir`:
/// relative to it where it lies within it (backslashes for slashes: sub\prog.asm; "." for the
/// folder itself), else its Windows form.
QString windowsName(const QString &hostPath, const QString &currentDir, const WineDrives &drives);

/// The command's arguments as a Windows program is to get them: each one that names a file or
/// folder of this machine (as the run finds it from `currentDir`: an existing entry, a name
/// with a slash, an /i folder, a host path such as /home/u/x.obj that starts like a switch) by
/// windowsName(); switches, texts and names already in Windows form (C:\x.obj) as they stand.
/// For the built program and the debugger, the parameters as typed and the program file the
/// debugger gets by its name.
QStringList
windowsArguments(const ToolCommand &command, const QString &currentDir, const WineDrives &drives);
