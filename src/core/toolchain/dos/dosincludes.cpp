// SPDX-License-Identifier: MIT
#include "dosincludes.h"

#include "core/platform/codepage.h"
#include "core/toolchain/dos/dosdisk.h"
#include "core/toolchain/dos/dosnames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

// Walks the include graph of assembler sources breadth first, resolving names as DOS would.
// scanIncludes reads each queued file, takes names from its lines with includeDirectiveName, and
// tries follow on the current folder and then on each include folder. Files met for the first time
// join the queue and are read in turn. Along the way it records how far ".." climbs above each
// base, which decides how high a drive must be mounted. The first bad include ends the scan with
// an error.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView skipBlanks(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.mid(i);
}

// The entry of `folder` that DOS reaches by `part`: DOSBox shows a host name that DOS cannot
// take only under a made-up short alias, so only entries that are DOS names themselves count.
// Entries that differ in letter case alone are all returned: DOS cannot tell which it gets.
QStringList
dosEntries(const DosDisk &disk, const QString &folder, const QString &part, bool wantFolder)
{
    QStringList found;
    for (const QString &entry : disk.entries(folder)) {
        if (!isDosName(entry) || entry.compare(part, Qt::CaseInsensitive) != 0)
            continue;
        const QString path = joinPath(folder, entry);
        // The kind is checked as well as the name, so a folder called like the include file is
        // passed over, and a file cannot stand in for a folder in the middle of a path.
        if (wantFolder ? disk.isDir(path) : disk.isFile(path))
            found << path;
    }
    return found;
}

struct Found
{
    QString file;
    int climb = 0;     ///< how many folders above the base the name went with ".."
    QStringList twins; ///< when not empty, DOS cannot tell these apart and `file` is none
};

// Walks the parts from `base` one at a time and gives nothing when the path leads nowhere, so that
// the caller can try its next base. `level` is the current depth relative to the base and `lowest`
// the deepest point below zero. For "sub\..\..\x.inc" the level goes 1, 0, -1, 0, so `lowest` is
// -1 and the climb is 1.
std::optional<Found> follow(const DosDisk &disk, const QString &base, const QStringList &parts)
{
    QString at = base;
    int level = 0;
    int lowest = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const bool last = i == parts.size() - 1;
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            // A path ending in "." or ".." names a folder, which cannot be an include file.
            if (last)
                return std::nullopt;
            if (part == QLatin1String("."))
                continue;
            at = parentFolder(at);
            // There is nothing above the host's root, so the name fails from this base.
            if (at.isEmpty())
                return std::nullopt;
            lowest = std::min(lowest, --level);
            continue;
        }
        const QStringList entries = dosEntries(disk, at, part, !last);
        if (entries.isEmpty())
            return std::nullopt;
        // Ambiguity at any part, a folder in the middle included, ends the walk. It is returned as
        // a result, not as nothing, so that the search stops here instead of going on to a later
        // base.
        if (entries.size() > 1)
            return Found{{}, 0, entries};
        at = entries.first();
        ++level;
    }
    return Found{at, -lowest, {}};
}

} // namespace

QString includeDirectiveName(QStringView line)
{
    QStringView rest = skipBlanks(line);
    // The keyword takes 7 characters and a blank must follow it, so "includelib" does not match.
    // The size is tested before rest[7] is read.
    if (!rest.startsWith(QLatin1String("include"), Qt::CaseInsensitive) || rest.size() < 8
        || !isBlank(rest[7]))
        return {};
    rest = skipBlanks(rest.mid(8));
    if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype end = rest.indexOf(QLatin1Char('"'), 1);
        // Without a closing quote the length is -1, which takes the rest of the line. Blanks and
        // ";" inside quotes belong to the name.
        return rest.mid(1, end < 0 ? -1 : end - 1).toString();
    }
    qsizetype end = 0;
    // An unquoted name ends at a blank or at the ";" of a comment: "include a.inc;x" gives
    // "a.inc".
    while (end < rest.size() && !isBlank(rest[end]) && rest[end] != QLatin1Char(';'))
        ++end;
    return rest.left(end).toString();
}

IncludeScan scanIncludes(const QStringList &sources,
                         const QString &currentDir,
                         const QStringList &includeFolders)
{
    return scanIncludes(HostDisk(), sources, currentDir, includeFolders);
}

IncludeScan scanIncludes(const DosDisk &disk,
                         const QStringList &sources,
                         const QString &currentDir,
                         const QStringList &includeFolders)
{
    IncludeScan scan;
    // The order is the search order, and an index here is also the index into scan.climbs: 0 for
    // the current folder, then the include folders.
    const QStringList bases = QStringList{currentDir} + includeFolders;
    scan.climbs.resize(bases.size());
    QStringList queue = sources;
    QSet<QString> seen;
    // The sources count as seen from the start, so an include that names one of them is not queued
    // again or listed in scan.files.
    for (const QString &source : sources)
        seen.insert(disk.canonical(source));

    // The queue grows inside the loop, so it is walked by index and `file` is a copy: appending
    // may move the list's elements.
    for (qsizetype next = 0; next < queue.size(); ++next) {
        const QString file = queue[next];
        // A source that cannot be read is the tool's to report.
        const std::optional<QByteArray> bytes = disk.read(file);
        if (!bytes)
            continue;
        const QList<QByteArray> lines = bytes->split('\n');
        for (qsizetype n = 0; n < lines.size(); ++n) {
            QByteArrayView line(lines[n]);
            // The "\r" of a DOS line end is not a blank to the parser and would otherwise become
            // part of an unquoted name.
            if (line.endsWith('\r'))
                line.chop(1);
            const QString name = includeDirectiveName(decodeWindows1251(line));
            if (name.isEmpty())
                continue;
            const QString what = QStringLiteral("Файл включения «%1» (строка %2 файла «%3»)")
                                     .arg(name)
                                     .arg(n + 1)
                                     .arg(QFileInfo(file).fileName());
            if ((name.size() >= 2 && name[1] == QLatin1Char(':'))
                || name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/'))) {
                scan.error = what
                             + QStringLiteral(" задан путём от корня диска DOS. Укажите путь "
                                              "относительно папки исходника.");
                return scan;
            }
            const QStringList parts = name.split(QRegularExpression(QStringLiteral(R"([\\/])")));
            // Names are checked before the search, so a bad one is reported as such and not as a
            // missing file. An empty part, as in "a\\b" or after a trailing separator, is refused
            // here too.
            for (const QString &part : parts) {
                if (part != QLatin1String(".") && part != QLatin1String("..") && !isDosName(part)) {
                    scan.error = what
                                 + QStringLiteral(": имя «%1» недопустимо (%2). Переименуйте "
                                                  "файл и исправьте директиву include.")
                                       .arg(part, dosNameRule());
                    return scan;
                }
            }
            std::optional<Found> found;
            qsizetype base = 0;
            // The increment still runs after a hit, so on success `base` is one past the folder
            // that matched; hence the `base - 1` below.
            for (; base < bases.size() && !found; ++base)
                found = follow(disk, bases[base], parts);
            if (!found) {
                scan.error = what
                             + (includeFolders.isEmpty()
                                    ? QStringLiteral(" не найден в папке «%1». Проверьте имя "
                                                     "файла или укажите его папку в параметре /i.")
                                    : QStringLiteral(" не найден ни в папке «%1», ни в папках "
                                                     "/i. Проверьте имя файла и пути /i."))
                                   .arg(QDir::toNativeSeparators(currentDir));
                return scan;
            }
            if (!found->twins.isEmpty()) {
                QStringList names;
                for (const QString &twin : std::as_const(found->twins))
                    names << QStringLiteral("«%1»").arg(QFileInfo(twin).fileName());
                scan.error = what
                             + QStringLiteral(": в папке «%1» есть %2, а DOS не различает "
                                              "большие и маленькие буквы. Переименуйте или "
                                              "удалите лишние.")
                                   .arg(QDir::toNativeSeparators(
                                            QFileInfo(found->twins.first()).absolutePath()),
                                        names.join(QStringLiteral(" и ")));
                return scan;
            }
            IncludeScan::Climb &climb = scan.climbs[base - 1];
            // This comes before the test for files already seen, because the same file may be
            // reached again through another base or with a higher climb. The strict comparison
            // keeps the first include of equal height.
            if (found->climb > climb.levels)
                climb = {found->climb, name};
            const QString canonical = disk.canonical(found->file);
            // Comparing canonical paths makes files that include each other end the loop, even
            // when links give them several names.
            if (!seen.contains(canonical)) {
                seen.insert(canonical);
                queue << found->file;
                scan.files << found->file;
            }
        }
    }
    return scan;
}
