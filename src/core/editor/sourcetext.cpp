// SPDX-License-Identifier: MIT
#include "sourcetext.h"

#include "core/platform/codepage.h"
#include "core/platform/safefile.h"
#include "core/platform/zelmarerror.h"

#include <QFile>
#include <QFileInfo>

namespace {

/// Folds every line break of a decoded text into one "\n".
QString foldLineBreaks(QString text)
{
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

} // namespace

QString decodeSourceBytes(const QByteArray &bytes)
{
    return foldLineBreaks(decodeWindows1251(bytes));
}

QString decodeSourceBytes(QByteArrayView bytes, SourceFormat format)
{
    if (format.bom && bytes.startsWith(Utf8Bom))
        bytes = bytes.sliced(Utf8Bom.size());
    return foldLineBreaks(decodeIn(bytes, format.encoding));
}

QString readSourceFile(const QString &fileName)
{
    return decodeSourceBytes(readSourceBytes(fileName));
}

SourceFile loadSourceFile(const QString &fileName)
{
    SourceFile source;
    const QByteArray bytes = readSourceBytes(fileName);
    source.format = detectSourceFormat(bytes);
    source.text = decodeSourceBytes(bytes, source.format);
    source.stamp = stampOf(fileName, bytes);
    return source;
}

SourceFile loadSourceFile(const QString &fileName, SourceEncoding encoding)
{
    SourceFile source;
    const QByteArray bytes = readSourceBytes(fileName);
    source.format = sourceFormatIn(encoding, bytes);
    source.text = decodeSourceBytes(bytes, source.format);
    source.stamp = stampOf(fileName, bytes);
    return source;
}

QByteArray readSourceBytes(const QString &fileName)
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
    return bytes;
}

Unencodable findUnencodable(const QString &text, SourceEncoding encoding)
{
    Unencodable bad;
    QByteArray ignored;
    qsizetype index = 0;
    if (encodeIn(text, encoding, &ignored, &index))
        return bad;
    bad.index = index;
    bad.line = int(QStringView(text).left(index).count(QLatin1Char('\n'))) + 1;
    char32_t code = text.at(index).unicode();
    bad.length = 1;
    if (text.at(index).isHighSurrogate() && index + 1 < text.size()
        && text.at(index + 1).isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
        bad.length = 2;
    }
    // A character that has no glyph of its own (a control or a lone surrogate) is named by its
    // code alone.
    const bool printable = QChar::isPrint(code) && !QChar::isSpace(code);
    const QString codeText = QStringLiteral("U+%1").arg(
        QString::number(uint(code), 16).toUpper(), 4, QLatin1Char('0'));
    bad.shown = printable ? QStringLiteral("«%1» (%2)").arg(text.mid(index, bad.length), codeText)
                          : codeText;
    return bad;
}

QString unencodableMessage(const Unencodable &bad, SourceEncoding encoding)
{
    return QStringLiteral("Текст не сохранён: символ %1 в строке %2 нельзя записать в кодировке %3")
        .arg(bad.shown)
        .arg(bad.line)
        .arg(encodingName(encoding));
}

QByteArray encodeSourceText(const QString &text)
{
    return encodeSourceText(text, SourceFormat());
}

QByteArray encodeSourceText(const QString &text, SourceFormat format)
{
    QByteArray bytes;
    if (!encodeIn(text, format.encoding, &bytes, nullptr))
        throw ZelmarError(
            unencodableMessage(findUnencodable(text, format.encoding), format.encoding));
    // A line feed byte stands for nothing but a line break in each encoding, so the breaks are
    // made CR LF in the bytes.
    bytes.replace('\n', QByteArrayView("\r\n"));
    if (format.encoding == SourceEncoding::Utf8 && format.bom)
        bytes.prepend(Utf8Bom);
    return bytes;
}

void writeSourceFile(const QString &fileName, const QString &text)
{
    writeSourceFile(fileName, text, SourceFormat());
}

DiskStamp writeSourceFile(const QString &fileName, const QString &text, SourceFormat format)
{
    // Encoded first: a text that cannot be written never touches the file.
    const QByteArray bytes = encodeSourceText(text, format);
    QString reason;
    bool folderRefused = false;
    if (replaceFileContents(fileName, bytes, &reason, &folderRefused))
        return stampOf(fileName, bytes);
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
