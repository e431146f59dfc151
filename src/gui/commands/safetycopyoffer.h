// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/sourcetext.h"

#include <QString>

#include <optional>

class Prompts;

/// A source's text as it goes into a page, and where it came from.
struct OpenedSource
{
    /// The text in the encoding its bytes show, and what the file itself holds.
    SourceFile source;
    /// The text is the old one from the copy that an interrupted save left beside the file: the
    /// page holds what the file does not, and is marked modified.
    bool fromSafetyCopy = false;
};

/// Reads a source that is being opened into a page (Open, the command line, a message jump).
/// When an interrupted save left a copy of the file's old text beside it, the box says so and
/// offers that text: Yes takes the copy's text, No the file as it is, Cancel opens nothing
/// (no value). Raises ZelmarError when the text cannot be read, as loadSourceFile does.
std::optional<OpenedSource> readSourceToOpen(Prompts &prompts, const QString &fileName);
