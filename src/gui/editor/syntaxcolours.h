// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/asmsyntax.h"

#include <QColor>
#include <QList>

class QPalette;

/// How one class of a source's stretches is shown: its colour on a light page and on a dark
/// one, and its style.
struct SyntaxColour
{
    enum Style { Regular, Italic, Bold };
    SyntaxClass kind;
    QColor light;
    QColor dark;
    Style style = Regular;
};

/// The colours of every class but plain text, which keeps the page's own: one row per class.
const QList<SyntaxColour> &syntaxColours();

/// The colour of `kind` on a light or a dark page; invalid for plain text.
QColor syntaxColour(SyntaxClass kind, bool dark);

/// Whether a palette's page (its base colour) is dark.
bool isDarkPalette(const QPalette &palette);

/// The background of the caret's line: the page's colour drawn a little towards the selection's
/// (a little more on a dark page), so that it shows on a light page and on a dark one and every
/// colour stays readable on it.
QColor currentLineBackground(const QPalette &palette);

/// The background of the selection that find and replace work in while the find bar is open:
/// the same shade as the caret's line, twice as strong.
QColor searchScopeBackground(const QPalette &palette);
