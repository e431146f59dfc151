// SPDX-License-Identifier: MIT
#include "messagesigns.h"

#include "core/platform/paths.h"
#include "core/toolchain/messages/runmessages.h"
#include "gui/commands/buildcommands.h"
#include "gui/editor/linegutter.h"
#include "gui/pages/memoedit.h"
#include "gui/pages/pageslots.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QApplication>
#include <QSet>
#include <QStyle>

#include <algorithm>

// Shows the last run's assembler messages as signs in the gutters of the pages that hold their
// files. Inserted rows are gathered by file and line in m_signs, which also keeps files that are
// on no page, so a page loaded later gets its signs from there. A click goes the other way, from
// the sign's tag to a row of the output window's list. The signs store row numbers, which lose
// their meaning when the model is reset, so a reset drops them all.
MessageSigns::MessageSigns(PageSlots &pages, BuildCommands &build)
    : m_pages(pages)
    , m_build(build)
{
    RunMessages &messages = build.messages();
    connect(&messages, &QAbstractItemModel::modelReset, this, &MessageSigns::clear);
    connect(&messages,
            &QAbstractItemModel::rowsInserted,
            this,
            [this](const QModelIndex &, int first, int last) { addRows(first, last); });
    connect(&pages, &PageSlots::contentsReplaced, this, &MessageSigns::showOnPage);
}

LineGutter *MessageSigns::gutterOf(int page)
{
    auto *memo = qobject_cast<MemoEdit *>(m_pages.Memos()[page]);
    if (!memo)
        return nullptr;
    // A page's gutter is made when first needed: a sign's click is heard from then on.
    LineGutter *gutter = memo->gutter();
    // Connected once per page, or one click would be handled several times. The row is looked up
    // at the click, so the connection outlives the signs of a run.
    if (!m_heard[std::size_t(page)]) {
        m_heard[std::size_t(page)] = true;
        connect(gutter, &LineGutter::signClicked, this, [this, page](int line) {
            const int row = messageAt(page, line);
            ToolOutputWindow *out = m_build.toolOutput();
            if (row < 0 || !out)
                return;
            if (!out->isVisible())
                out->show();
            out->setCurrentMessage(row);
        });
    }
    return gutter;
}

void MessageSigns::clear()
{
    if (m_signs.isEmpty())
        return;
    m_signs.clear();
    for (int page = 0; page < SlotCount; ++page) {
        // Pages never given a sign are skipped, as asking for their gutter would make one. m_heard
        // is set only after the cast in gutterOf succeeded, so its result is used here without a
        // null test.
        if (m_heard[std::size_t(page)])
            gutterOf(page)->clearSigns();
    }
}

void MessageSigns::addRows(int first, int last)
{
    const RunMessages &messages = m_build.messages();
    QHash<QString, QSet<int>> touched; // file, lines
    for (int row = first; row <= last; ++row) {
        const ToolMessage &message = messages.message(row);
        if (message.tool != MessageTool::Assembler || !message.hasLocation())
            continue;
        const QString file = messages.foundPath(row);
        if (file.isEmpty())
            continue;
        Sign &sign = m_signs[file][message.line - 1];
        sign.rows.append(row);
        // One error among a line's messages is enough for the error icon; a later warning does not
        // take it back.
        sign.error = sign.error || message.isError();
        // Lines are drawn after the whole batch is gathered, so three messages on one line set its
        // sign once, with the full tool tip.
        touched[file].insert(message.line - 1);
    }
    for (auto file = touched.cbegin(); file != touched.cend(); ++file) {
        for (int page = 0; page < SlotCount; ++page) {
            if (fileOfPage(page) != file.key())
                continue;
            const FileSigns &signs = m_signs.value(file.key());
            for (const int line : file.value())
                showSign(page, line, signs.value(line));
        }
    }
}

QString MessageSigns::fileOfPage(int page) const
{
    const QString &bound = m_pages.FileNames()[page];
    if (bound.isEmpty() || !m_pages.isShown(page))
        return {};
    // The page's name may be spelled differently from the key, so isSameFile decides instead of a
    // hash lookup. Returning the key itself lets callers compare and look up by plain string.
    for (auto file = m_signs.cbegin(); file != m_signs.cend(); ++file) {
        if (isSameFile(bound, file.key()))
            return file.key();
    }
    return {};
}

void MessageSigns::showOnPage(int page)
{
    if (m_signs.isEmpty())
        return;
    // Old signs go before the file is looked up, so a page that now holds a file without messages
    // does not keep them.
    if (m_heard[std::size_t(page)])
        gutterOf(page)->clearSigns();
    const QString file = fileOfPage(page);
    if (file.isEmpty())
        return;
    const FileSigns &signs = m_signs.value(file);
    for (auto sign = signs.cbegin(); sign != signs.cend(); ++sign)
        showSign(page, sign.key(), sign.value());
}

void MessageSigns::showSign(int page, int line, const Sign &sign)
{
    LineGutter *gutter = gutterOf(page);
    if (!gutter)
        return;
    // A line past the page's end (its text changed since the run) signs the last line.
    const int at = std::min(line, m_pages.Memos()[page]->document()->blockCount() - 1);
    const QIcon icon = QApplication::style()->standardIcon(
        sign.error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning);
    // The tag is the line's first message, so a click selects that one even when the tool tip
    // lists several.
    gutter->setSign(at, icon, toolTipOf(sign), sign.rows.value(0, -1));
}

QString MessageSigns::toolTipOf(const Sign &sign) const
{
    const RunMessages &messages = m_build.messages();
    QString toolTip;
    for (const int row : sign.rows) {
        if (!toolTip.isEmpty())
            toolTip += QStringLiteral("\n\n");
        toolTip += messageKindText(messages.message(row).kind) + QStringLiteral(": ")
                   + messages.text(row);
        const QString explanation = messages.explanation(row);
        if (!explanation.isEmpty())
            toolTip += QLatin1Char('\n') + explanation;
    }
    return toolTip;
}

int MessageSigns::messageAt(int page, int line) const
{
    // The sign may have moved with its line: the gutter knows where it stands now.
    if (page < 0 || page >= SlotCount || !m_heard[std::size_t(page)])
        return -1;
    auto *memo = qobject_cast<MemoEdit *>(m_pages.Memos()[page]);
    return memo ? memo->gutter()->signTag(line) : -1;
}
