// SPDX-License-Identifier: MIT
#include "paths.h"

#include <QDir>
#include <QFileInfo>

// Splits names at the last separator and moves the current directory. For "a/b.c" the index is 1,
// giving "a/" and "b.c"; -1 gives an empty folder and the whole name.
qsizetype lastSeparator(const QString &name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (isPathSeparator(name.at(i)))
            return i;
    }
    return -1;
}

QString bareName(const QString &fileName)
{
    return fileName.mid(lastSeparator(fileName) + 1);
}

QString folderPart(const QString &fileName)
{
    return fileName.left(lastSeparator(fileName) + 1);
}

void followConfirmedFile(const QString &fileName)
{
    QDir::setCurrent(QFileInfo(fileName).absolutePath());
}
