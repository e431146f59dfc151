// SPDX-License-Identifier: MIT
#include "pagerules.h"

#include "core/platform/paths.h"

// Builds page captions: slot 3 gives "Новый_3" with no range check here, while a file name goes
// through bareName first and lowerAsciiOnly after it.
QString defaultPageCaption(int slot)
{
    return QStringLiteral("Новый_") + QString::number(slot);
}

QString lowerAsciiOnly(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return out;
}

QString pageCaptionFor(const QString &fileName)
{
    return lowerAsciiOnly(bareName(fileName));
}
