// SPDX-License-Identifier: MIT
#include "printspooler.h"

#include "core/platform/zelmarerror.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <memory>

static QString refusal(const QPrinter &printer)
{
    if (!printer.outputFileName().isEmpty())
        return QStringLiteral("Не удалось создать файл печати «%1»")
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    if (printer.printerName().isEmpty())
        return QStringLiteral("Принтер не выбран");
    return QStringLiteral("Принтер «%1» не принял задание").arg(printer.printerName());
}

namespace {

/// One laid-out line of the document, where it stands in the document.
struct PrintedLine
{
    QTextLine line;
    QPointF blockTopLeft;
};

/// The lines of the laid-out document, by the page each starts on. The layout moves a line that
/// would cross a page's end to the next page, so each line belongs to one page; it is judged by
/// its middle, which rounding of the layout cannot move across a page's edge.
QList<QList<PrintedLine>> linesByPage(const QTextDocument &pages, qreal pageHeight, int pageCount)
{
    QList<QList<PrintedLine>> byPage(pageCount);
    QAbstractTextDocumentLayout *layout = pages.documentLayout();
    for (QTextBlock block = pages.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        const QPointF topLeft = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qreal middle = topLeft.y() + line.y() + line.height() / 2;
            const int page = std::clamp(int(middle / pageHeight), 0, pageCount - 1);
            byPage[page].append({line, topLeft});
        }
    }
    return byPage;
}

/// The pages (from 0) to print, in the order asked for: all of them, or the page range chosen
/// in the print dialog, first page first or last page first.
QList<int> pagesToPrint(const QPrinter &printer, int pageCount)
{
    QList<int> pages;
    const QPageRanges ranges = printer.pageRanges();
    const bool all = printer.printRange() != QPrinter::PageRange || ranges.isEmpty();
    for (int page = 0; page < pageCount; ++page) {
        if (all || ranges.contains(page + 1))
            pages.append(page);
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

} // namespace

void QtPrintSpooler::printJob(const QTextDocument &document,
                              QPrinter &printer,
                              const QString &title)
{
    printer.setDocName(title);
    // The painter's origin is the corner of the printable area; the printer keeps its own border.
    printer.setFullPage(false);

    // The layout is made for the printer's resolution on a copy, so the source keeps its own.
    const std::unique_ptr<QTextDocument> pages(document.clone());
    pages->documentLayout()->setPaintDevice(&printer);
    pages->setDocumentMargin(0);
    QTextOption option = pages->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pages->setDefaultTextOption(option);
    const QSizeF area(printer.width(), printer.height());
    pages->setPageSize(area);

    const int pageCount = pages->pageCount();
    const QList<int> chosen = pagesToPrint(printer, pageCount);
    // A page range that lies wholly past the end leaves nothing to print, and no job is made.
    if (chosen.isEmpty())
        return;
    const QList<QList<PrintedLine>> lines = linesByPage(*pages, area.height(), pageCount);

    QPainter painter;
    if (!painter.begin(&printer))
        throw ZelmarError(refusal(printer));
    painter.setPen(Qt::black);
    // Each page draws its own lines only: drawing the whole layout under a clip would put the
    // lines next to a page's edge into the page's text as well, though they are not seen there.
    for (qsizetype n = 0; n < chosen.size(); ++n) {
        if (n > 0 && !printer.newPage()) {
            painter.end();
            throw ZelmarError(refusal(printer));
        }
        const qreal top = chosen.at(n) * area.height();
        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), area));
        for (const PrintedLine &printed : lines.at(chosen.at(n)))
            printed.line.draw(&painter, printed.blockTopLeft - QPointF(0, top));
        painter.restore();
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw ZelmarError(refusal(printer));
}
