// SPDX-License-Identifier: MIT
#include "pageslots.h"

#include "gui/pages/memoedit.h"
#include "gui/pages/memotext.h"

#include <QPlainTextEdit>
#include <QTabWidget>

// Keeps a fixed row of editor pages in a tab widget, where opening and closing a page shows and
// hides a tab built once here. A slot's index is also its tab index, so the tab widget must come
// in empty and its tabs must keep their order. Visibility, captions and modified flags live in the
// widgets themselves; file names, jump records, formats and disk stamps live in arrays under the
// same index. Most changes are refused for a hidden slot, so a slot has to be shown before it is
// loaded or bound.
PageSlots::PageSlots(QTabWidget *pageControl, QObject *parent)
    : QObject(parent)
    , m_pageControl(pageControl)
{
    for (int k = 1; k <= SlotCount; ++k) {
        auto *sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("tsEdit_%1").arg(k));
        auto *memo = new MemoEdit(sheet);
        memo->setObjectName(QStringLiteral("Memo%1").arg(k));
        memo->setAccessibleName(QStringLiteral("Текст страницы %1").arg(k));
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setTabChangesFocus(false);
        memo->setContextMenuPolicy(Qt::CustomContextMenu);
        m_pageControl->addTab(sheet, defaultPageCaption(k));
        m_sheets[k - 1] = sheet;
        m_memos[k - 1] = memo;
        setShown(k - 1, k == 1);
    }
    m_pageControl->setCurrentIndex(0);
    // Connected only after the tabs are built, because adding the first tab and selecting it would
    // otherwise already run currentChanged.
    connect(m_pageControl, &QTabWidget::currentChanged, this, &PageSlots::currentChanged);
}

int PageSlots::current() const
{
    return m_pageControl->currentIndex();
}

QPlainTextEdit *PageSlots::currentMemo() const
{
    return m_memos[current()];
}

bool PageSlots::isShown(int index) const
{
    return m_pageControl->isTabVisible(index);
}

bool PageSlots::isModified(int index) const
{
    return m_memos[index]->document()->isModified();
}

QString PageSlots::caption(int index) const
{
    // Undoes the doubling done by setCaption: "R&D.asm" is held in the tab as "R&&D.asm" and comes
    // back with one "&".
    return QString(m_pageControl->tabText(index)).replace(QLatin1String("&&"), QLatin1String("&"));
}

void PageSlots::setCurrent(int index)
{
    if (!isShown(index))
        return;
    // The old value is put back rather than false, since currentChanged can call setCurrent again
    // while an outer call is still running.
    const bool wasChanging = m_programChangesPage;
    m_programChangesPage = true;
    m_pageControl->setCurrentIndex(index);
    m_programChangesPage = wasChanging;
}

void PageSlots::setModified(int index, bool modified)
{
    if (isShown(index))
        m_memos[index]->document()->setModified(modified);
}

void PageSlots::setCaption(int index, const QString &caption)
{
    // A tab reads "&" as the mark of a keyboard mnemonic; a file name's "&" is shown as it is.
    if (isShown(index))
        m_pageControl->setTabText(index,
                                  QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
}

void PageSlots::bind(int index, const QString &fileName)
{
    if (!isShown(index))
        return;
    // Compared before the name is overwritten; binding to the same file again keeps the slot's
    // jump record and emits nothing.
    const bool changed = m_fileNames[index] != fileName;
    m_fileNames[index] = fileName;
    if (m_jumpOrigins[index].file != fileName)
        m_jumpOrigins[index] = JumpOrigin();
    // A page bound to another file than the one its run was for owns its jumps' pages no more.
    for (JumpOrigin &origin : m_jumpOrigins) {
        if (origin.owner == index && origin.ownerFile != fileName)
            origin.owner = -1;
    }
    if (changed)
        emit contentsReplaced(index);
}

void PageSlots::setOpenedByJump(int index, int owner, const QString &ownerFile)
{
    // The record copies the slot's present file name, so bind must come first.
    if (!isShown(index) || m_fileNames[index].isEmpty())
        return;
    // An owner out of range, equal to the slot itself or without a file is stored as -1; the slot
    // still counts as opened by a jump, but buildPage then returns the slot itself.
    const bool owned = owner >= 0 && owner < SlotCount && owner != index && !ownerFile.isEmpty();
    m_jumpOrigins[index]
        = JumpOrigin{m_fileNames[index], owned ? owner : -1, owned ? ownerFile : QString()};
}

bool PageSlots::isOpenedByJump(int index) const
{
    const JumpOrigin &origin = m_jumpOrigins[index];
    // Without the empty test, an unbound slot with a blank record would match, both names being
    // empty.
    return !origin.file.isEmpty() && origin.file == m_fileNames[index];
}

int PageSlots::buildPage(int index) const
{
    if (!isOpenedByJump(index))
        return index;
    const JumpOrigin &origin = m_jumpOrigins[index];
    // If slot 2 was opened from a run of slot 0, this gives 0 until slot 0 is hidden or bound
    // elsewhere, then 2. Only one step is followed, not the owner's own record.
    if (origin.owner < 0 || !isShown(origin.owner) || m_fileNames[origin.owner] != origin.ownerFile)
        return index;
    return origin.owner;
}

void PageSlots::load(int index, const QString &text)
{
    if (!isShown(index))
        return;
    setMemoText(m_memos[index], text);
    // Cleared after the text is replaced, so the page ends unmodified whatever the replacement did
    // to the flag.
    m_memos[index]->document()->setModified(false);
    emit contentsReplaced(index);
}

void PageSlots::load(int index, const SourceFile &source)
{
    if (!isShown(index))
        return;
    load(index, source.text);
    m_sources[index].stamp = source.stamp;
    setFormat(index, source.format);
}

void PageSlots::setFormat(int index, SourceFormat format)
{
    if (!isShown(index) || m_sources[index].format == format)
        return;
    m_sources[index].format = format;
    emit formatChanged(index);
}

void PageSlots::setDiskStamp(int index, const DiskStamp &stamp)
{
    if (isShown(index))
        m_sources[index].stamp = stamp;
}

void PageSlots::setParamFileLoaded(bool loaded)
{
    m_paramFileLoaded = loaded;
}

// Unlike the setters, this does not check that the slot is shown. It leaves visibility and the
// page count to its caller.
void PageSlots::resetSlot(int index)
{
    setMemoText(m_memos[index], QString());
    m_memos[index]->document()->setModified(false);
    m_pageControl->setTabText(index, defaultPageCaption(index + 1));
    m_fileNames[index].clear();
    m_jumpOrigins[index] = JumpOrigin();
    m_sources[index].stamp = DiskStamp();
    if (m_sources[index].format != SourceFormat()) {
        m_sources[index].format = SourceFormat();
        emit formatChanged(index);
    }
    // The pages this one gave messages for are pages like any other from now on, also should a
    // later page in this slot be bound to the same file.
    for (JumpOrigin &origin : m_jumpOrigins) {
        if (origin.owner == index)
            origin.owner = -1;
    }
    emit contentsReplaced(index);
}

int PageSlots::showNext()
{
    for (int i = 0; i < SlotCount; ++i) {
        if (isShown(i))
            continue;
        // Shown first, because setCurrent refuses a hidden slot.
        setShown(i, true);
        setCurrent(i);
        ++m_pageCount;
        return i;
    }
    return -1;
}

int PageSlots::close(int index)
{
    if (m_pageCount <= 1 || !isShown(index))
        return -1;
    resetSlot(index);
    int next = -1;
    // With slots 0, 1 and 3 shown, closing 1 gives 3, while closing 3 finds nothing to the right
    // and gives 1. The page count check above ensures that one of the two searches succeeds.
    for (int j = index + 1; j < SlotCount && next < 0; ++j) {
        if (isShown(j))
            next = j;
    }
    for (int j = index - 1; j >= 0 && next < 0; --j) {
        if (isShown(j))
            next = j;
    }
    // Done before hiding: hiding the current tab would make the tab widget pick another by itself,
    // and currentChanged would report that as the user's change.
    setCurrent(next);
    setShown(index, false);
    --m_pageCount;
    return next;
}

void PageSlots::setShown(int index, bool shown)
{
    // Qt's tab bar steps over disabled tabs only: Ctrl+Tab, the wheel and the arrow keys of a
    // focused tab bar would otherwise select a hidden one.
    m_pageControl->setTabEnabled(index, shown);
    m_pageControl->setTabVisible(index, shown);
}

void PageSlots::currentChanged(int index)
{
    if (index >= 0 && !isShown(index)) {
        // A hidden slot is never current: whatever selected it, the shown page that was current
        // stays so.
        int back = isShown(m_shownCurrent) ? m_shownCurrent : -1;
        // Reached with back at -1 only when the last current slot is hidden too; the lowest shown
        // slot is taken then.
        for (int i = 0; i < SlotCount && back < 0; ++i) {
            if (isShown(i))
                back = i;
        }
        // Runs this handler again for the shown slot, which emits the signals, so this pass
        // returns without emitting any. The change back counts as the program's.
        setCurrent(back);
        return;
    }
    if (index >= 0) {
        m_shownCurrent = index;
        emit currentSlotChanged(index);
    }
    if (index == 0)
        emit firstSheetShown();
    if (!m_programChangesPage && index >= 0)
        emit changedByUser();
}
