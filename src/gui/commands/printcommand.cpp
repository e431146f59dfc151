// SPDX-License-Identifier: MIT
#include "printcommand.h"

#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/printspooler.h"
#include "gui/platform/prompts.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

/// The memo's font as the printer must get it: a size given in screen pixels (as the editor's
/// starting font is) becomes its size in points, so the print has the size seen on the screen.
QFont printFont(const QPlainTextEdit *memo)
{
    QFont font = memo->font();
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(QFontInfo(font).pointSizeF());
    return font;
}

/// Puts the printer's number of copies back when the command ends, also by an error.
class CopyCountKeeper
{
public:
    explicit CopyCountKeeper(QPrinter &printer)
        : m_printer(printer)
        , m_copies(printer.copyCount())
    {}
    ~CopyCountKeeper() { m_printer.setCopyCount(m_copies); }
    CopyCountKeeper(const CopyCountKeeper &) = delete;
    CopyCountKeeper &operator=(const CopyCountKeeper &) = delete;

    int copies() const { return std::max(1, m_copies); }

private:
    QPrinter &m_printer;
    int m_copies;
};

} // namespace

PrintCommand::PrintCommand(const PageSlots &pages,
                           Prompts &prompts,
                           QTextEdit *printControl,
                           PrintSpooler *spooler)
    : m_pages(pages)
    , m_prompts(prompts)
    , m_printControl(printControl)
    , m_spooler(spooler)
{}

PrintCommand::~PrintCommand() = default;

PrintSpooler &PrintCommand::spooler()
{
    static QtPrintSpooler real;
    return m_spooler ? *m_spooler : real;
}

void PrintCommand::print()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!m_prompts.choosePrinter(*m_printer))
        return;

    // The hidden print control takes the page's text in the page memo's font; it keeps it until
    // the next print command.
    const QPlainTextEdit *memo = m_pages.currentMemo();
    QTextCharFormat format;
    format.setFont(printFont(memo));
    m_printControl->clear();
    QTextCursor cursor(m_printControl->document());
    cursor.setBlockCharFormat(format);
    cursor.insertText(memoText(memo), format);

    // One job of one copy for each copy asked for, each under the program's job title.
    const QString title = QStringLiteral("Печать Zelmar");
    CopyCountKeeper keeper(*m_printer);
    m_printer->setCopyCount(1);
    for (int copy = 0; copy < keeper.copies(); ++copy)
        spooler().printJob(*m_printControl->document(), *m_printer, title);
}
