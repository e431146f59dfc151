// SPDX-License-Identifier: MIT
#include "textsearch.h"

#include "core/editor/asmsyntax.h"

#include <algorithm>

namespace {

// Finds a needle in a text forward, backward or everywhere, and tells whether a given stretch is a
// match. The range searches turn their SearchRange into Bounds, give up on an empty needle, then
// let firstFrom or lastBefore walk the candidates, where standsAlone filters them if whole words
// are wanted. The two directional searches start at `from` and, on a miss, try once more over the
// full range, marking that hit as wrapped. Nothing is kept between calls.
struct Bounds
{
    qsizetype start;
    qsizetype end;
};

Bounds boundsOf(QStringView text, SearchRange range)
{
    // A negative end means the end of the text, and one past the text is cut to it: 3 to 20 in ten
    // characters becomes 3 to 10. A start beyond the end gives an empty range.
    const qsizetype end = range.end < 0 ? text.size() : std::min(range.end, text.size());
    return {std::clamp(range.start, qsizetype(0), end), end};
}

Qt::CaseSensitivity sensitivity(SearchOptions options)
{
    return options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

/// Whether the match at `start` stands alone: judged on the whole text, so that a selection's
/// edge does not make half a name a word.
bool standsAlone(QStringView text, qsizetype start, qsizetype length)
{
    const qsizetype end = start + length;
    return (start == 0 || !isAsmNameChar(text[start - 1]))
           && (end >= text.size() || !isAsmNameChar(text[end]));
}

/// The first match at or after `from` that ends by `bounds.end`; -1 for none.
qsizetype firstFrom(
    QStringView text, QStringView needle, SearchOptions options, qsizetype from, Bounds bounds)
{
    const QStringView window = text.left(bounds.end);
    // After a rejected candidate the search moves on by one character, not by the needle's length,
    // so that a match overlapping the rejected one is not skipped.
    for (qsizetype at = window.indexOf(needle, from, sensitivity(options)); at >= 0;
         at = window.indexOf(needle, at + 1, sensitivity(options))) {
        if (!options.wholeWord || standsAlone(text, at, needle.size()))
            return at;
    }
    return -1;
}

/// The last match that begins at or after `bounds.start` and ends by `end`; -1 for none.
qsizetype lastBefore(
    QStringView text, QStringView needle, SearchOptions options, qsizetype end, Bounds bounds)
{
    const QStringView window = text.left(end);
    if (window.size() < needle.size())
        return -1;
    // lastIndexOf counts a negative position from the end, hence the size check above and `at > 0`
    // here: without the latter, a rejected match at 0 would start the walk over from the end.
    for (qsizetype at
         = window.lastIndexOf(needle, window.size() - needle.size(), sensitivity(options));
         at >= bounds.start;
         at = at > 0 ? window.lastIndexOf(needle, at - 1, sensitivity(options)) : -1) {
        if (!options.wholeWord || standsAlone(text, at, needle.size()))
            return at;
    }
    return -1;
}

} // namespace

TextMatch findForward(
    QStringView text, QStringView needle, SearchOptions options, qsizetype from, SearchRange range)
{
    const Bounds bounds = boundsOf(text, range);
    if (needle.isEmpty())
        return {};
    from = std::clamp(from, bounds.start, bounds.end);
    qsizetype at = firstFrom(text, needle, options, from, bounds);
    if (at >= 0)
        return {at, needle.size(), false};
    at = firstFrom(text, needle, options, bounds.start, bounds);
    if (at >= 0 && at < from)
        return {at, needle.size(), true};
    return {};
}

TextMatch findBackward(
    QStringView text, QStringView needle, SearchOptions options, qsizetype from, SearchRange range)
{
    const Bounds bounds = boundsOf(text, range);
    if (needle.isEmpty())
        return {};
    from = std::clamp(from, bounds.start, bounds.end);
    qsizetype at = lastBefore(text, needle, options, from, bounds);
    if (at >= 0)
        return {at, needle.size(), false};
    at = lastBefore(text, needle, options, bounds.end, bounds);
    // A match lying across `from` counts as wrapped: "abc" in "abcab" from 2 does not fit before
    // 2, then is found at 0, as 0 + 3 > 2.
    if (at >= 0 && at + needle.size() > from)
        return {at, needle.size(), true};
    return {};
}

QList<TextMatch>
findAll(QStringView text, QStringView needle, SearchOptions options, SearchRange range)
{
    QList<TextMatch> matches;
    const Bounds bounds = boundsOf(text, range);
    if (needle.isEmpty())
        return matches;
    // Going on from the end of each match keeps them apart: "aa" in "aaaa" gives 0 and 2, not 1.
    for (qsizetype at = firstFrom(text, needle, options, bounds.start, bounds); at >= 0;
         at = firstFrom(text, needle, options, at + needle.size(), bounds))
        matches.append({at, needle.size(), false});
    return matches;
}

bool isMatchAt(
    QStringView text, QStringView needle, SearchOptions options, qsizetype start, qsizetype length)
{
    if (needle.isEmpty() || length != needle.size() || start < 0 || start + length > text.size())
        return false;
    if (text.mid(start, length).compare(needle, sensitivity(options)) != 0)
        return false;
    return !options.wholeWord || standsAlone(text, start, length);
}
