// SPDX-License-Identifier: MIT
#pragma once

#include "gui/commands/pagefiles.h"
#include "gui/platform/prompts.h"

#include <functional>

class PageSlots;

/// Open, Save and Save As of the current page, and the unsaved-text prompt that offers Save.
/// The commands own the open and save dialogs' settings (OpenDialog1 and SaveDialog1 of the
/// main window), which they keep from one use to the next.
class FileCommands
{
public:
    FileCommands(PageSlots &pages, Prompts &prompts);

    /// The open dialog's settings (OpenDialog1) and the save dialog's (SaveDialog1).
    FileDialogRequest &openDialog() { return m_openDialog; }
    FileDialogRequest &saveDialog() { return m_saveDialog; }
    /// Both dialogs start in `folder` from now on.
    void setDialogFolder(const QString &folder);

    /// The box "В Редакторе не сохраненный текст. Сохранить его?".
    PromptAnswer askUnsavedText();
    /// Before the current page's text is replaced: a modified page is offered for saving (Yes
    /// saves, No gives the changes up). True when the page is no longer modified; `gaveUp`, when
    /// given, tells whether that was by No, the text not being on disk.
    bool offerToSaveCurrentPage(bool *gaveUp = nullptr);

    /// mOpenClick.
    void open();
    /// mSaveClick: the one routine that brings a page's text to disk. Callers learn whether it
    /// did from the page's modified mark.
    void save();
    /// mSaveAsClick.
    void saveAs();
    /// An item of "Последние файлы": the file opened in the current page as Open opens the file
    /// the dialog confirms. A file that is open on a page already makes that page current; a
    /// file that has gone is said so and `forget` is called for it.
    void openRecent(const QString &fileName, const std::function<void()> &forget);

    /// The encodings, the other programs' changes and the files last used.
    PageFiles &pageFiles() { return m_disk; }

    /// Open's size test: true when the named file is larger than 65535 bytes.
    static bool isTooLarge(const QString &fileName);
    /// The same test with its box: true, after the box "Размер файла больше 65535 байт.
    /// Невозможно обработать файл.", when the named file is larger than 65535 bytes.
    bool refuseTooLarge(const QString &fileName);

    /// Whether the last Save found its file read-only.
    bool FileReadOnly() const { return m_fileReadOnly; }

    // The dialogs' close handlers.
    /// The user confirms a file in the open dialog: clears the current page's modified mark.
    void OpenDialog1CanClose();
    /// The open dialog closes, confirmed or not: clears the current page's modified mark.
    void OpenDialog1Close();
    /// The user confirms a name in the save dialog: clears the current page's modified mark.
    void SaveDialog1CanClose();

    /// Open's steps once a name is chosen, on page `i`: a page holding the file already becomes
    /// current instead; true when the file's text replaced the page's.
    bool openChosen(int i, const QString &name);

private:
    /// Save's and Save As's branch that asks for a name; Save As also moves the dialog's folder.
    void saveUnderChosenName(bool saveAs);
    void showReadOnlyRefusal();

    PageSlots &m_pages;
    Prompts &m_prompts;
    FileDialogRequest m_openDialog;
    FileDialogRequest m_saveDialog;
    PageFiles m_disk;
    bool m_fileReadOnly = false;
};
