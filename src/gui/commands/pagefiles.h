// SPDX-License-Identifier: MIT
#pragma once

#include "gui/platform/prompts.h"

#include <QString>

#include <functional>

class PageSlots;

/// What stands between a page's text and its file: the encoding that must hold the text, the
/// other programs that may have changed the file since the page read or wrote it, and the list
/// of the files last used.
class PageFiles
{
public:
    PageFiles(PageSlots &pages, Prompts &prompts);

    /// Before page `index`'s text is written: true when the page's encoding holds every character
    /// of it. Otherwise a box names the first character it cannot hold and offers UTF-8: "Да"
    /// makes UTF-8 the page's encoding (true), "Нет" keeps the encoding and selects the character
    /// for the user to change (false). A text that not even UTF-8 holds raises ZelmarError, which
    /// names that character.
    bool offerEncodableFormat(int index);
    /// True when another program has changed the file page `index` is bound to since the page
    /// read or wrote it.
    bool changedOnDisk(int index) const;
    /// Before page `index`'s text replaces its file: true, unless another program has changed the
    /// file since and the user answers "Нет" to "Файл … изменён другой программой. Перезаписать?".
    bool confirmReplace(int index);
    /// Writes page `index`'s text to `fileName` in the page's encoding and notes what the file
    /// holds now. Raises ZelmarError when the text cannot be encoded or the file written.
    void write(int index, const QString &fileName);

    /// A file the user's commands opened into a page or saved from one.
    void noteUsed(const QString &fileName) const;
    void setUsedListener(std::function<void(const QString &fileName)> listener)
    {
        m_used = std::move(listener);
    }

private:
    PageSlots &m_pages;
    Prompts &m_prompts;
    std::function<void(const QString &)> m_used;
};

/// The shown page bound to `file`, the same file on disk however it is named, the current page
/// first; -1 when there is none.
int pageBoundTo(const PageSlots &pages, const QString &file);
/// The same, also counting a page bound to no file whose text was read from `file`.
int pageShowing(const PageSlots &pages, const QString &file);
