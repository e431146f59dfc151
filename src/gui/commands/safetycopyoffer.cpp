// SPDX-License-Identifier: MIT
#include "safetycopyoffer.h"

#include "core/editor/sourcetext.h"
#include "core/platform/safefile.h"
#include "gui/platform/prompts.h"

#include <QDir>
#include <QFileInfo>

std::optional<OpenedSource> readSourceToOpen(Prompts &prompts, const QString &fileName)
{
    const QString copy = leftoverSafetyCopy(fileName);
    if (copy.isEmpty())
        return OpenedSource{readSourceFile(fileName), false};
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
    if (answer == PromptAnswer::Yes)
        return OpenedSource{readSourceFile(copy), true};
    if (answer == PromptAnswer::No)
        return OpenedSource{readSourceFile(fileName), false};
    return std::nullopt;
}
