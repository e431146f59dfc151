// SPDX-License-Identifier: MIT
#include "syntaxcolours.h"

#include <QPalette>

const QList<SyntaxColour> &syntaxColours()
{
    // Each colour keeps a contrast of at least 4.5 to 1 with the page and with the caret's line,
    // in the light column on white and in the dark one on a near-black page.
    static const QList<SyntaxColour> colours = {
        {SyntaxClass::Instruction, QColor(0x00, 0x00, 0xb4), QColor(0x82, 0xaa, 0xff)},
        {SyntaxClass::Register, QColor(0x7a, 0x3e, 0x00), QColor(0xf0, 0xb0, 0x70)},
        {SyntaxClass::Directive, QColor(0x86, 0x00, 0x86), QColor(0xe0, 0x90, 0xf0)},
        {SyntaxClass::Operator, QColor(0x00, 0x5c, 0x7a), QColor(0x70, 0xd0, 0xe0)},
        {SyntaxClass::Number, QColor(0xa0, 0x00, 0x00), QColor(0xf4, 0x8c, 0x8c)},
        {SyntaxClass::String, QColor(0x00, 0x6a, 0x00), QColor(0x94, 0xe0, 0x8c)},
        {SyntaxClass::Comment,
         QColor(0x62, 0x62, 0x62),
         QColor(0xa8, 0xa8, 0xa8),
         SyntaxColour::Italic},
        {SyntaxClass::Label,
         QColor(0x1c, 0x3a, 0x5e),
         QColor(0xff, 0xd8, 0x66),
         SyntaxColour::Bold},
    };
    return colours;
}

QColor syntaxColour(SyntaxClass kind, bool dark)
{
    for (const SyntaxColour &row : syntaxColours()) {
        if (row.kind == kind)
            return dark ? row.dark : row.light;
    }
    return {};
}

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() < 128;
}

namespace {

/// The page's colour moved `share` of the way towards the selection's.
QColor towardsHighlight(const QPalette &palette, double share)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor towards = palette.color(QPalette::Highlight);
    auto mix = [&](int from, int to) { return int(from + (to - from) * share + 0.5); };
    return QColor(mix(base.red(), towards.red()),
                  mix(base.green(), towards.green()),
                  mix(base.blue(), towards.blue()));
}

} // namespace

/// How far the caret's line goes towards the selection's colour: further on a dark page, where
/// the same step shows less.
double lineShare(const QPalette &palette)
{
    return isDarkPalette(palette) ? 0.22 : 0.12;
}

QColor currentLineBackground(const QPalette &palette)
{
    return towardsHighlight(palette, lineShare(palette));
}

QColor searchScopeBackground(const QPalette &palette)
{
    return towardsHighlight(palette, 2 * lineShare(palette));
}
