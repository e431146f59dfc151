// SPDX-License-Identifier: MIT
#include "safetycopyoffer.h"

#include "core/editor/sourcetext.h"
#include "core/platform/safefile.h"
#include "core/platform/zelmarerror.h"
#include "gui/platform/prompts.h"

#include <QDir>
#include <QFileInfo>

// Chooses between a source and the safety copy lying beside it, and asks the user only when there
// is such a copy. The text and the stamp in the result can come from different files: the copy's
// text goes with a stamp of the file itself, as the page is to be saved over that file.
std::optional<OpenedSource> readSourceToOpen(Prompts &prompts, const QString &fileName)
{
    const QString copy = leftoverSafetyCopy(fileName);
    if (copy.isEmpty())
        return OpenedSource{loadSourceFile(fileName), false};
    const PromptAnswer answer = prompts.message(
        QStringLiteral("Сохранение файла \"%1\" было прервано, и рядом с ним осталась копия его "
                       "прежнего текста: \"%2\". Файл может содержать смесь нового и прежнего "
                       "текста.\n\nОткрыть прежний текст из копии? «Да» — открыть текст копии (при "
                       "сохранении он будет записан в файл), «Нет» — открыть файл как есть, "
                       "«Отмена» — не открывать. Копия будет удалена после следующего сохранения "
                       "файла.")
            .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()),
                 QDir::toNativeSeparators(copy)),
        QStringLiteral("Внимание"),
        PromptIcon::Warning,
        PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Yes) {
        // The copy's text, but the file's own bytes as what the page last saw of the file, so
        // that saving it is no write over another program's change.
        SourceFile old = loadSourceFile(copy);
        // The file may be unreadable while its copy is not. The old text then still opens, with an
        // empty stamp in place of the file's, instead of the error ending the whole command.
        try {
            old.stamp = stampOf(fileName, readSourceBytes(fileName));
        } catch (const ZelmarError &) {
            old.stamp = DiskStamp();
        }
        return OpenedSource{old, true};
    }
    if (answer == PromptAnswer::No)
        return OpenedSource{loadSourceFile(fileName), false};
    return std::nullopt;
}
