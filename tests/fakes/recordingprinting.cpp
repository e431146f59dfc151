// SPDX-License-Identifier: MIT
#include "recordingprinting.h"

#include "platform/zelmarerror.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

void RecordingPrintSpooler::printJob(const QTextDocument &document,
                                     QPrinter &printer,
                                     const QString &title)
{
    const int number = int(jobs.size()) + 1;
    if (number == failAtJob)
        throw ZelmarError(QStringLiteral("Принтер отказал"));

    const QString ownFile = printer.outputFileName();
    if (!separateFiles.isEmpty())
        printer.setOutputFileName(separateFiles + QStringLiteral("-%1.pdf").arg(number));
    Job job;
    job.fileName = printer.outputFileName();
    job.copyCount = printer.copyCount();
    try {
        m_real.printJob(document, printer, title);
    } catch (...) {
        printer.setOutputFileName(ownFile);
        throw;
    }
    job.title = printer.docName();
    jobs << job;
    printer.setOutputFileName(ownFile);
}

int pdfPageCount(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Qt writes one page object per page, its dictionary beginning "/Type /Page".
    const QString text = QString::fromLatin1(file.readAll());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(text.count(page));
}
