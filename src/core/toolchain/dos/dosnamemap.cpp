// SPDX-License-Identifier: MIT
#include "dosnamemap.h"

#include "core/toolchain/dos/dosdisk.h"
#include "core/toolchain/dos/dosnames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The characters a DOS name may hold, as a regular expression class.
const QLatin1String DosChars(R"([A-Za-z0-9!#$%&'()\-@^_`{}~])");
// The same without the parentheses, which the tools write right after a name: "NAME.ASM(12)".
const QLatin1String PathChars(R"([A-Za-z0-9!#$%&'\-@^_`{}~])");

// A DOS path from a drive's root: "F:\STD.INC", "C:\SUB\X.OBJ"; not a part of a longer name.
const QRegularExpression &drivePath()
{
    static const QRegularExpression pattern(
        QStringLiteral(
            R"((?<![A-Za-z0-9_~$\\:.])([A-Za-z]):\\((?:%1+(?:\.%1{1,3})?\\)*%1+(?:\.%1{1,3})?))"
            R"((?![A-Za-z0-9_~$\\]|\.[A-Za-z0-9]))")
            .arg(PathChars));
    return pattern;
}

} // namespace

DosNameMap::DosNameMap(const DosPlan &plan, const QString &currentDir)
    : m_mounts(plan.mounts)
    , m_currentDir(currentDir)
{
    QList<DosPlan::Copy> shorts = plan.copies;
    shorts << plan.earlierNames;
    for (const DosPlan::Copy &copy : std::as_const(shorts)) {
        // The name with an optional drive and folders before it and an extension after it;
        // not a part of a longer name. "(" may follow, as in "NAME.ASM(12)".
        m_shorts.append(
            {copy,
             QRegularExpression(
                 QStringLiteral(R"((?<![A-Za-z0-9_~$\\:.])(?:[A-Za-z]:)?(?:\\%1+)*\\?)")
                         .arg(DosChars)
                     + copy.shortBase
                     + QStringLiteral(R"((?:\.(%1{1,3}))?(?![A-Za-z0-9_~$]))").arg(DosChars),
                 QRegularExpression::CaseInsensitiveOption)});
    }
}

QString DosNameMap::shown(const QString &realFile) const
{
    const QString relative = QDir(m_currentDir).relativeFilePath(realFile);
    return QDir::toNativeSeparators(relative.startsWith(QLatin1String("..")) ? realFile : relative);
}

QString DosNameMap::hostEntry(QChar drive, const QString &path, const DosDisk &disk) const
{
    // Bounded: a tool that prints ever new names forgets the old ones.
    constexpr qsizetype MaxRemembered = 4096;
    const QString key = QString(drive.toUpper()) + QLatin1Char(':') + path.toUpper();
    const auto known = m_entries.constFind(key);
    if (known != m_entries.cend())
        return *known;
    if (m_entries.size() >= MaxRemembered)
        m_entries.clear();
    return *m_entries.insert(key, lookUp(drive, path, disk));
}

QString DosNameMap::lookUp(QChar drive, const QString &path, const DosDisk &disk) const
{
    const auto mount = std::find_if(m_mounts.begin(), m_mounts.end(), [&](const auto &m) {
        return m.drive == drive.toUpper();
    });
    if (mount == m_mounts.end())
        return {};
    QString at = mount->root;
    for (const QString &part : path.split(QLatin1Char('\\'))) {
        // DOSBox shows a host name that DOS cannot take only under a made-up alias, and of
        // entries that differ in letter case alone it shows one.
        QString match;
        int matches = 0;
        for (const QString &entry : disk.entries(at)) {
            if (isDosName(entry) && entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                ++matches;
            }
        }
        if (matches != 1)
            return {};
        at = joinPath(at, match);
    }
    return at;
}

QList<DosNameMap::Found> DosNameMap::find(const QString &text, const DosDisk &disk) const
{
    QList<Found> found;
    const auto overlaps = [&found](qsizetype start, qsizetype end) {
        return std::any_of(found.begin(), found.end(), [&](const Found &f) {
            return start < f.end && f.start < end;
        });
    };
    for (const Short &entry : m_shorts) {
        const DosPlan::Copy &copy = entry.copy;
        const QString ownSuffix = QFileInfo(copy.realFile).suffix();
        QRegularExpressionMatchIterator it = entry.pattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (overlaps(match.capturedStart(), match.capturedEnd()))
                continue;
            const QString suffix = match.captured(1);
            Found f{match.capturedStart(), match.capturedEnd(), {}, {}};
            if (suffix.compare(ownSuffix, Qt::CaseInsensitive) == 0) {
                f.realFile = copy.realFile;
                f.shown = copy.userText.isEmpty() ? shown(copy.realFile) : copy.userText;
            } else if (suffix.isEmpty()) {
                f.shown = copy.realBase;
            } else {
                // A result: the tools write theirs into the current folder.
                const QString name = copy.realBase + QLatin1Char('.') + suffix.toLower();
                f.realFile = joinPath(m_currentDir, name);
                f.shown = name;
            }
            found << f;
        }
    }
    QRegularExpressionMatchIterator it = drivePath().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (overlaps(match.capturedStart(), match.capturedEnd()))
            continue;
        const QString host = hostEntry(match.captured(1).at(0), match.captured(2), disk);
        if (host.isEmpty())
            continue;
        found << Found{match.capturedStart(), match.capturedEnd(), host, shown(host)};
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.start < b.start;
    });
    return found;
}

QString DosNameMap::toUserNames(const QString &text, const DosDisk &disk) const
{
    const QList<Found> found = find(text, disk);
    if (found.isEmpty())
        return text;
    QString out;
    qsizetype last = 0;
    for (const Found &f : found) {
        out += QStringView(text).mid(last, f.start - last);
        out += f.shown;
        last = f.end;
    }
    return out + QStringView(text).mid(last);
}

QString DosNameMap::realFile(const QString &nameAsWritten, const DosDisk &disk) const
{
    const QList<Found> found = find(nameAsWritten, disk);
    if (found.size() != 1 || found[0].start != 0 || found[0].end != nameAsWritten.size())
        return {};
    return found[0].realFile;
}
