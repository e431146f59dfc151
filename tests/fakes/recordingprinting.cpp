// SPDX-License-Identifier: MIT
#include "recordingprinting.h"

#include "core/platform/zelmarerror.h"

#include <QFile>
#include <QHash>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

// Stands in for printing in tests and reads back the PDF files Qt writes. The spooler passes each
// job to the real layer and notes it; the printer swaps in a paint engine that stores text by
// page. The PDF reader first indexes the file's objects by number, then follows references from
// the page tree to each page's fonts and content, and turns glyph codes into text through the
// fonts' ToUnicode maps. It uses patterns rather than a full parser, so it relies on the layout Qt
// gives its files.
void RecordingPrintSpooler::printJob(const QTextDocument &document,
                                     QPrinter &printer,
                                     const QString &title)
{
    // Job numbers start at 1, so a `failAtJob` of 0 refuses nothing. A refused job is not added to
    // `jobs`, so the next call gets the same number.
    const int number = int(jobs.size()) + 1;
    if (number == failAtJob)
        throw ZelmarError(QStringLiteral("Принтер отказал"));

    // The caller's printer gets its own file name back on both the normal and the throwing path;
    // otherwise the next job would inherit this job's name.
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
    // Read from the printer after the job, so it shows the name the real layer left there, not
    // just the argument.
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
        // Opens the list for the first page; newPage() opens the later ones. Text is appended to
        // the last list, so one must exist before anything is drawn.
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

// Defined here, where Engine is a complete type, as unique_ptr needs for deleting it.
RecordingPrinter::~RecordingPrinter() = default;

bool RecordingPrinter::newPage()
{
    pages.append(QStringList());
    return true;
}

// QPainter asks the device for its engine, so returning the recorder here sends all drawing to it
// instead of to QPrinter's PDF engine.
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
    // The lookahead keeps the page tree's "/Type /Pages" out of the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(text.count(page));
}

namespace {

/// The objects of a PDF file by number: each one's dictionary and, for a stream, its data
/// (inflated when it is compressed).
struct PdfObject
{
    QString dictionary;
    QByteArray stream;
};

QHash<int, PdfObject> pdfObjects(const QByteArray &file)
{
    QHash<int, PdfObject> objects;
    static const QRegularExpression start(QStringLiteral("(\\d+) 0 obj\\b"));
    // Latin-1 gives one character per byte, so positions found in the text are also valid in the
    // raw file. UTF-8 decoding would shift them after binary data.
    const QString text = QString::fromLatin1(file);
    for (const QRegularExpressionMatch &m : start.globalMatch(text)) {
        const qsizetype from = m.capturedEnd();
        const qsizetype end = text.indexOf(QLatin1String("endobj"), from);
        if (end < 0)
            break;
        PdfObject object;
        qsizetype stream = text.indexOf(QLatin1String("stream"), from);
        // The search may run on into a later object; only a "stream" before this object's end
        // belongs to it.
        if (stream >= 0 && stream < end) {
            object.dictionary = text.mid(from, stream - from);
            // Skips the six letters of "stream" and then a single line end, since any further byte
            // is already data.
            stream += 6;
            if (text.mid(stream, 2) == QLatin1String("\r\n"))
                stream += 2;
            else if (text.mid(stream, 1) == QLatin1String("\n"))
                ++stream;
            const qsizetype streamEnd = text.indexOf(QLatin1String("endstream"), stream);
            QByteArray data = file.mid(stream, streamEnd - stream);
            if (object.dictionary.contains(QLatin1String("/FlateDecode"))) {
                // qUncompress wants the size first; it grows a size that is too small.
                const quint32 size = quint32(data.size()) * 4;
                const char header[4]
                    = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
                data = qUncompress(QByteArray(header, 4) + data);
            }
            object.stream = data;
        } else {
            object.dictionary = text.mid(from, end - from);
        }
        objects.insert(m.captured(1).toInt(), object);
    }
    return objects;
}

/// The object a dictionary's key refers to ("/Contents 8 0 R"); 0 when it has none.
int reference(const QString &dictionary, const QString &key)
{
    const QRegularExpression ref(QRegularExpression::escape(key)
                                 + QStringLiteral("\\s+(\\d+) 0 R"));
    const QRegularExpressionMatch m = ref.match(dictionary);
    // Objects in a PDF are numbered from 1, so looking up 0 yields an empty object, and the
    // callers end up with empty text instead of failing.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

/// UTF-16 code units written in hex ("041F0440").
QString fromHex(const QString &hex)
{
    QString text;
    // Four digits make one unit, so "041F0440" becomes two Cyrillic letters; an incomplete group
    // at the end is ignored. A surrogate pair comes out right as two units in a row.
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        text += QChar(char16_t(hex.mid(i, 4).toUShort(nullptr, 16)));
    return text;
}

/// A font's glyph codes and the characters they stand for, from its ToUnicode map.
QHash<uint, QString> toUnicode(const QString &cmap)
{
    QHash<uint, QString> glyphs;
    static const QRegularExpression ranges(QStringLiteral("beginbfrange(.*?)endbfrange"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (const QRegularExpressionMatch &block : ranges.globalMatch(cmap)) {
        for (const QRegularExpressionMatch &m : range.globalMatch(block.captured(1))) {
            const uint first = m.captured(1).toUInt(nullptr, 16);
            const uint last = m.captured(2).toUInt(nullptr, 16);
            const QString target = m.captured(3);
            if (target.startsWith(QLatin1Char('['))) {
                // A list gives each code its own text: <0003> <0004> [<0041> <0062>] maps 3 to "A"
                // and 4 to "b".
                uint code = first;
                for (const QRegularExpressionMatch &t : hex.globalMatch(target))
                    glyphs.insert(code++, fromHex(t.captured(1)));
            } else {
                const QString base = fromHex(target.mid(1, target.size() - 2));
                // A single target counts up in its last unit: <0003> <0005> <0041> maps 3, 4 and 5
                // to "A", "B" and "C". An empty base would have no last unit to advance, so it
                // maps nothing.
                for (uint code = first; code <= last && !base.isEmpty(); ++code)
                    glyphs.insert(code,
                                  base.left(base.size() - 1)
                                      + QChar(char16_t(base.back().unicode() + code - first)));
            }
        }
    }
    static const QRegularExpression chars(QStringLiteral("beginbfchar(.*?)endbfchar"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    for (const QRegularExpressionMatch &block : chars.globalMatch(cmap)) {
        for (const QRegularExpressionMatch &m : pair.globalMatch(block.captured(1)))
            glyphs.insert(m.captured(1).toUInt(nullptr, 16), fromHex(m.captured(2)));
    }
    return glyphs;
}

/// The lines of one page's content: each text object starts where its first move puts it, and
/// the text objects at the same height make one line.
QStringList pageLines(const QHash<int, PdfObject> &objects, const PdfObject &page)
{
    QString resources = page.dictionary;
    // The resources may stand in the page's dictionary or in an object of their own; in the second
    // case that object's dictionary is searched for fonts.
    if (const int ref = reference(page.dictionary, QStringLiteral("/Resources")))
        resources = objects.value(ref).dictionary;
    QHash<QString, QHash<uint, QString>> fonts;
    static const QRegularExpression fontRef(QStringLiteral("/(F\\d+)\\s+(\\d+) 0 R"));
    for (const QRegularExpressionMatch &m : fontRef.globalMatch(resources)) {
        const PdfObject font = objects.value(m.captured(2).toInt());
        fonts.insert(
            m.captured(1),
            toUnicode(QString::fromLatin1(
                objects.value(reference(font.dictionary, QStringLiteral("/ToUnicode"))).stream)));
    }

    const QString content = QString::fromLatin1(
        objects.value(reference(page.dictionary, QStringLiteral("/Contents"))).stream);
    // One pattern picks out four operators in the order they occur: the start of a text object, a
    // font choice (group 1), a move (groups 2 and 3) and glyphs in hex (group 4). The loop tells
    // them apart by which group is filled.
    static const QRegularExpression token(
        QStringLiteral("\\bBT\\b|/(F\\d+)\\s+[-\\d.]+\\s+Tf|([-\\d.]+)\\s+([-\\d.]+)\\s+Td|"
                       "<([0-9A-Fa-f]*)>\\s*Tj"));
    // Runs parallel to `lines`: entry i is the height of line i.
    QList<double> heights;
    QStringList lines;
    QHash<uint, QString> font;
    int line = -1;
    for (const QRegularExpressionMatch &m : token.globalMatch(content)) {
        if (m.captured(0) == QLatin1String("BT")) {
            // No line is chosen until the first move of this text object; glyphs shown before it
            // are dropped.
            line = -1;
        } else if (!m.captured(1).isEmpty()) {
            font = fonts.value(m.captured(1));
        } else if (!m.captured(3).isEmpty()) {
            // Later moves in the same text object only advance along the line, so they must not
            // choose another one.
            if (line >= 0)
                continue;
            const double y = m.captured(3).toDouble();
            // Heights are compared exactly; a text object at a known height continues that line,
            // in the order of the content.
            line = int(heights.indexOf(y));
            if (line < 0) {
                line = int(heights.size());
                heights << y;
                lines << QString();
            }
        } else if (line >= 0) {
            const QString glyphs = m.captured(4);
            for (qsizetype i = 0; i + 4 <= glyphs.size(); i += 4)
                lines[line] += font.value(glyphs.mid(i, 4).toUInt(nullptr, 16));
        }
    }
    // Top to bottom: the page's y axis points down in Qt's text objects.
    QList<int> order(heights.size());
    // Sorts indexes rather than the lines, so that heights and texts stay paired. Heights 650 and
    // 700 give the order 1, 0: the larger value comes first.
    std::iota(order.begin(), order.end(), 0);
    std::sort(
        order.begin(), order.end(), [&](int a, int b) { return -heights.at(a) < -heights.at(b); });
    QStringList sorted;
    for (int i : std::as_const(order)) {
        QString text = lines.at(i);
        for (QChar &c : text) {
            // Turns no-break spaces and tabs into plain spaces, so that tests can compare with
            // ordinary strings.
            if (c.isSpace())
                c = QLatin1Char(' ');
        }
        sorted << text.trimmed();
    }
    return sorted;
}

} // namespace

QList<QStringList> pdfPageLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QHash<int, PdfObject> objects = pdfObjects(file.readAll());
    QList<QStringList> pages;
    static const QRegularExpression kids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    for (const PdfObject &object : objects) {
        if (!object.dictionary.contains(QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b"))))
            continue;
        // The order of the references in /Kids is the page order: "[5 0 R 9 0 R]" reads object 5
        // and then object 9.
        const QString list = kids.match(object.dictionary).captured(1);
        for (const QRegularExpressionMatch &m : ref.globalMatch(list))
            pages << pageLines(objects, objects.value(m.captured(1).toInt()));
    }
    return pages;
}
