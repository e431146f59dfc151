// SPDX-License-Identifier: MIT
// The source reader and writer on any bytes: decoding never fails, every byte that is no line
// break becomes one character, the text always encodes again, and a file whose line breaks are
// all CR LF comes back byte for byte, through memory and through a file on disk. The same bytes
// taken as a page's text (UTF-16) either encode and decode back to that text, or are refused
// with an error that names a line of the text. In each encoding, and in the one the bytes show,
// the bytes decode and encode back byte for byte where every line break is CR LF, and a page's
// text encodes to bytes that decode to a text encoding to the same bytes again.
#include "fuzzcheck.h"

#include "core/editor/sourcetext.h"
#include "core/platform/zelmarerror.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>

namespace {

bool isBreak(char c)
{
    return c == '\r' || c == '\n';
}

/// Every CR is followed by an LF and every LF follows a CR.
bool onlyCrLf(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return true;
}

/// Characters that a page's text holds but that come back from a file as the bytes' stand-ins.
bool comesBackOtherwise(const QString &page)
{
    for (const QChar c : page) {
        const char16_t u = c.unicode();
        if ((u >= 0xDC80 && u <= 0xDCFF) || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
            return true;
    }
    return false;
}

void encodingsKeepEveryByte(const QByteArray &bytes, const QString &page, const QString &path)
{
    const SourceFormat detected = detectSourceFormat(bytes);
    SourceFormat formats[] = {{SourceEncoding::Windows1251, false},
                              {SourceEncoding::Cp866, false},
                              sourceFormatIn(SourceEncoding::Utf8, bytes),
                              detected};
    for (const SourceFormat &format : formats) {
        const QString text = decodeSourceBytes(bytes, format);
        FUZZ_CHECK(!text.contains(QLatin1Char('\r')));
        QByteArray encoded;
        try {
            encoded = encodeSourceText(text, format);
        } catch (const ZelmarError &) {
            FUZZ_CHECK(!"decoded text could not be encoded again");
        }
        if (onlyCrLf(bytes))
            FUZZ_CHECK(encoded == bytes);
        FUZZ_CHECK(decodeSourceBytes(encoded, format) == text);

        try {
            const QByteArray written = encodeSourceText(page, format);
            const QString back = decodeSourceBytes(written, format);
            FUZZ_CHECK(encodeSourceText(back, format) == written);
            if (format.encoding != SourceEncoding::Utf8 || !comesBackOtherwise(page))
                FUZZ_CHECK_EQUAL(back, page);
        } catch (const ZelmarError &) {
            FUZZ_CHECK(findUnencodable(page, format.encoding).found());
        }
    }
    // Through a file, as Open reads it.
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();
    const SourceFile source = loadSourceFile(path);
    FUZZ_CHECK(source.format == detected);
    FUZZ_CHECK(!changedSince(source.stamp));
    try {
        writeSourceFile(path, source.text, source.format);
    } catch (const ZelmarError &) {
        FUZZ_CHECK(!"a source in a writable folder could not be written");
    }
    if (onlyCrLf(bytes)) {
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        FUZZ_CHECK(file.readAll() == bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString text = decodeSourceBytes(bytes);
    FUZZ_CHECK(!text.contains(QLatin1Char('\r')));
    FUZZ_CHECK(text.size() - text.count(QLatin1Char('\n'))
               == bytes.size() - bytes.count('\r') - bytes.count('\n'));
    for (qsizetype i = 0, j = 0; i < bytes.size(); ++i) {
        if (isBreak(bytes[i]))
            continue;
        while (text.at(j) == QLatin1Char('\n'))
            ++j;
        // One character per byte, and the byte's own: ASCII stays ASCII.
        if (uchar(bytes[i]) < 0x80)
            FUZZ_CHECK(text.at(j) == QLatin1Char(bytes[i]));
        ++j;
    }

    QByteArray encoded;
    try {
        encoded = encodeSourceText(text);
    } catch (const ZelmarError &) {
        FUZZ_CHECK(!"decoded text could not be encoded again");
    }
    if (onlyCrLf(bytes))
        FUZZ_CHECK(encoded == bytes);
    FUZZ_CHECK(onlyCrLf(encoded));
    FUZZ_CHECK(decodeSourceBytes(encoded) == text);

    // The same through the files the editor writes and reads.
    const QString path = dir.filePath(QStringLiteral("prog.asm"));
    try {
        writeSourceFile(path, text);
        FUZZ_CHECK(readSourceFile(path) == text);
    } catch (const ZelmarError &) {
        FUZZ_CHECK(!"a source in a writable folder could not be written or read");
    }
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    FUZZ_CHECK(file.readAll() == encoded);

    // A page holds no CR: its lines are separated by LF alone.
    QString page(qsizetype(size / 2), Qt::Uninitialized);
    if (!page.isEmpty())
        std::memcpy(page.data(), data, size_t(page.size()) * sizeof(QChar));
    page.remove(QLatin1Char('\r'));
    try {
        FUZZ_CHECK_EQUAL(decodeSourceBytes(encodeSourceText(page)), page);
    } catch (const ZelmarError &e) {
        static const QRegularExpression lineNumber(QStringLiteral(" в строке (\\d+) "));
        const QRegularExpressionMatch m = lineNumber.match(e.message());
        FUZZ_CHECK(m.hasMatch());
        const qsizetype line = m.captured(1).toLongLong();
        FUZZ_CHECK(line >= 1 && line <= page.count(QLatin1Char('\n')) + 1);
    }
    encodingsKeepEveryByte(bytes, page, dir.filePath(QStringLiteral("enc.asm")));
    return 0;
}
