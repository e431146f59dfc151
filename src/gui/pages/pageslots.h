// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/pagerules.h"
#include "core/editor/sourcetext.h"

#include <QObject>
#include <QString>

#include <array>

class QPlainTextEdit;
class QTabWidget;
class QWidget;

/// The twelve page slots of the main window: slot k is the sheet tsEdit_k of the page control,
/// holding the memo Memok, with a caption and the name of the file it is bound to. The model is
/// the only code that changes them, and it keeps three rules: a hidden slot is blank (no text,
/// not modified, its default caption, bound to no file, in the default encoding); only a shown
/// slot is bound to a file; the current slot is a shown one. Indexes run from 0 (slot 1) to 11
/// (slot 12).
class PageSlots : public QObject
{
    Q_OBJECT

public:
    /// Builds the twelve slots in `pageControl`; slot 1 is shown and current, the others hidden.
    explicit PageSlots(QTabWidget *pageControl, QObject *parent = nullptr);

    const std::array<QWidget *, SlotCount> &Sheets() const { return m_sheets; }
    const std::array<QPlainTextEdit *, SlotCount> &Memos() const { return m_memos; }
    /// The file each slot is bound to; empty for none.
    const std::array<QString, SlotCount> &FileNames() const { return m_fileNames; }
    /// How many slots are shown, 1 to 12.
    int PageCount() const { return m_pageCount; }
    /// True while slot 1 holds the file named on the command line and no New or Open has
    /// happened since.
    bool ParamFileLoaded() const { return m_paramFileLoaded; }

    /// The current slot: the one whose sheet is the page control's active page.
    int current() const;
    QPlainTextEdit *currentMemo() const;
    bool isShown(int index) const;
    bool isModified(int index) const;
    QString caption(int index) const;

    /// Makes a shown slot current on the program's behalf, not the user's: changedByUser() is not
    /// emitted. A
    /// hidden slot is refused.
    void setCurrent(int index);
    /// Marks a shown slot modified or not; a hidden slot stays unmodified.
    void setModified(int index, bool modified);
    void setCaption(int index, const QString &caption);
    /// Binds a shown slot to a file, or to none with an empty name; a hidden slot is refused.
    void bind(int index, const QString &fileName);
    /// Replaces a shown slot's text, which is then not modified.
    void load(int index, const QString &text);
    /// Replaces a shown slot's text with a file's as read: not modified, in the file's encoding,
    /// and with what the file held.
    void load(int index, const SourceFile &source);

    /// How a slot's text is read from and written to its file: Windows-1251 unless its file
    /// showed another encoding or the user chose one.
    SourceFormat format(int index) const { return m_sources[index].format; }
    /// Sets how a shown slot's text is written from now on.
    void setFormat(int index, SourceFormat format);
    /// What the file the slot's text came from or went to held at that moment; nothing known for
    /// a blank slot.
    const DiskStamp &diskStamp(int index) const { return m_sources[index].stamp; }
    void setDiskStamp(int index, const DiskStamp &stamp);
    void setParamFileLoaded(bool loaded);

    /// Records that a message jump opened a shown slot, bound to its file, from the messages of
    /// a run of slot `owner` while that slot was bound to `ownerFile` (-1 and empty for a run of
    /// no bound page). The record lasts while the slot stays bound to the file the jump opened.
    void setOpenedByJump(int index, int owner, const QString &ownerFile);
    /// True while a slot is bound to the file a message jump opened in it.
    bool isOpenedByJump(int index) const;
    /// The slot the build commands work on while `index` is current: the slot whose run gave
    /// the message that opened `index`, while that slot is shown and still bound to the same
    /// file; otherwise `index` itself.
    int buildPage(int index) const;

    /// Blanks a slot: no text, not modified, its default caption, bound to no file.
    void resetSlot(int index);
    /// Shows the lowest hidden slot, blank, and makes it current; returns it, or -1 when all
    /// twelve are shown.
    int showNext();
    /// Blanks and hides a shown slot, unless it is the only one shown. The slot whose tab takes
    /// the closed tab's place becomes current: the next shown slot to its right, or else the new
    /// rightmost one. Returns that slot, or -1 when nothing was closed.
    int close(int index);

signals:
    /// A shown slot became current by anything but the program (a click on its tab, a key of
    /// the page control).
    void changedByUser();
    /// Slot 1's sheet became the active page.
    void firstSheetShown();
    /// A slot's format changed.
    void formatChanged(int index);
    /// A shown slot became current, by the user or by the program.
    void currentSlotChanged(int index);
    /// A slot got a new text, or was bound to another file (or to none).
    void contentsReplaced(int index);

private:
    /// Shows or hides a slot's tab. A hidden tab is also disabled, so that no key, wheel or tab
    /// bar gesture of the page control can select it.
    void setShown(int index, bool shown);
    void currentChanged(int index);

    QTabWidget *m_pageControl;
    std::array<QWidget *, SlotCount> m_sheets{};
    std::array<QPlainTextEdit *, SlotCount> m_memos{};
    std::array<QString, SlotCount> m_fileNames;
    int m_pageCount = 1;
    bool m_paramFileLoaded = false;
    bool m_programChangesPage = false;
    /// What a message jump left in a slot: the file it opened there, and the slot (and that
    /// slot's file) whose run gave the message.
    struct JumpOrigin
    {
        QString file;
        int owner = -1;
        QString ownerFile;
    };
    std::array<JumpOrigin, SlotCount> m_jumpOrigins;
    struct Source
    {
        SourceFormat format;
        DiskStamp stamp;
    };
    std::array<Source, SlotCount> m_sources;
    /// The shown slot that was current last; the page control goes back to it should anything
    /// make a hidden slot current.
    int m_shownCurrent = 0;
};
