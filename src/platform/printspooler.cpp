// SPDX-License-Identifier: MIT
#include "printspooler.h"

#include "zelmarerror.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

// Prints a text document by laying out a copy for the printer and drawing it one page-high slice
// at a time. A start, a page change or a finish that fails ends the job with a ZelmarError, whose
// text names the output file if there is one, else the missing or refusing printer.
static QString refusal(const QPrinter &printer)
{
    if (!printer.outputFileName().isEmpty())
        return QStringLiteral("Не удалось создать файл печати «%1»")
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    if (printer.printerName().isEmpty())
        return QStringLiteral("Принтер не выбран");
    return QStringLiteral("Принтер «%1» не принял задание").arg(printer.printerName());
}

void QtPrintSpooler::printJob(const QTextDocument &document,
                              QPrinter &printer,
                              const QString &title)
{
    printer.setDocName(title);
    // The painter's origin is the corner of the printable area; the printer keeps its own border.
    printer.setFullPage(false);

    QPainter painter;
    if (!painter.begin(&printer))
        throw ZelmarError(refusal(printer));

    // The layout is made for the printer's resolution on a copy, so the source keeps its own.
    const std::unique_ptr<QTextDocument> pages(document.clone());
    pages->documentLayout()->setPaintDevice(&printer);
    // The printer already keeps its border, so a document margin would come on top of it.
    pages->setDocumentMargin(0);
    QTextOption option = pages->defaultTextOption();
    // A word wider than the page is broken anywhere instead of running off the paper.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pages->setDefaultTextOption(option);
    const QSizeF area(printer.width(), printer.height());
    pages->setPageSize(area);

    QAbstractTextDocumentLayout::PaintContext context;
    // A default palette follows the application's colours, which in a dark theme would print pale
    // text.
    context.palette.setColor(QPalette::Text, Qt::black);
    const int pageCount = pages->pageCount();
    for (int page = 0; page < pageCount; ++page) {
        // Starting the painter has already opened the first page, so a new one is asked for only
        // from the second on.
        if (page > 0 && !printer.newPage()) {
            painter.end();
            throw ZelmarError(refusal(printer));
        }
        // The layout is one tall column: with an area 1000 high, page index 2 is the slice from
        // 2000 to 3000, moved up by 2000 to land on the paper.
        const QRectF clip(QPointF(0, page * area.height()), area);
        painter.save();
        painter.translate(0, -clip.top());
        painter.setClipRect(clip);
        context.clip = clip;
        pages->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw ZelmarError(refusal(printer));
}
