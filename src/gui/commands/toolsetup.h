// SPDX-License-Identifier: MIT
#pragma once

#include "core/settings/processvalues.h"

#include <QString>

class CommandGuard;
class TfrmOptions;

/// The first start's set-up: with no assembler and no linker path set, TASM, TLINK and TD are
/// looked for where courses put them, and what was found is offered in one box. Accepting fills
/// the paths as the options dialog does when it closes; declining is remembered in the settings
/// file so that the box does not come again. Nothing is written before the user answers.
class ToolSetup
{
public:
    ToolSetup(const CommandGuard &guard, const ProcessValues &values);

    /// The options dialog, once it exists; until then nothing is offered. Not owned.
    void setOptions(TfrmOptions *options) { m_options = options; }

    /// Looks in the course folders under `home` and the system's; asks only when something was
    /// found.
    void offerCourseTools(const QString &home);

private:
    const CommandGuard &m_guard;
    ProcessValues m_values;
    TfrmOptions *m_options = nullptr;
};
