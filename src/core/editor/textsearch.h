// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QStringView>

/// The options of a search.
struct SearchOptions
{
    bool caseSensitive = false;
    /// A match must not stand inside a longer name: no letter, digit, _ @ $ or ? right before
    /// or after it, as TASM's names are made.
    bool wholeWord = false;
};

/// Where a search found its text in the text searched.
struct TextMatch
{
    qsizetype start = -1;
    qsizetype length = 0;
    /// Found only after the search went past the end of the range (or, backwards, past its
    /// start) and went on from the other end.
    bool wrapped = false;

    bool found() const { return start >= 0; }
};

/// The range of the text a search looks in: the whole text, or a selection.
struct SearchRange
{
    qsizetype start = 0;
    qsizetype end = -1; ///< -1: to the end of the text
};

/// The first match of `needle` in the range that begins at or after `from`; when there is none,
/// the first one of the range (wrapped). Not found for an empty needle.
TextMatch findForward(QStringView text,
                      QStringView needle,
                      SearchOptions options,
                      qsizetype from,
                      SearchRange range = {});

/// The last match of `needle` in the range that ends at or before `from`; when there is none,
/// the last one of the range (wrapped).
TextMatch findBackward(QStringView text,
                       QStringView needle,
                       SearchOptions options,
                       qsizetype from,
                       SearchRange range = {});

/// Every match in the range, in order and without overlaps: what "replace all" replaces.
QList<TextMatch>
findAll(QStringView text, QStringView needle, SearchOptions options, SearchRange range = {});

/// Whether `text` holds a match of `needle` exactly from `start` for `length` characters: the
/// selection that "replace" replaces.
bool isMatchAt(
    QStringView text, QStringView needle, SearchOptions options, qsizetype start, qsizetype length);
