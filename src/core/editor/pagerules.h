// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// Number of page slots of the main window.
constexpr int SlotCount = 12;

/// "Новый_" followed by the slot number (1..12): the caption of a page bound to no file.
QString defaultPageCaption(int slot);

/// Lowers the ASCII capitals A..Z only; every other character, Cyrillic included, stays.
QString lowerAsciiOnly(const QString &text);

/// The caption of a page bound to the file: its bare name with A..Z lowered.
QString pageCaptionFor(const QString &fileName);
