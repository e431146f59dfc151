// SPDX-License-Identifier: MIT
#pragma once

#include "prompts.h"

/// The real prompts: QMessageBox and Qt's file, font and print dialogs.
class QtPrompts : public Prompts
{
public:
    PromptAnswer message(const QString &text,
                         const QString &caption,
                         PromptIcon icon,
                         PromptButtons buttons) override;
    QString openFileName(const FileDialogRequest &request) override;
    QString saveFileName(const FileDialogRequest &request) override;
    bool chooseFont(QFont &font) override;
    bool choosePrinter(QPrinter &printer) override;
    int execDialog(QDialog &dialog) override;
};

/// Loads Qt's Russian translations so that Qt's own buttons and dialogs read "Да", "Нет",
/// "Отмена"; goes on with Qt's English when they are not installed.
bool installQtRussianTranslations();
