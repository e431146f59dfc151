// SPDX-License-Identifier: MIT
// Open, Save and Save As of the current page, and the two file tests they make.
#include "gui/app/mainform.h"

#include "core/editor/sourcetext.h"
#include "core/platform/paths.h"
#include "core/platform/safefile.h"
#include "gui/pages/memotext.h"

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

void TMainForm::OpenDialog1CanClose()
{
    setModified(activeIndex(), false);
}

void TMainForm::OpenDialog1Close()
{
    setModified(activeIndex(), false);
}

void TMainForm::SaveDialog1CanClose()
{
    setModified(activeIndex(), false);
}

void TMainForm::mOpenClick()
{
    const int i = activeIndex();
    if (!offerToSaveActivePage())
        return;

    OpenDialog1.fileName.clear();
    const QString chosen = m_prompts.openFileName(OpenDialog1);
    if (chosen.isEmpty()) {
        OpenDialog1Close();
        return;
    }
    OpenDialog1CanClose();
    OpenDialog1Close();
    const QString name = confirmedName(chosen);
    OpenDialog1.fileName = name;
    followConfirmedFile(name);

    if (fileTooLarge(name)) {
        m_prompts.message(
            QStringLiteral("Размер файла больше 65535 байт. Невозможно обработать файл."),
            QStringLiteral("Внимание"),
            PromptIcon::Warning,
            PromptButtons::Ok);
        return;
    }

    // Read before the page is bound: a file that cannot be read (a folder, no permission)
    // leaves the page exactly as it was.
    const bool exists = QFileInfo::exists(name);
    const QString text = exists ? readSourceFile(name) : QString();

    FileNames[i] = name;
    OpenDialog1.initialDir = folderPart(name);
    // A name that names no file binds the page without loading anything: a later Save writes
    // the page's text there.
    if (!exists)
        return;

    setMemoText(Memos[i], text);
    setPageCaption(i, pageCaptionFor(name));
    setModified(i, false);
    ParamFileLoaded = false;
}

void TMainForm::mSaveClick()
{
    const int i = activeIndex();
    if (!isModified(i))
        return;
    if (FileNames[i].isEmpty()) {
        saveUnderChosenName(false);
        return;
    }

    const QString name = FileNames[i];
    SaveDialog1.fileName = name;
    FileReadOnly = isReadOnlyFile(name);
    if (FileReadOnly) {
        showReadOnlyRefusal();
        SaveDialog1.fileName.clear();
        setModified(i, true);
        return;
    }
    // A failed write raises here: the page keeps its modified mark and its binding.
    writeSourceFile(name, memoText(Memos[i]));
    setPageCaption(i, pageCaptionFor(name));
    setModified(i, false);
    SaveDialog1.initialDir = folderPart(name);
}

void TMainForm::mSaveAsClick()
{
    saveUnderChosenName(true);
}

void TMainForm::saveUnderChosenName(bool saveAs)
{
    const int i = activeIndex();
    const QString chosen = m_prompts.saveFileName(SaveDialog1);
    if (chosen.isEmpty())
        return;
    // The name is bound, tested, written and shown exactly as confirmed: the dialog has already
    // added the default extension to a name typed without one, and asked before replacing a file.
    const QString name = confirmedName(chosen);
    followConfirmedFile(name);
    SaveDialog1.fileName = name;
    SaveDialog1CanClose();

    const QString previous = FileNames[i];
    FileNames[i] = name;
    FileReadOnly = isReadOnlyFile(name);
    if (FileReadOnly) {
        showReadOnlyRefusal();
        FileNames[i].clear();
        SaveDialog1.fileName.clear();
        setModified(i, true);
        return;
    }
    try {
        writeSourceFile(name, memoText(Memos[i]));
    } catch (...) {
        // The text is not on disk under the new name: the page keeps the binding and caption
        // it had, and is marked modified so that nothing is given up unasked.
        FileNames[i] = previous;
        setModified(i, true);
        throw;
    }
    setPageCaption(i, pageCaptionFor(name));
    if (saveAs)
        SaveDialog1.initialDir = folderPart(name);
}

void TMainForm::showReadOnlyRefusal()
{
    m_prompts.message(QStringLiteral("Ошибка при сохранении. Файл только для чтения."),
                      QStringLiteral("Внимание"),
                      PromptIcon::Warning,
                      PromptButtons::Ok);
}
