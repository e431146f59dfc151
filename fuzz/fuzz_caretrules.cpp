// SPDX-License-Identifier: MIT
// The caret rules and the candidate-name scan on any text and any caret position, ends of lines
// and of the text passed included: nothing crashes, the caret's line is a line of the text, and
// the name found is the end of that line after a blank.
#include "fuzzcheck.h"

#include "core/editor/caretrules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // Positions anywhere, far beyond the text and below zero included.
    const auto position = in.ConsumeIntegralInRange<qsizetype>(-4, 5000);
    const auto anchor = in.ConsumeIntegralInRange<qsizetype>(-4, 5000);
    const auto column = in.ConsumeIntegralInRange<qsizetype>(-4, 5000);
    const QString text = consumeUtf16(in, 4000);
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;

    const CaretPos pos = caretPosIn(text, position, anchor);
    FUZZ_CHECK(pos.Y >= 0 && pos.Y < lines);
    FUZZ_CHECK(pos.X >= 0);
    const QString line = lineOf(text, pos.Y);
    FUZZ_CHECK(!line.contains(QLatin1Char('\n')));
    FUZZ_CHECK(text.contains(line));
    FUZZ_CHECK(lineOf(text, lines).isEmpty());

    // The open-file-under-caret command's scan, with the caret the memo reports and with any
    // column at all.
    for (const qsizetype x : {pos.X, column}) {
        const QString name = nameUnderCaret(line, x);
        if (name.isEmpty())
            continue;
        FUZZ_CHECK(x > 0 && x <= line.size());
        FUZZ_CHECK(name.size() < line.size() && line.endsWith(name));
        const qsizetype start = line.size() - name.size();
        FUZZ_CHECK(line.at(start - 1) == QLatin1Char(' '));
        // The nearest blank left of the caret: none lies between it and the caret.
        FUZZ_CHECK(!QStringView(line).mid(start, x - start).contains(QLatin1Char(' ')));
    }
    return 0;
}
