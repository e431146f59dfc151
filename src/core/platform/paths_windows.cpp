// SPDX-License-Identifier: MIT
#include "paths.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

bool isPathSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':');
}

bool programsHaveNoExtension()
{
    return false;
}

bool isSameFile(const QString &a, const QString &b)
{
    // The real path where the file exists (links resolved), else the clean absolute one.
    const auto path = [](const QString &name) {
        const QFileInfo info(name);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    return path(a).compare(path(b), Qt::CaseInsensitive) == 0;
}

bool namesFileWithUndecodableName(const QString &)
{
    return false;
}

bool makeHardLink(const QString &existing, const QString &link)
{
    return CreateHardLinkW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(link).utf16()),
                           reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(existing).utf16()),
                           nullptr)
           != 0;
}

bool makeNamedPipe(const QString &)
{
    // Windows' named pipes live in a namespace of their own, which DOSBox cannot open as a file.
    return false;
}

bool wakeReader(const QString &)
{
    return false;
}

bool isOwnedByThisUser(const QString &)
{
    // The temporary folder is each user's own on Windows.
    return true;
}
