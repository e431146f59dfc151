// SPDX-License-Identifier: MIT
#include "gui/app/mainform.h"

#include "gui/pages/memotext.h"
#include "gui/platform/printspooler.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

/// The memo's font as the printer must get it: a size given in screen pixels (the design font
/// is) becomes its size in points, so the print has the size seen on the screen.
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

PrintSpooler &TMainForm::printSpooler()
{
    static QtPrintSpooler real;
    return m_printSpooler ? *m_printSpooler : real;
}

void TMainForm::mPrintClick()
{
    if (!m_printer)
        m_printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (!m_prompts.choosePrinter(*m_printer))
        return;

    // The hidden print control takes the page's text in the page memo's font; it keeps it until
    // the next print command.
    const QPlainTextEdit *memo = activeMemo();
    QTextCharFormat format;
    format.setFont(printFont(memo));
    RichEdit1->clear();
    QTextCursor cursor(RichEdit1->document());
    cursor.setBlockCharFormat(format);
    cursor.insertText(memoText(memo), format);

    // One job of one copy for each copy asked for, each under the program's job title.
    const QString title = QStringLiteral("Печать Zelmar");
    CopyCountKeeper keeper(*m_printer);
    m_printer->setCopyCount(1);
    for (int copy = 0; copy < keeper.copies(); ++copy)
        printSpooler().printJob(*RichEdit1->document(), *m_printer, title);
}
