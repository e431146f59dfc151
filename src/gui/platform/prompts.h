// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

class QDialog;
class QPrinter;

/// The icon of a message box.
enum class PromptIcon { Warning, Error, Information };

/// The buttons of a message box.
enum class PromptButtons { Ok, YesNo, YesNoCancel };

/// What the user answered.
enum class PromptAnswer { Ok, Yes, No, Cancel };

/// A file dialog as the program sets it up. The filter is one text of descriptions and their
/// patterns, all separated by "|": "Описание|*.asm|Все файлы|*.*", where "*.*" is every file.
struct FileDialogRequest
{
    QString filter;
    QString defaultExt; ///< without the dot; added to a name typed without an extension
    QString initialDir; ///< the folder the dialog starts in
    QString fileName;   ///< the name it proposes; empty for none
    bool overwritePrompt = false;
};

/// Every message box and common dialog of the program goes through this interface. The real
/// implementation shows Qt's boxes and dialogs; tests install a scripted stand-in.
class Prompts
{
public:
    virtual ~Prompts() = default;

    /// A message box with no owner window, modal for the whole application.
    virtual PromptAnswer
    message(const QString &text, const QString &caption, PromptIcon icon, PromptButtons buttons)
        = 0;

    /// The open dialog; returns the confirmed name, or an empty string when cancelled.
    virtual QString openFileName(const FileDialogRequest &request) = 0;
    /// The save dialog; returns the confirmed name, or an empty string when cancelled.
    virtual QString saveFileName(const FileDialogRequest &request) = 0;
    /// The font dialog; returns true and sets `font` when a font was confirmed.
    virtual bool chooseFont(QFont &font) = 0;
    /// The print dialog on `printer`; returns true when printing was confirmed.
    virtual bool choosePrinter(QPrinter &printer) = 0;
    /// Shows one of the program's own dialogs modally and returns its result code.
    virtual int execDialog(QDialog &dialog) = 0;
};

/// Turns a filter of the program's kind ("Text|*.asm|All|*.*") into Qt's ("Text (*.asm);;All (*)").
QString qtFileFilter(const QString &formFilter);
