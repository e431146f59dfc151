// SPDX-License-Identifier: MIT
// The tool output decoder on any bytes, cut into chunks of any sizes as a pipe delivers them:
// the lines do not depend on where the chunks end; no line holds a line break or is longer than
// the longest line kept whole; output whose lines all fit comes out as its lines, each without
// its CR and decoded on its own; and output that is valid UTF-8 loses nothing at a cut, its
// characters all coming out in order (a byte order mark where a line starts aside), none split
// between two lines. Long lines are made from the input by repeating it, so that the cut is
// reached at every run.
#include "fuzzcheck.h"

#include "core/toolchain/tooloutputdecoder.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr qsizetype MaxLine = ToolOutputDecoder::MaxLineBytes;

/// What the decoder hands over: the lines each feed completes, then the flushed rest.
QStringList decodeInChunks(const QByteArray &bytes, const QList<qsizetype> &chunkSizes)
{
    ToolOutputDecoder decoder;
    QStringList lines;
    qsizetype at = 0;
    for (qsizetype size : chunkSizes) {
        if (at >= bytes.size())
            break;
        size = std::min(size, bytes.size() - at);
        lines += decoder.feed(bytes.mid(at, size));
        at += size;
    }
    if (at < bytes.size())
        lines += decoder.feed(bytes.mid(at));
    lines << decoder.flush();
    return lines;
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // A long line now and then: the rest of the input repeated past the cut.
    const int repeat
        = in.ConsumeIntegralInRange<int>(0, 7) == 0 ? in.ConsumeIntegralInRange<int>(1, 2) : 0;
    QList<qsizetype> chunkSizes;
    const int chunks = in.ConsumeIntegralInRange<int>(0, 16);
    for (int i = 0; i < chunks; ++i)
        chunkSizes << in.ConsumeIntegralInRange<qsizetype>(1, 3 * MaxLine);
    const std::string rest = in.ConsumeRemainingBytesAsString();
    QByteArray bytes(rest.data(), qsizetype(rest.size()));
    if (repeat > 0 && !bytes.isEmpty())
        bytes = bytes.repeated(qsizetype(repeat) * MaxLine / bytes.size() + 1);

    const QStringList whole = decodeInChunks(bytes, {bytes.size()});
    FUZZ_CHECK(decodeInChunks(bytes, chunkSizes) == whole);
    // Byte by byte, for inputs short enough to do so quickly.
    if (bytes.size() <= 512)
        FUZZ_CHECK(decodeInChunks(bytes, QList<qsizetype>(bytes.size(), 1)) == whole);

    for (const QString &line : whole) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')));
        FUZZ_CHECK(line.size() <= MaxLine);
    }

    const QList<QByteArray> pieces = bytes.split('\n');
    const bool allFit = std::all_of(pieces.begin(), pieces.end(), [](const QByteArray &piece) {
        return piece.size() <= MaxLine;
    });
    if (allFit) {
        FUZZ_CHECK(whole.size() == pieces.size());
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            QByteArray piece = pieces.at(i);
            if (piece.endsWith('\r'))
                piece.chop(1);
            FUZZ_CHECK_EQUAL(whole.at(i), ToolOutputDecoder::decodeLine(piece));
        }
    }

    if (isValidUtf8(bytes)) {
        // The CR of a line end goes with it, and so does a CR the output ends on.
        QByteArray expected = bytes;
        expected.replace("\r\n", "\n");
        if (expected.endsWith('\r'))
            expected.chop(1);
        expected.replace('\n', QByteArray());
        // A byte order mark where a line (or a cut piece) starts is dropped, as Qt's decoder
        // drops one at the start of a text.
        QString joined = whole.join(QString());
        QString text = QString::fromUtf8(expected);
        joined.remove(QChar(0xFEFF));
        text.remove(QChar(0xFEFF));
        FUZZ_CHECK_EQUAL(joined, text);
    }
    return 0;
}
