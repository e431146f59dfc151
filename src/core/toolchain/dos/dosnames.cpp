// SPDX-License-Identifier: MIT
#include "dosnames.h"

#include <QStringList>

namespace {

// Decides whether a host name can be used in DOS unchanged, by cutting it at its first dot and
// checking the base and the extension character by character. The functions look at the text alone
// and never at the disk.
bool isDosCharacter(QChar c)
{
    // This must come first, since isLetterOrNumber also accepts letters outside ASCII, such as
    // Cyrillic ones.
    if (c.unicode() >= 0x80)
        return false;
    return c.isLetterOrNumber() || QStringView(u"!#$%&'()-@^_`{}~").contains(c);
}

bool isDosPart(QStringView part, qsizetype maxLength)
{
    if (part.isEmpty() || part.size() > maxLength)
        return false;
    for (QChar c : part) {
        if (!isDosCharacter(c))
            return false;
    }
    return true;
}

bool isDeviceName(QStringView base)
{
    static const QStringList devices{
        QStringLiteral("CON"),
        QStringLiteral("PRN"),
        QStringLiteral("AUX"),
        QStringLiteral("NUL"),
        QStringLiteral("COM1"),
        QStringLiteral("COM2"),
        QStringLiteral("COM3"),
        QStringLiteral("COM4"),
        QStringLiteral("LPT1"),
        QStringLiteral("LPT2"),
        QStringLiteral("LPT3"),
        QStringLiteral("CLOCK$"),
    };
    return devices.contains(base.toString(), Qt::CaseInsensitive);
}

} // namespace

bool isDosExtension(const QString &extension)
{
    return extension.isEmpty() || isDosPart(extension, 3);
}

bool isDosName(const QString &name)
{
    // Cutting at the first dot makes "a.b.c" fail, as its extension "b.c" holds a dot. "name." and
    // ".asm" fail on an empty part, and so do "." and "..", which callers handle themselves.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QStringView base = QStringView(name).left(dot < 0 ? name.size() : dot);
    if (!isDosPart(base, 8) || isDeviceName(base))
        return false;
    return dot < 0 || isDosPart(QStringView(name).mid(dot + 1), 3);
}

QString dosNameRule()
{
    return QStringLiteral("в DOS имя файла или папки — не больше 8 латинских букв или цифр, "
                          "точка и не больше 3 в расширении, без пробелов");
}
