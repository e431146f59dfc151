// SPDX-License-Identifier: MIT
#include "messagefile.h"

#include <QDir>
#include <QFileInfo>

// Turns a file name printed by a tool into the path of an existing host file, or an empty string.
// resolveMessageFile() asks the mapper first, and a name it knows is settled there without a
// search by letter case. Other names get forward slashes, are made absolute against the run folder
// and go through matchLetterCase(). That walk needs an absolute path, because it takes the first
// part as the root without checking it.
QString matchLetterCase(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    const QStringList parts = path.split(u'/');
    // The first part is empty for a path from the root, or a drive such as "C:".
    QString current = parts.first() + u'/';
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty())
            continue;
        // An exact name wins before the folder is listed, so a neighbour differing only in case
        // does not make it ambiguous.
        if (QFileInfo::exists(current + part)) {
            current += part + u'/';
            continue;
        }
        const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden
                                                            | QDir::System | QDir::NoDotAndDotDot);
        QString match;
        int matches = 0;
        for (const QString &entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                match = entry;
                ++matches;
            }
        }
        // With Foo.asm and foo.asm both present, FOO.ASM counts two matches, and choosing either
        // could open the wrong file.
        if (matches != 1)
            return {};
        current += match + u'/';
    }
    current.chop(1);
    return current;
}

namespace {

QString existingFile(const QString &path)
{
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

QString resolveMessageFile(const QString &nameAsWritten,
                           const QString &runFolder,
                           const ToolNameMapper &mapBack)
{
    if (nameAsWritten.isEmpty())
        return {};
    const QDir folder(runFolder.isEmpty() ? QDir::currentPath() : runFolder);
    if (mapBack) {
        const QString real = mapBack(nameAsWritten);
        if (!real.isEmpty())
            return existingFile(QDir::cleanPath(folder.absoluteFilePath(real)));
    }
    QString name = nameAsWritten;
    name.replace(u'\\', u'/');
    const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
    const QString found = matchLetterCase(path);
    return found.isEmpty() ? QString() : existingFile(found);
}
