// SPDX-License-Identifier: MIT
#include "toolsetup.h"

#include "core/settings/inifile.h"
#include "core/settings/toolsearch.h"
#include "gui/dialogs/options.h"
#include "gui/platform/commandguard.h"
#include "gui/platform/prompts.h"

#include <QDir>

namespace {

// Looks for the course tools, asks one yes/no question about them and passes an accepted set to
// the options dialog, which fills its fields and takes the paths over. A refusal goes into the
// settings file, which is read again before any later search. The helper here words one line of
// the question.
QString foundText(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("не найден") : QDir::toNativeSeparators(path);
}

} // namespace

ToolSetup::ToolSetup(const CommandGuard &guard, const ProcessValues &values)
    : m_guard(guard)
    , m_values(values)
{}

void ToolSetup::offerCourseTools(const QString &home)
{
    // One path set is enough to stay silent: a user who already has an assembler or a linker
    // chosen is not asked.
    if (!m_options || !m_values.tasmPath.isEmpty() || !m_values.tlinkPath.isEmpty())
        return;
    if (!readFindTools(TIniFile(m_values.iniFileName)))
        return;
    const ToolPaths found = findCourseTools(courseToolFolders(home));
    // A debugger found alone does not bring up the box.
    if (found.assembler.isEmpty() && found.linker.isEmpty())
        return;
    const QString text
        = QStringLiteral("На компьютере найдены программы для Zelmar:\n\n"
                         "Транслятор: %1\nКомпоновщик: %2\nОтладчик: %3\n\n"
                         "Использовать их? Пути можно изменить в «Настройки → Главные» "
                         "(Ctrl+T).")
              .arg(foundText(found.assembler), foundText(found.linker), foundText(found.debugger));
    const PromptAnswer answer = m_guard.prompts().message(
        text, m_guard.title(), PromptIcon::Information, PromptButtons::YesNo);
    if (answer == PromptAnswer::Yes) {
        // What was not found keeps what the dialog held (a debugger set by hand, say).
        ToolPaths taken = m_options->toolPaths();
        for (auto field : {&ToolPaths::assembler, &ToolPaths::linker, &ToolPaths::debugger}) {
            if (!(found.*field).isEmpty())
                taken.*field = found.*field;
        }
        m_options->takeToolPaths(taken);
        return;
    }
    // With a read-only folder the refusal is not stored, so a later start may ask again.
    if (m_values.workDirReadOnly)
        return;
    TIniFile ini(m_values.iniFileName);
    writeFindToolsDeclined(ini);
}
