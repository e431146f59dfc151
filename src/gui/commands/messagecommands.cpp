// SPDX-License-Identifier: MIT
#include "messagecommands.h"

#include "core/editor/pagerules.h"
#include "core/editor/sourcetext.h"
#include "core/platform/paths.h"
#include "core/platform/zelmarerror.h"
#include "core/toolchain/messages/runmessages.h"
#include "gui/commands/buildcommands.h"
#include "gui/commands/filecommands.h"
#include "gui/commands/pagecommands.h"
#include "gui/commands/safetycopyoffer.h"
#include "gui/pages/caretpanels.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/commandguard.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>

namespace {

// The marked line's colours: soft enough to read the text on, whatever the editor's palette.
const QColor ErrorLine(255, 214, 214);
const QColor WarningLine(255, 240, 176);
const QColor MarkedText(Qt::black);

/// The line (from 0) of `document` that a message's line (from 1) lands on: that line, or, past
/// the end of the file (the empty line after the last line break is none of its lines), the last
/// line that has text.
int landingLine(const QTextDocument *document, int line)
{
    int lines = document->blockCount();
    if (lines > 1 && document->lastBlock().text().isEmpty())
        --lines;
    if (line <= lines)
        return line - 1;
    for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
        if (!block.text().trimmed().isEmpty())
            return block.blockNumber();
    }
    return 0;
}

} // namespace

MessageCommands::MessageCommands(PageSlots &pages,
                                 PageCommands &pageCommands,
                                 FileCommands &files,
                                 const CommandGuard &guard,
                                 const CaretPanels &caret,
                                 BuildCommands &build,
                                 QWidget *window)
    : m_pages(pages)
    , m_pageCommands(pageCommands)
    , m_files(files)
    , m_guard(guard)
    , m_caret(caret)
    , m_build(build)
    , m_window(window)
{
    // A new run forgets the last one's messages, and with them the mark.
    QObject::connect(&build.messages(), &QAbstractItemModel::modelReset, &m_mark, &LineMark::clear);
}

void MessageCommands::goToMessage(int row)
{
    const RunMessages &messages = m_build.messages();
    if (row < 0 || row >= messages.rowCount())
        return;
    if (ToolOutputWindow *out = m_build.toolOutput())
        out->setCurrentMessage(row);
    const ToolMessage &message = messages.message(row);
    const QString file = message.hasLocation() ? messages.file(row) : QString();
    if (file.isEmpty()) {
        leadsNowhere(message.hasLocation()
                         ? QStringLiteral("Переход невозможен: файл «%1» не найден.")
                               .arg(messages.shownFile(row))
                         : QStringLiteral("Переход невозможен: сообщение не указывает файл и "
                                          "строку."));
        return;
    }
    int page = boundPage(file);
    if (page < 0)
        page = openInNextPage(file);
    if (page < 0)
        return;

    m_pages.setCurrent(page);
    QPlainTextEdit *memo = m_pages.Memos()[page];
    if (ToolOutputWindow *out = m_build.toolOutput())
        out->showJumpFailure(QString());
    // A line past the page's end (a short file, or one changed since the run) lands on its last
    // line with text.
    const int line = landingLine(memo->document(), message.line);
    memo->setTextCursor(QTextCursor(memo->document()->findBlockByNumber(line)));
    memo->centerCursor();
    m_mark.mark(memo, line, message.isError() ? ErrorLine : WarningLine, MarkedText);
    // The student types at once: the keyboard goes to the page, also from the output window.
    m_window->raise();
    m_window->activateWindow();
    memo->setFocus();
    m_caret.show();
}

void MessageCommands::nextMessage()
{
    step(1);
}

void MessageCommands::previousMessage()
{
    step(-1);
}

void MessageCommands::step(int delta)
{
    ToolOutputWindow *out = m_build.toolOutput();
    const int count = m_build.messages().rowCount();
    if (!out || count == 0)
        return;
    const int current = out->currentMessage();
    const int row
        = current < 0 ? (delta > 0 ? 0 : count - 1) : std::clamp(current + delta, 0, count - 1);
    // The list shows which message this is, also after the user closed its window.
    if (!out->isVisible())
        out->show();
    goToMessage(row);
}

int MessageCommands::boundPage(const QString &file) const
{
    const int current = m_pages.current();
    if (!m_pages.FileNames()[current].isEmpty() && isSameFile(m_pages.FileNames()[current], file))
        return current;
    for (int i = 0; i < SlotCount; ++i) {
        const QString &bound = m_pages.FileNames()[i];
        if (m_pages.isShown(i) && !bound.isEmpty() && isSameFile(bound, file))
            return i;
    }
    return -1;
}

void MessageCommands::leadsNowhere(const QString &reason, const QString &detail)
{
    m_mark.clear();
    if (ToolOutputWindow *out = m_build.toolOutput())
        out->showJumpFailure(reason, detail);
}

int MessageCommands::openInNextPage(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    if (m_pages.PageCount() >= SlotCount) {
        leadsNowhere(QStringLiteral("Переход невозможен: для файла «%1» нет свободной страницы, "
                                    "открыты все %2.")
                         .arg(name)
                         .arg(SlotCount));
        return -1;
    }
    if (FileCommands::isTooLarge(file)) {
        leadsNowhere(QStringLiteral("Переход невозможен: файл «%1» больше 65535 байт.").arg(name));
        return -1;
    }
    // Read before a page is taken: a file that cannot be read, or whose opening the user
    // cancels, leaves the pages as they were.
    std::optional<OpenedSource> opened;
    try {
        opened = readSourceToOpen(m_guard.prompts(), file);
    } catch (const ZelmarError &error) {
        leadsNowhere(
            QStringLiteral("Переход невозможен: не удалось прочитать файл «%1».").arg(name),
            withFullStop(error.message()));
        return -1;
    }
    if (!opened)
        return -1;
    m_pageCommands.newPage();
    const int page = m_pages.current();
    m_pages.load(page, opened->source);
    m_pages.setModified(page, opened->fromSafetyCopy);
    // Bound and captioned as Open does it, so that the fix can be saved and the next jump to
    // this file finds the page.
    m_pages.bind(page, file);
    m_pages.setCaption(page, pageCaptionFor(file));
    m_files.pageFiles().noteUsed(file);
    // The page belongs to the page whose run gave the message: "Транслятор" on it still builds
    // the program.
    m_pages.setOpenedByJump(page, m_build.messagesPage(), m_build.messagesFile());
    return page;
}
