// SPDX-License-Identifier: MIT
// Open, Save and Save As of the current page, and the two file tests they make.
#include "filecommands.h"

#include "core/editor/sourcetext.h"
#include "core/platform/paths.h"
#include "core/platform/safefile.h"
#include "gui/commands/safetycopyoffer.h"
#include "gui/pages/pageslots.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

/// Files larger than this are not opened.
constexpr qint64 MaxSourceFileSize = 65535;

/// The size test: true when the named file is larger than 65535 bytes. A name that names no
/// file is not too large.
bool fileTooLarge(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() && info.size() > MaxSourceFileSize;
}

/// A name confirmed in a file dialog, made absolute against the current directory, so that it
/// keeps naming the same file after the directory has moved.
QString confirmedName(const QString &fileName)
{
    return QDir::isRelativePath(fileName) ? QDir::current().absoluteFilePath(fileName) : fileName;
}

} // namespace

FileCommands::FileCommands(PageSlots &pages, Prompts &prompts)
    : m_pages(pages)
    , m_prompts(prompts)
    , m_disk(pages, prompts)
{
    m_openDialog.filter = QStringLiteral("Исходники на ассемблере|*.asm|Все файлы|*.*");
    m_openDialog.defaultExt = QStringLiteral("asm");
    m_saveDialog.filter = QStringLiteral("Исходник на ассемблере|*.asm|Все файлы|*.*");
    m_saveDialog.defaultExt = QStringLiteral("asm");
    m_saveDialog.overwritePrompt = true;
}

void FileCommands::setDialogFolder(const QString &folder)
{
    m_openDialog.initialDir = folder;
    m_saveDialog.initialDir = folder;
}

PromptAnswer FileCommands::askUnsavedText()
{
    return m_prompts.message(QStringLiteral("В Редакторе не сохраненный текст. Сохранить его?"),
                             QStringLiteral("Внимание"),
                             PromptIcon::Warning,
                             PromptButtons::YesNoCancel);
}

bool FileCommands::offerToSaveCurrentPage(bool *gaveUp)
{
    const int i = m_pages.current();
    if (gaveUp)
        *gaveUp = false;
    if (m_pages.isModified(i)) {
        const PromptAnswer answer = askUnsavedText();
        if (answer == PromptAnswer::Yes) {
            save();
        } else if (answer == PromptAnswer::No) {
            m_pages.setModified(i, false);
            if (gaveUp)
                *gaveUp = true;
        }
    }
    return !m_pages.isModified(i);
}

void FileCommands::OpenDialog1CanClose()
{
    m_pages.setModified(m_pages.current(), false);
}

void FileCommands::OpenDialog1Close()
{
    m_pages.setModified(m_pages.current(), false);
}

void FileCommands::SaveDialog1CanClose()
{
    m_pages.setModified(m_pages.current(), false);
}

namespace {

/// Marks a page modified again when it goes, unless dismissed: text given up with "Нет" stays
/// in the page until a file replaces it, and until then closing the page or the program must
/// still ask about it.
class ModifiedMarkKeeper
{
public:
    ModifiedMarkKeeper(PageSlots &pages, int index, bool keep)
        : m_pages(pages)
        , m_index(index)
        , m_keep(keep)
    {}
    ~ModifiedMarkKeeper()
    {
        if (m_keep)
            m_pages.setModified(m_index, true);
    }
    ModifiedMarkKeeper(const ModifiedMarkKeeper &) = delete;
    ModifiedMarkKeeper &operator=(const ModifiedMarkKeeper &) = delete;

    void dismiss() { m_keep = false; }

private:
    PageSlots &m_pages;
    int m_index;
    bool m_keep;
};

} // namespace

void FileCommands::open()
{
    const int i = m_pages.current();
    bool gaveUp = false;
    if (!offerToSaveCurrentPage(&gaveUp))
        return;
    // A cancelled dialog, a file too large or unreadable, a name that names no file: the text
    // stays, and so does its mark.
    ModifiedMarkKeeper mark(m_pages, i, gaveUp);

    m_openDialog.fileName.clear();
    const QString chosen = m_prompts.openFileName(m_openDialog);
    if (chosen.isEmpty()) {
        OpenDialog1Close();
        return;
    }
    OpenDialog1CanClose();
    OpenDialog1Close();
    const QString name = confirmedName(chosen);
    m_openDialog.fileName = name;
    followConfirmedFile(name);
    if (openChosen(i, name))
        mark.dismiss();
}

void FileCommands::openRecent(const QString &fileName, const std::function<void()> &forget)
{
    if (!QFileInfo::exists(fileName)) {
        m_prompts.message(QStringLiteral("Файл %1 не найден.").arg(fileName),
                          QStringLiteral("Внимание"),
                          PromptIcon::Warning,
                          PromptButtons::Ok);
        if (forget)
            forget();
        return;
    }
    // Nothing of the current page is at stake when the file is open on another one.
    const int open = pageBoundTo(m_pages, fileName);
    if (open >= 0 && open != m_pages.current()) {
        m_pages.setCurrent(open);
        m_pages.Memos()[open]->setFocus();
        return;
    }
    const int i = m_pages.current();
    bool gaveUp = false;
    if (!offerToSaveCurrentPage(&gaveUp))
        return;
    ModifiedMarkKeeper mark(m_pages, i, gaveUp);
    m_openDialog.fileName = fileName;
    followConfirmedFile(fileName);
    if (openChosen(i, fileName))
        mark.dismiss();
}

bool FileCommands::openChosen(int i, const QString &name)
{
    // A file that is open on another page is not opened a second time, where saving one page
    // would silently undo the other's changes: that page becomes current.
    const int open = pageBoundTo(m_pages, name);
    if (open >= 0 && open != i) {
        m_pages.setCurrent(open);
        m_pages.Memos()[open]->setFocus();
        return false;
    }

    if (refuseTooLarge(name))
        return false;

    // Read before the page is bound: a file that cannot be read (a folder, no permission), or
    // one whose opening the user cancels, leaves the page exactly as it was.
    const bool exists = QFileInfo::exists(name);
    std::optional<OpenedSource> opened;
    if (exists) {
        opened = readSourceToOpen(m_prompts, name);
        if (!opened)
            return false;
    }

    m_pages.bind(i, name);
    m_openDialog.initialDir = folderPart(name);
    // A name that names no file binds the page without loading anything: a later Save writes
    // the page's text there, unless another program has made the file in the meantime.
    if (!exists) {
        m_pages.setDiskStamp(i, stampOfMissing(name));
        return false;
    }

    m_pages.load(i, opened->source);
    m_pages.setModified(i, opened->fromSafetyCopy);
    m_pages.setCaption(i, pageCaptionFor(name));
    m_pages.setParamFileLoaded(false);
    m_disk.noteUsed(name);
    return true;
}

bool FileCommands::isTooLarge(const QString &fileName)
{
    return fileTooLarge(fileName);
}

bool FileCommands::refuseTooLarge(const QString &fileName)
{
    if (!fileTooLarge(fileName))
        return false;
    m_prompts.message(QStringLiteral("Размер файла больше 65535 байт. Невозможно обработать файл."),
                      QStringLiteral("Внимание"),
                      PromptIcon::Warning,
                      PromptButtons::Ok);
    return true;
}

void FileCommands::save()
{
    const int i = m_pages.current();
    if (!m_pages.isModified(i))
        return;
    if (m_pages.FileNames()[i].isEmpty()) {
        saveUnderChosenName(false);
        return;
    }

    const QString name = m_pages.FileNames()[i];
    m_saveDialog.fileName = name;
    m_fileReadOnly = isReadOnlyFile(name);
    if (m_fileReadOnly) {
        showReadOnlyRefusal();
        m_saveDialog.fileName.clear();
        m_pages.setModified(i, true);
        return;
    }
    // A text its encoding cannot hold, or a file that another program has changed and the user
    // keeps: nothing is written, and the page stays modified.
    if (!m_disk.offerEncodableFormat(i) || !m_disk.confirmReplace(i))
        return;
    // A failed write raises here: the page keeps its modified mark and its binding.
    m_disk.write(i, name);
    m_pages.setCaption(i, pageCaptionFor(name));
    m_pages.setModified(i, false);
    m_saveDialog.initialDir = folderPart(name);
    m_disk.noteUsed(name);
}

void FileCommands::saveAs()
{
    saveUnderChosenName(true);
}

void FileCommands::saveUnderChosenName(bool saveAs)
{
    const int i = m_pages.current();
    // A text its encoding cannot hold is settled before a name is asked for.
    if (!m_disk.offerEncodableFormat(i))
        return;
    const QString chosen = m_prompts.saveFileName(m_saveDialog);
    if (chosen.isEmpty())
        return;
    // The name is bound, tested, written and shown exactly as confirmed: the dialog has already
    // added the default extension to a name typed without one, and asked before replacing a file.
    // A name with two dots ("prog.old.asm") keeps both: only the dialog adds an extension.
    const QString name = confirmedName(chosen);
    followConfirmedFile(name);
    m_saveDialog.fileName = name;
    SaveDialog1CanClose();

    const QString previous = m_pages.FileNames()[i];
    m_pages.bind(i, name);
    m_fileReadOnly = isReadOnlyFile(name);
    if (m_fileReadOnly) {
        showReadOnlyRefusal();
        m_pages.bind(i, QString());
        m_saveDialog.fileName.clear();
        m_pages.setModified(i, true);
        return;
    }
    try {
        m_disk.write(i, name);
    } catch (...) {
        // The text is not on disk under the new name: the page keeps the binding and caption
        // it had, and is marked modified so that nothing is given up unasked.
        m_pages.bind(i, previous);
        m_pages.setModified(i, true);
        throw;
    }
    m_pages.setCaption(i, pageCaptionFor(name));
    if (saveAs)
        m_saveDialog.initialDir = folderPart(name);
    m_disk.noteUsed(name);
}

void FileCommands::showReadOnlyRefusal()
{
    m_prompts.message(QStringLiteral("Ошибка при сохранении. Файл только для чтения."),
                      QStringLiteral("Внимание"),
                      PromptIcon::Warning,
                      PromptButtons::Ok);
}
