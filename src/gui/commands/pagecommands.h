// SPDX-License-Identifier: MIT
#pragma once

class CaretPanels;
class FileCommands;
class PageSlots;

/// The commands on the page slots: New, New page, Close page (also from the tab's pop-up menu)
/// and what follows the user's change of page.
class PageCommands
{
public:
    PageCommands(PageSlots &pages, FileCommands &files, const CaretPanels &caret);

    /// mNewClick: the current page blank and bound to no file, once its text is saved or
    /// given up.
    void newText();
    /// mNewPageClick: the lowest hidden slot shown and current, with the keyboard.
    void newPage();
    /// mPageCloseClick: the current page closed, once its text is saved or given up.
    void closePage();
    /// PageControl1Change: the page the user chose gets the keyboard and shows its caret.
    void pageChanged();

private:
    PageSlots &m_pages;
    FileCommands &m_files;
    const CaretPanels &m_caret;
};
