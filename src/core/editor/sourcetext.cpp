// SPDX-License-Identifier: MIT
#include "sourcetext.h"

#include "core/platform/codepage.h"
#include "core/platform/safefile.h"
#include "core/platform/zelmarerror.h"

#include <QFile>
#include <QFileInfo>

QString decodeSourceBytes(const QByteArray &bytes)
{
    QString text = decodeWindows1251(bytes);
    // Line breaks are folded in place: the text only ever gets shorter, so one pass over its
    // own buffer does it without a copy.
    const qsizetype n = text.size();
    QChar *const chars = text.data();
    qsizetype out = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = chars[i];
        if (c == u'\r' || c == u'\n') {
            const char16_t pair = c == u'\r' ? u'\n' : u'\r';
            if (i + 1 < n && chars[i + 1] == pair)
                ++i;
            chars[out++] = u'\n';
        } else {
            chars[out++] = c;
        }
    }
    text.truncate(out);
    return text;
}

QString readSourceFile(const QString &fileName)
{
    const QString shown = QFileInfo(fileName).absoluteFilePath();
    const FileKind kind = fileKind(fileName);
    if (kind == FileKind::Directory)
        throw ZelmarError(QStringLiteral("Cannot open file \"%1\". Is a directory").arg(shown));
    if (kind == FileKind::Other)
        throw ZelmarError(QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(shown));
    const auto tooLarge = [] {
        return ZelmarError(
            QStringLiteral("Размер файла больше %1 байт. Невозможно обработать файл.")
                .arg(MaxSourceReadSize));
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ZelmarError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(shown, file.errorString()));
    if (file.size() > MaxSourceReadSize)
        throw tooLarge();
    // Read in pieces up to one byte past the limit: a file may hold more than its size says.
    QByteArray bytes;
    bytes.reserve(file.size());
    constexpr qint64 Piece = 1 << 16;
    while (bytes.size() <= MaxSourceReadSize) {
        const QByteArray piece = file.read(Piece);
        if (file.error() != QFileDevice::NoError)
            throw ZelmarError(
                QStringLiteral("Cannot read file \"%1\". %2").arg(shown, file.errorString()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > MaxSourceReadSize)
        throw tooLarge();
    return decodeSourceBytes(bytes);
}

QByteArray encodeSourceText(const QString &text)
{
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray bytes;
    qsizetype bad = 0;
    if (encodeWindows1251(crlf, &bytes, &bad))
        return bytes;

    const qsizetype line = QStringView(crlf).left(bad).count(QLatin1Char('\n')) + 1;
    char32_t code = crlf.at(bad).unicode();
    QString shown = crlf.at(bad);
    if (crlf.at(bad).isHighSurrogate() && bad + 1 < crlf.size()
        && crlf.at(bad + 1).isLowSurrogate()) {
        code = QChar::surrogateToUcs4(crlf.at(bad), crlf.at(bad + 1));
        shown = crlf.mid(bad, 2);
    }
    // A character that has no glyph of its own (a control or a lone surrogate) is named by its
    // code alone.
    const bool printable = QChar::isPrint(code) && !QChar::isSpace(code);
    const QString codeText = QStringLiteral("U+%1").arg(
        QString::number(uint(code), 16).toUpper(), 4, QLatin1Char('0'));
    const QString name = printable ? QStringLiteral("«%1» (%2)").arg(shown, codeText) : codeText;
    throw ZelmarError(QStringLiteral("Текст не сохранён: символ %1 в строке %2 нельзя записать "
                                     "в кодировке Windows-1251")
                          .arg(name)
                          .arg(line));
}

void writeSourceFile(const QString &fileName, const QString &text)
{
    // Encoded first: a text that cannot be written never touches the file.
    const QByteArray bytes = encodeSourceText(text);
    QString reason;
    bool folderRefused = false;
    if (replaceFileContents(fileName, bytes, &reason, &folderRefused))
        return;
    const QFileInfo info(fileName);
    // The file itself may well be writable: it is the new file beside it that the folder refuses.
    if (folderRefused)
        throw ZelmarError(QStringLiteral("Файл \"%1\" не сохранён: в папке \"%2\" нельзя создавать "
                                         "файлы (%3). Zelmar записывает текст сначала в новый "
                                         "файл рядом с прежним, чтобы сбой не испортил прежний. "
                                         "Файл не изменён.")
                              .arg(info.absoluteFilePath(), info.absolutePath(), reason));
    throw ZelmarError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(info.absoluteFilePath(), reason));
}
