// SPDX-License-Identifier: MIT
#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString decodeWindows1251(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

bool encodeWindows1251(const QString &text, QByteArray *out, qsizetype *badIndex)
{
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    *out = encoder.encode(text);
    if (!encoder.hasError())
        return true;
    // The encoder says only that something failed; find the first character it cannot hold.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder one("windows-1251", QStringConverter::Flag::Stateless);
        const QByteArray ignored = one.encode(QStringView(text).mid(i, len));
        if (one.hasError()) {
            if (badIndex)
                *badIndex = i;
            return false;
        }
        i += len - 1;
    }
    if (badIndex)
        *badIndex = 0;
    return false;
}
