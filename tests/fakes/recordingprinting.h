// SPDX-License-Identifier: MIT
#pragma once

#include "platform/printspooler.h"
#include "platform/shellopener.h"

#include <QList>
#include <QString>
#include <QUrl>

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

/// Records every request to the desktop instead of opening anything.
class RecordingShellOpener : public ShellOpener
{
public:
    QList<QUrl> opened;
    void open(const QUrl &target) override { opened << target; }
};

/// The number of pages of a PDF file that Qt wrote; -1 when it cannot be read.
int pdfPageCount(const QString &fileName);
