// SPDX-License-Identifier: MIT
#include "recordingprinting.h"

#include "core/platform/zelmarerror.h"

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

/// Takes every text item the painter draws; the painter has begun the first page.
class RecordingPrinter::Engine : public QPaintEngine
{
public:
    explicit Engine(RecordingPrinter &printer)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_printer(printer)
    {}

    bool begin(QPaintDevice *) override
    {
        m_printer.pages.append(QStringList());
        return true;
    }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &textItem) override
    {
        m_printer.pages.last().append(textItem.text());
    }
    Type type() const override { return QPaintEngine::User; }

private:
    RecordingPrinter &m_printer;
};

RecordingPrinter::RecordingPrinter()
    : QPrinter(QPrinter::HighResolution)
    , m_engine(std::make_unique<Engine>(*this))
{
    // The measures are those of a PDF printer; nothing is written.
    setOutputFormat(QPrinter::PdfFormat);
}

RecordingPrinter::~RecordingPrinter() = default;

bool RecordingPrinter::newPage()
{
    pages.append(QStringList());
    return true;
}

QPaintEngine *RecordingPrinter::paintEngine() const
{
    return m_engine.get();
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
