// SPDX-License-Identifier: MIT
#include "winepaths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

/// How Wine names a host path that no drive holds.
const QString UnixPrefix = QStringLiteral("\\\\?\\unix");

QString withBackslashes(QString path)
{
    path.replace(u'/', u'\\');
    return path;
}

// Latin letters only; QChar::isLetter() would take a name such as "ж:" for a drive as well.
bool isDriveLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

/// "C:" at the start of a name: a name on a drive, or relative to that drive's folder.
bool startsWithDrive(const QString &name)
{
    return name.size() >= 2 && isDriveLetter(name.at(0)) && name.at(1) == u':';
}

// A host path such as /home/u/x.obj passes this test too; windowsArguments sorts those out.
bool isSwitch(const QString &argument)
{
    return argument.startsWith(u'/') || argument.startsWith(u'-');
}

/// The host entry a name of the command stands for, from `currentDir`; "\" is a separator too.
QString hostEntry(const QString &currentDir, QString text)
{
    text.replace(u'\\', u'/');
    // An absolute name stays where it is. From /home/u, "sub\..\a.asm" becomes /home/u/a.asm.
    return QDir::cleanPath(QDir(currentDir).absoluteFilePath(text));
}

} // namespace

// Brings the drives into the form the lookups rely on: upper-case letters, clean roots and
// alphabetical order. realRoot is computed here whatever the caller put in it, which is why
// ofPrefix leaves it empty.
WineDrives::WineDrives(const QList<Drive> &drives)
    : m_drives(drives)
{
    for (Drive &drive : m_drives) {
        drive.letter = drive.letter.toUpper();
        drive.root = QDir::cleanPath(drive.root);
        drive.realRoot = QFileInfo(drive.root).canonicalFilePath();
    }
    // Wine looks the drives up from A: to Z:; the first that fits names a path.
    std::stable_sort(m_drives.begin(), m_drives.end(), [](const Drive &a, const Drive &b) {
        return a.letter < b.letter;
    });
}

QString WineDrives::prefixOf(const QProcessEnvironment &environment)
{
    const QString prefix = environment.value(QStringLiteral("WINEPREFIX"));
    // A relative WINEPREFIX is taken from the program's current folder.
    if (!prefix.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(prefix));
    const QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
    return QDir::cleanPath(home + QStringLiteral("/.wine"));
}

WineDrives WineDrives::ofPrefix(const QString &prefix)
{
    const QDir devices(prefix + QStringLiteral("/dosdevices"));
    if (!devices.exists())
        return WineDrives(
            {{u'C', prefix + QStringLiteral("/drive_c"), {}}, {u'Z', QStringLiteral("/"), {}}});
    QList<Drive> drives;
    // QDir::System also lists links whose target is missing. Such a drive keeps its letter but has
    // an empty realRoot, so windowsPath never picks it.
    const QFileInfoList entries
        = devices.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // Only names such as "c:" are drives; entries such as "com1" or "c::" are passed over.
        if (name.size() != 2 || !isDriveLetter(name.at(0)) || name.at(1) != u':')
            continue;
        // symLinkTarget() gives an absolute path, so a link written as ../drive_c needs no further
        // resolving.
        const QString target = entry.isSymLink() ? entry.symLinkTarget() : entry.filePath();
        drives.append({name.at(0), target, {}});
    }
    return WineDrives(drives);
}

QString WineDrives::windowsPath(const QString &hostPath) const
{
    const QString path = QDir::cleanPath(hostPath);
    // From the path itself up to the root: the first folder that is a drive's names the path.
    for (QString folder = path;;) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        // A file that does not exist yet has no canonical path; the search then goes on to its
        // parent folder, so an output file can be named before it is made.
        if (!real.isEmpty()) {
            for (const Drive &drive : m_drives) {
                if (drive.realRoot != real)
                    continue;
                // The root already ends in its slash; after any other folder the slash is skipped
                // too. With C: at /p/drive_c (10 characters), /p/drive_c/a.asm leaves mid(11),
                // "a.asm", and becomes C:\a.asm. The drive's own folder leaves nothing and becomes
                // C:\.
                const QString rest
                    = folder == QLatin1String("/") ? path.mid(1) : path.mid(folder.size() + 1);
                return drive.letter + QStringLiteral(":\\") + withBackslashes(rest);
            }
        }
        if (folder == QLatin1String("/") || folder.isEmpty())
            break;
        const qsizetype slash = folder.lastIndexOf(u'/');
        // For /home the slash is at 0, and left(0) would be empty, so the root is named outright
        // and gets its turn as the last folder.
        folder = slash <= 0 ? QStringLiteral("/") : folder.left(slash);
    }
    return UnixPrefix + withBackslashes(path);
}

QString WineDrives::hostPath(const QString &windowsName, const QString &currentDir) const
{
    QString name = windowsName;
    name.replace(u'\\', u'/');
    QString host;
    if (name.startsWith(QLatin1String("//?/unix/"), Qt::CaseInsensitive)) {
        // Eight characters go and the slash after "unix" stays, so //?/unix/home/u gives /home/u.
        host = name.mid(8);
    } else if (startsWithDrive(name) && name.size() > 2 && name.at(2) == u'/') {
        const QChar letter = name.at(0).toUpper();
        for (const Drive &drive : m_drives) {
            if (drive.letter == letter) {
                // A root of "/" makes a double slash here, which cleanPath removes below.
                host = drive.root + u'/' + name.mid(3);
                break;
            }
        }
    } else if (name.startsWith(u'/') && !name.startsWith(QLatin1String("//"))) {
        // From the root of the drive the run's folder is on.
        const QString current = windowsPath(currentDir);
        if (startsWithDrive(current)) {
            const QChar letter = current.at(0);
            for (const Drive &drive : m_drives) {
                if (drive.letter == letter) {
                    host = drive.root + name;
                    break;
                }
            }
        }
    }
    // Names such as \\server\share end here too, since the branch above leaves out a double slash.
    if (host.isEmpty())
        return {};
    host = QDir::cleanPath(host);
    // Wine finds a file whatever the letter case of its name.
    const QString found = matchLetterCase(host);
    // When no match is found the name is returned as built, so a message about a missing file
    // still gets a host path.
    return found.isEmpty() ? host : found;
}

ToolNameMapper WineDrives::nameMapper(const QString &currentDir) const
{
    // The mapper holds its own copies of the drives and the folder, so it can be used after this
    // object is gone.
    return [drives = *this, currentDir](const QString &nameAsWritten) {
        return drives.hostPath(nameAsWritten, currentDir);
    };
}

QString windowsName(const QString &hostPath, const QString &currentDir, const WineDrives &drives)
{
    const QString path = QDir::cleanPath(hostPath);
    const QString current = QDir::cleanPath(currentDir);
    if (path == current)
        return QStringLiteral(".");
    // The closing slash keeps /home/user/a.asm from counting as inside /home/u. The root has one
    // already.
    const QString within = current.endsWith(u'/') ? current : current + u'/';
    if (path.startsWith(within))
        return withBackslashes(path.mid(within.size()));
    return drives.windowsPath(path);
}

QStringList
windowsArguments(const ToolCommand &command, const QString &currentDir, const WineDrives &drives)
{
    QStringList arguments;
    // A typed tail takes the place of command.arguments altogether. One piece of parameters may
    // give several arguments, while a file piece stays one argument even with spaces in its name.
    if (!command.typedTail.isEmpty()) {
        for (const TailPiece &piece : command.typedTail) {
            if (piece.kind == TailPiece::File)
                arguments << windowsName(hostEntry(currentDir, piece.text), currentDir, drives);
            else
                arguments << splitParameters(piece.text);
        }
        return arguments;
    }
    for (const QString &text : command.arguments) {
        // An empty argument would otherwise resolve to the current folder and turn into ".".
        if (text.isEmpty()) {
            arguments << text;
            continue;
        }
        if (isSwitch(text)) {
            // An include folder: /iinclude, -i../lib, /i/home/u/lib.
            if (text.size() > 2 && text.at(1).toLower() == u'i' && !startsWithDrive(text.mid(2))) {
                // mid(2) drops the switch sign and the letter: -i../lib in /home/u/p names
                // /home/u/lib. Only a folder that exists is rewritten, as the same two characters
                // can begin another switch.
                const QString folder = hostEntry(currentDir, text.mid(2));
                arguments << (QFileInfo(folder).isDir()
                                  ? text.left(2) + windowsName(folder, currentDir, drives)
                                  : text);
                continue;
            }
            // A host path such as /home/user/x.obj starts like a switch.
            if (!(text.startsWith(u'/') && text.indexOf(u'/', 1) > 0
                  && QFileInfo::exists(QDir::cleanPath(text)))) {
                // /zi has no second slash, so it stays as it is, and so does a path that does not
                // exist. An existing /home/user/x.obj goes on to be renamed below.
                arguments << text;
                continue;
            }
        }
        // hostEntry would take C:\x.obj for a relative name under the current folder.
        if (startsWithDrive(text)) {
            arguments << text;
            continue;
        }
        const QString host = hostEntry(currentDir, text);
        // A slash marks a path even if nothing is there yet: sub/new.obj becomes sub\new.obj. A
        // plain word that names no existing entry may be any text, so it is left alone.
        if (QFileInfo::exists(host) || text.contains(u'/'))
            arguments << windowsName(host, currentDir, drives);
        else
            arguments << text;
    }
    return arguments;
}
