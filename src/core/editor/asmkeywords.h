// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/asmsyntax.h"

#include <QStringView>

/// What a word does to the words around it, besides its class.
enum KeywordRole : unsigned {
    NoRole = 0,
    /// The word after it stands where an instruction does ("rep movsb").
    Prefix = 1u << 0,
    /// The word before it is a name the line defines ("msg db", "count equ").
    NamesTheWordBefore = 1u << 1,
    /// A definition that names its subject before it in MASM mode and after it in Ideal mode
    /// ("main proc", "proc main"); either order is taken in either mode.
    NamesItsSubject = 1u << 2,
    /// A directive of MASM mode alone, and only as the statement's first word (".model").
    MasmModeOnly = 1u << 3,
    SwitchesToIdeal = 1u << 4,
    SwitchesToMasm = 1u << 5,
    /// COMMENT: a block of comment up to the line that holds its delimiter again.
    OpensCommentBlock = 1u << 6,
};

/// What the keyword table says of a word: a bit per class (1 << SyntaxClass) and its roles.
/// A word may have more than one class ("and" is an instruction and an operator; "stack" a
/// directive and a segment attribute); where it stands decides which one it gets.
struct KeywordInfo
{
    unsigned classes = 0;
    unsigned roles = NoRole;

    bool has(SyntaxClass kind) const { return classes & (1u << unsigned(kind)); }
    bool is(KeywordRole role) const { return roles & role; }
};

/// The table's entry for `word`, any case; nothing for a word the table does not hold.
KeywordInfo asmKeyword(QStringView word);
