// SPDX-License-Identifier: MIT
#pragma once

#include "gui/platform/printspooler.h"
#include "gui/platform/shellopener.h"

#include <QList>
#include <QPaintEngine>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

/// Counts the print jobs and hands each to the real printing layer. With a base name set, job k
/// goes to the PDF file "<base>-k.pdf" instead of the printer's own output file, so that every
/// job can be looked at; with `failAtJob` set, that job is refused like a printer refusing it.
class RecordingPrintSpooler : public PrintSpooler
{
public:
    struct Job
    {
        QString title;     ///< the printer's document name while the job ran
        int copyCount = 0; ///< the printer's number of copies while the job ran
        QString fileName;  ///< the PDF file the job went to
    };

    QString separateFiles;
    int failAtJob = 0;
    QList<Job> jobs;

    void printJob(const QTextDocument &document, QPrinter &printer, const QString &title) override;

private:
    QtPrintSpooler m_real;
};

/// A PDF printer that paints nothing: it records, page by page, the text drawn on each page,
/// whatever the clip lets show. That is what a PDF file's text layer holds.
class RecordingPrinter : public QPrinter
{
public:
    RecordingPrinter();
    ~RecordingPrinter() override;

    /// The texts drawn, one list per page, in the order the pages were printed.
    QList<QStringList> pages;

    bool newPage() override;
    QPaintEngine *paintEngine() const override;

private:
    class Engine;
    std::unique_ptr<Engine> m_engine;
};

/// Records every request to the desktop instead of opening anything.
class RecordingShellOpener : public ShellOpener
{
public:
    QList<QUrl> opened;
    void open(const QUrl &target) override { opened << target; }
};

/// The number of pages of a PDF file that Qt wrote; -1 when it cannot be read.
int pdfPageCount(const QString &fileName);

/// The text lines of each page of a PDF file that Qt wrote, top to bottom, in the order of the
/// pages; blanks read as spaces. Empty when the file cannot be read.
QList<QStringList> pdfPageLines(const QString &fileName);
