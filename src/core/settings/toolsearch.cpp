// SPDX-License-Identifier: MIT
#include "toolsearch.h"

#include <QDir>
#include <QFileInfo>

namespace {

/// The file of that name in `folder`, its name in any letter case; empty when there is none or
/// more than one.
QString fileIn(const QString &folder, const QString &name)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QString found;
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!found.isEmpty())
            return {};
        found = QDir(folder).filePath(entry);
    }
    return found;
}

/// The first of `folders` that holds `name`, starting with `preferred`.
QString firstHolding(const QStringList &folders, const QString &preferred, const QString &name)
{
    if (!preferred.isEmpty()) {
        const QString there = fileIn(preferred, name);
        if (!there.isEmpty())
            return there;
    }
    for (const QString &folder : folders) {
        const QString file = fileIn(folder, name);
        if (!file.isEmpty())
            return file;
    }
    return {};
}

} // namespace

QStringList courseToolFolders(const QString &home)
{
    const QDir h(home);
    return {h.filePath(QStringLiteral("TASM/BIN")),
            h.filePath(QStringLiteral("tasm/bin")),
            h.filePath(QStringLiteral("TASM")),
            h.filePath(QStringLiteral("dosbox/TASM/BIN")),
            QStringLiteral("/opt/tasm/bin"),
            QStringLiteral("/usr/local/tasm/bin")};
}

ToolPaths findCourseTools(const QStringList &folders)
{
    // A folder met twice under two spellings (a file system that ignores case) counts once.
    QStringList unique;
    QStringList seen;
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        if (!info.isDir())
            continue;
        const QString canonical = info.canonicalFilePath();
        if (seen.contains(canonical))
            continue;
        seen << canonical;
        unique << QDir::cleanPath(folder);
    }
    ToolPaths paths;
    paths.assembler = firstHolding(unique, QString(), QStringLiteral("TASM.EXE"));
    const QString folder
        = paths.assembler.isEmpty() ? QString() : QFileInfo(paths.assembler).path();
    paths.linker = firstHolding(unique, folder, QStringLiteral("TLINK.EXE"));
    paths.debugger = firstHolding(unique, folder, QStringLiteral("TD.EXE"));
    return paths;
}
