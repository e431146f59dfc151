// SPDX-License-Identifier: MIT
// The message parser on any tool output, decoded as the output window decodes it: reading the
// lines one by one or all at once gives the same messages and counts; a line read as a message
// adds exactly one message, which names that line; a source echo fills the last message; a
// parser that keeps only the first N messages keeps exactly those and still counts them all;
// the counts are never below the messages read; and after clear() the same output reads the
// same again.
#include "fuzzcheck.h"

#include "core/toolchain/messages/toolmessages.h"
#include "core/toolchain/tooloutputdecoder.h"

namespace {

bool sameMessage(const ToolMessage &a, const ToolMessage &b)
{
    return a.kind == b.kind && a.tool == b.tool && a.file == b.file && a.line == b.line
           && a.macro == b.macro && a.macroLine == b.macroLine && a.module == b.module
           && a.text == b.text && a.sourceLine == b.sourceLine && a.outputLine == b.outputLine;
}

bool sameMessages(const QList<ToolMessage> &a, const QList<ToolMessage> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameMessage(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

bool sameCounts(const MessageCounts &a, const MessageCounts &b)
{
    return a.errors == b.errors && a.warnings == b.warnings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int maxKept = in.ConsumeIntegralInRange<int>(0, 8);
    const bool keepLineEnds = in.ConsumeBool();
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));

    QStringList lines;
    if (keepLineEnds) {
        // Lines with their line ends still on them, as addLine() allows.
        for (const QByteArray &piece : bytes.split('\n'))
            lines << ToolOutputDecoder::decodeLine(piece) + QLatin1Char('\n');
    } else {
        ToolOutputDecoder decoder;
        lines = decoder.feed(bytes);
        lines << decoder.flush();
    }

    ToolMessageParser oneByOne;
    QList<ToolMessageParser::LineRole> roles;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype before = oneByOne.messages().size();
        const ToolMessageParser::LineRole role = oneByOne.addLine(lines.at(i));
        roles << role;
        const QList<ToolMessage> &messages = oneByOne.messages();
        if (role == ToolMessageParser::LineRole::Message) {
            FUZZ_CHECK(messages.size() == before + 1);
            FUZZ_CHECK(messages.constLast().outputLine == i);
            FUZZ_CHECK(!messageKindText(messages.constLast().kind).isEmpty());
        } else {
            FUZZ_CHECK(messages.size() == before);
        }
        if (role == ToolMessageParser::LineRole::SourceEcho) {
            FUZZ_CHECK(!messages.isEmpty());
            FUZZ_CHECK(!messages.constLast().sourceLine.isEmpty());
        }
    }
    const QList<ToolMessage> all = oneByOne.messages();
    const MessageCounts counts = oneByOne.counts();

    int errors = 0;
    int warnings = 0;
    for (const ToolMessage &message : all) {
        FUZZ_CHECK(message.outputLine >= 0 && message.outputLine < lines.size());
        FUZZ_CHECK(message.line >= 0 && message.macroLine >= 0);
        if (message.isError())
            ++errors;
        else
            ++warnings;
    }
    FUZZ_CHECK(counts.errors >= errors && counts.warnings >= warnings);

    ToolMessageParser atOnce;
    atOnce.addLines(lines);
    FUZZ_CHECK(sameMessages(atOnce.messages(), all));
    FUZZ_CHECK(sameCounts(atOnce.counts(), counts));
    FUZZ_CHECK(sameMessages(parseToolMessages(lines), all));

    ToolMessageParser limited(maxKept);
    limited.addLines(lines);
    FUZZ_CHECK(sameMessages(limited.messages(), all.mid(0, maxKept)));
    FUZZ_CHECK(sameCounts(limited.counts(), counts));

    oneByOne.clear();
    FUZZ_CHECK(oneByOne.messages().isEmpty());
    FUZZ_CHECK(oneByOne.counts().errors == 0 && oneByOne.counts().warnings == 0);
    for (qsizetype i = 0; i < lines.size(); ++i)
        FUZZ_CHECK(oneByOne.addLine(lines.at(i)) == roles.at(i));
    FUZZ_CHECK(sameMessages(oneByOne.messages(), all));
    FUZZ_CHECK(sameCounts(oneByOne.counts(), counts));
    return 0;
}
