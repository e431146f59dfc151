// SPDX-License-Identifier: MIT
#pragma once

class QPrinter;
class QString;
class QTextDocument;

/// The printing layer: hands a laid-out text to a printer as one print job.
class PrintSpooler
{
public:
    virtual ~PrintSpooler() = default;

    /// Prints `document` on `printer` as one job under the document name `title`. The text is
    /// laid out over the printer's whole printable area, with no margins, header or footer of its
    /// own; lines wider than the area wrap, and as many pages follow as the text needs. The
    /// printer's page range and page order, as its dialog set them, choose the pages printed; a
    /// range wholly past the end prints nothing. Raises ZelmarError when the printer does not
    /// take the job.
    virtual void printJob(const QTextDocument &document, QPrinter &printer, const QString &title)
        = 0;
};

/// The real printing layer: the document's own layout, painted page by page on the printer.
class QtPrintSpooler : public PrintSpooler
{
public:
    void printJob(const QTextDocument &document, QPrinter &printer, const QString &title) override;
};
