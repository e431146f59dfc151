// SPDX-License-Identifier: MIT
#include "sourcetext.h"

#include "platform/codepage.h"
#include "platform/zelmarerror.h"

#include <QFile>
#include <QFileInfo>

// Reads a source file whole, decodes it as Windows-1251 and folds its line breaks to "\n". A path
// that names a folder, cannot be opened or fails while being read raises ZelmarError with the
// absolute path in its message.
QString decodeSourceBytes(const QByteArray &bytes)
{
    const QString text = decodeWindows1251(bytes);
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            const QChar pair = c == QLatin1Char('\r') ? QLatin1Char('\n') : QLatin1Char('\r');
            // Only the opposite character completes a pair: "\r\n" gives one break, but "\n\n"
            // gives two, and so does "\r\r\n".
            if (i + 1 < n && text.at(i + 1) == pair)
                ++i;
            out.append(QLatin1Char('\n'));
        } else {
            out.append(c);
        }
    }
    return out;
}

QString readSourceFile(const QString &fileName)
{
    const QString shown = QFileInfo(fileName).absoluteFilePath();
    if (QFileInfo(fileName).isDir())
        throw ZelmarError(QStringLiteral("Cannot open file \"%1\". Is a directory").arg(shown));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ZelmarError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(shown, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own: an empty array may be an empty file, so the error
    // state decides.
    if (file.error() != QFileDevice::NoError)
        throw ZelmarError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(shown, file.errorString()));
    return decodeSourceBytes(bytes);
}
