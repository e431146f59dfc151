// SPDX-License-Identifier: MIT
#include "pagefiles.h"

#include "core/editor/sourcetext.h"
#include "core/platform/paths.h"
#include "core/platform/zelmarerror.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextCursor>

// Guards the way from a page to its file by comparing the page's text with its encoding, and the
// file with the stamp noted when the page last read or wrote it. The questions come apart from the
// writing: write() asks nothing and replaces the file, so a caller wanting them asks first. The
// free functions at the end find the page that already holds a file.
PageFiles::PageFiles(PageSlots &pages, Prompts &prompts)
    : m_pages(pages)
    , m_prompts(prompts)
{}

bool PageFiles::offerEncodableFormat(int index)
{
    const QString text = memoText(m_pages.Memos()[index]);
    const SourceEncoding encoding = m_pages.format(index).encoding;
    const Unencodable bad = findUnencodable(text, encoding);
    if (!bad.found())
        return true;
    // UTF-8 holds every character but a surrogate without its partner; where it cannot help,
    // there is nothing to offer.
    if (encoding == SourceEncoding::Utf8 || findUnencodable(text, SourceEncoding::Utf8).found())
        throw ZelmarError(unencodableMessage(bad, encoding));
    const QString name = encodingName(encoding);
    const PromptAnswer answer = m_prompts.message(
        QStringLiteral("Символ %1 в строке %2 нельзя записать в кодировке %3. Сохранить файл в "
                       "кодировке UTF-8?\n\n«Нет» — оставить %3 и исправить текст.")
            .arg(bad.shown)
            .arg(bad.line)
            .arg(name),
        QStringLiteral("Внимание"),
        PromptIcon::Warning,
        PromptButtons::YesNo);
    if (answer == PromptAnswer::Yes) {
        m_pages.setFormat(index, SourceFormat{SourceEncoding::Utf8, false});
        return true;
    }
    // The character is shown selected, for the user to change.
    QPlainTextEdit *memo = m_pages.Memos()[index];
    QTextCursor cursor(memo->document());
    // The first call sets the anchor before the character and the second moves only the position,
    // which selects bad.length places from bad.index on.
    cursor.setPosition(int(bad.index));
    cursor.setPosition(int(bad.index + bad.length), QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
    return false;
}

bool PageFiles::changedOnDisk(int index) const
{
    const QString &file = m_pages.FileNames()[index];
    const DiskStamp &stamp = m_pages.diskStamp(index);
    // A stamp taken from some other file says nothing about this one, so it counts as unchanged
    // and raises no question.
    return stamp.isFor(file) && changedSince(stamp);
}

bool PageFiles::confirmReplace(int index)
{
    if (!changedOnDisk(index))
        return true;
    const QString file = QFileInfo(m_pages.FileNames()[index]).absoluteFilePath();
    return m_prompts.message(
               QStringLiteral("Файл %1 изменён другой программой. Перезаписать?").arg(file),
               QStringLiteral("Внимание"),
               PromptIcon::Warning,
               PromptButtons::YesNo)
           == PromptAnswer::Yes;
}

void PageFiles::write(int index, const QString &fileName)
{
    // The stamp of what was just written replaces the old one, so that the page's own save is not
    // taken for another program's change later. When the write raises an error, the old stamp
    // stays.
    const DiskStamp stamp
        = writeSourceFile(fileName, memoText(m_pages.Memos()[index]), m_pages.format(index));
    m_pages.setDiskStamp(index, stamp);
}

void PageFiles::noteUsed(const QString &fileName) const
{
    if (m_used)
        m_used(fileName);
}

namespace {

int findPage(const PageSlots &pages, const QString &file, bool unboundToo)
{
    const auto holds = [&](int i) {
        if (!pages.isShown(i))
            return false;
        const QString &bound = pages.FileNames()[i];
        // A bound page is judged by its binding alone. Its stamp is looked at only when it has
        // none.
        if (!bound.isEmpty())
            return isSameFile(bound, file);
        const DiskStamp &stamp = pages.diskStamp(i);
        return unboundToo && stamp.isKnown() && isSameFile(stamp.file, file);
    };
    // With slots 0 and 2 both bound to the file and 2 current, the answer is 2, so the user is not
    // taken to another page needlessly.
    if (holds(pages.current()))
        return pages.current();
    for (int i = 0; i < SlotCount; ++i) {
        if (holds(i))
            return i;
    }
    return -1;
}

} // namespace

int pageBoundTo(const PageSlots &pages, const QString &file)
{
    return findPage(pages, file, false);
}

int pageShowing(const PageSlots &pages, const QString &file)
{
    return findPage(pages, file, true);
}
