// SPDX-License-Identifier: MIT
// The print command: the print dialog, the layout in the page memo's font, one job per copy.
#include "fakes/formtestcase.h"
#include "fakes/recordingprinting.h"
#include "gui/app/mainform.h"
#include "gui/commands/printcommand.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/qtprompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <cmath>

// Drives the print command from the form's menu action down to finished PDF files and compares the
// pages with the text of the page memo. A typical test loads text into a page slot, queues an
// answer for the print dialog, triggers mPrint, and then reads the recorded jobs, the PDF and any
// message box. The answer has to be queued before the trigger, because the command asks for it
// while the trigger runs. Two tests leave the form out and hand a document straight to
// QtPrintSpooler with a recording printer, to see what is drawn on each page. The last one fills
// in Qt's own print dialog with mouse and keys.
class TestPrinting : public FormTestCase
{
    Q_OBJECT

private slots:
    void init();

    void longPageBreaksIntoPages_data();
    void longPageBreaksIntoPages();
    void printsInThePageMemosFont();
    void longLinesWrap_data();
    void longLinesWrap();
    void oneJobPerCopy_data();
    void oneJobPerCopy();
    void cancelPrintsNothingAndNextDialogOffersLastPrinter();
    void printerThatCannotStartShowsTheErrorBox();
    void refusedCopyEndsTheCommand();
    void eachPageDrawsOnlyItsOwnLines_data();
    void eachPageDrawsOnlyItsOwnLines();
    void pageRangeAndOrderOfTheDialog_data();
    void pageRangeAndOrderOfTheDialog();
    void realDialogsPageRange_data();
    void realDialogsPageRange();

private:
    /// Queues a confirmed print dialog that prints to `fileName` with `copies` copies.
    void answerPdf(const QString &fileName, int copies = 1);
    // Gives a path inside the test's folder and creates nothing, so a test can also use it to
    // check that a file is absent.
    QString pdf(const QString &name) const { return folder().filePath(name); }

    // The form's print command holds a pointer to this object, so init() assigns a new value to it
    // in place and the address stays the same.
    RecordingPrintSpooler m_spooler;
};

// Qt Test calls this before each data row as well as before each plain test. Assigning a fresh
// spooler clears the jobs, the file prefix and the failing job number that an earlier row set;
// otherwise the job counts would add up from row to row.
void TestPrinting::init()
{
    FormTestCase::init();
    m_spooler = RecordingPrintSpooler();
    form().printCommand().setSpooler(&m_spooler);
}

// The lambda runs later, when the command asks for a printer, so it captures the name and the
// count by value; references to the parameters would dangle by then. Returning true confirms the
// dialog, as false cancels it in the cancel test.
void TestPrinting::answerPdf(const QString &fileName, int copies)
{
    prompts().answerPrint([fileName, copies](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        printer.setCopyCount(copies);
        return true;
    });
}

static QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

/// The names of the fonts a PDF file embeds, without their subset prefix.
static QSet<QString> pdfFonts(const QString &fileName)
{
    // A file that cannot be opened yields an empty set, which then fails the caller's comparison
    // with the expected name.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
    // search for the plain text names.
    const QString text = QString::fromLatin1(file.readAll());
    // The optional group drops the six capitals and the plus sign that mark an embedded subset:
    // "/BaseFont /ABCDEF+ZelmarTestMono-Bold" gives "ZelmarTestMono-Bold".
    static const QRegularExpression baseFont(
        QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([^\\s/>]+)"));
    QSet<QString> fonts;
    for (const QRegularExpressionMatch &m : baseFont.globalMatch(text))
        fonts << m.captured(1);
    return fonts;
}

// `points` is the size expected on paper, given apart from the memo's font because that font may
// be sized in pixels. The text is `fullPages` full pages plus `moreLines` lines, with the page
// capacity measured in the test itself.
void TestPrinting::longPageBreaksIntoPages_data()
{
    QTest::addColumn<QFont>("memoFont");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("fullPages");
    QTest::addColumn<int>("moreLines");

    // Pages filled to the last line that fits the printable area: any margin of the layout's own
    // would push lines onto a further page.
    QFont mono(testFontFamily());
    mono.setPointSize(10);
    QTest::newRow("10 points, two full pages") << mono << qreal(10) << 2 << 0;
    QTest::newRow("10 points, one line more") << mono << qreal(10) << 2 << 1;
    mono.setPointSize(20);
    QTest::newRow("20 points, three pages and a half") << mono << qreal(20) << 3 << 17;
    QTest::newRow("20 points, one line") << mono << qreal(20) << 0 << 1;
    // The editor's starting font is sized in screen pixels: 13 pixels are 9.75 points on paper.
    QFont pixels(testFontFamily());
    pixels.setPixelSize(13);
    // A font sized in pixels must be converted at 96 pixels to the inch: 13 * 72 / 96 = 9.75
    // points. Taken as 13 printer pixels, the text would be tiny at high resolution and two pages'
    // worth of lines would fit on one.
    QTest::newRow("13 pixels, two full pages") << pixels << qreal(13 * 72.0 / 96.0) << 2 << 0;
}

// Measures how many lines fit on a page, builds a text of exactly that many pages, and counts the
// pages of the printed PDF. With 2 full pages and 1 line more, 2 * perPage + 1 lines must give 3
// pages; with 0 and 1, a single line gives 1 page.
void TestPrinting::longPageBreaksIntoPages()
{
    QFETCH(QFont, memoFont);
    QFETCH(qreal, points);
    QFETCH(int, fullPages);
    QFETCH(int, moreLines);

    // The printer the dialog will hand out, measured beforehand with the font on paper.
    QPrinter measure(QPrinter::HighResolution);
    measure.setOutputFormat(QPrinter::PdfFormat);
    QFont onPaper = memoFont;
    onPaper.setPointSizeF(points);
    // Rounded down, since a line that fits in part belongs on the next page. The metrics are taken
    // for the printer, not the screen, so that they are in the same device units as its height.
    const int perPage = int(measure.height() / QFontMetricsF(onPaper, &measure).height());
    // The additional lines must stay below a full page, or the expected page count, which adds one
    // page at most for them, would be wrong.
    QVERIFY(perPage > moreLines);

    form().pages().Memos()[0]->setFont(memoFont);
    const QString text = numberedLines(fullPages * perPage + moreLines);
    form().pages().load(0, text);
    answerPdf(pdf(QStringLiteral("long.pdf")));
    form().mPrint->trigger();

    QCOMPARE(m_spooler.jobs.size(), 1);
    // The page capacity was computed on a separate QPrinter; equal heights show that it holds for
    // the printer the command used.
    QCOMPARE(form().printCommand().printer()->height(), measure.height());
    QCOMPARE(pdfPageCount(pdf(QStringLiteral("long.pdf"))), fullPages + (moreLines > 0 ? 1 : 0));
    // Laying out the text for paper must leave the memo's own text as it was.
    QCOMPARE(memoText(form().pages().Memos()[0]), text);
}

// Prints the second page while the first holds another text, so both the choice of page and the
// choice of font are tested. The font is checked twice, in the PDF and in the print control's
// document.
void TestPrinting::printsInThePageMemosFont()
{
    // Another page than the first, its own font: the hidden print control's font is not used.
    form().mNewPageClick();
    QCOMPARE(form().pages().current(), 1);
    QFont font(testFontFamily());
    font.setPointSize(14);
    font.setBold(true);
    font.setItalic(true);
    form().pages().Memos()[1]->setFont(font);
    form().pages().load(1, QStringLiteral("mov ax, 4C00h\n\nint 21h"));
    form().pages().load(0, QStringLiteral("not this page"));

    answerPdf(pdf(QStringLiteral("font.pdf")));
    form().mPrint->trigger();

    // The comparison is with the whole set, so a second embedded font, such as a fallback for part
    // of the text, fails the test too.
    QCOMPARE(pdfFonts(pdf(QStringLiteral("font.pdf"))),
             QSet<QString>{QStringLiteral("ZelmarTestMono-Bold")});
    // Every line, the empty one too, has that font.
    for (QTextBlock block = form().RichEdit1->document()->begin(); block.isValid();
         block = block.next()) {
        // At the end of a block charFormat() describes the text before the cursor. In an empty
        // block there is no such text and the block's own character format is read, which is how
        // the empty line's font is seen.
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock);
        const QFont printed = cursor.charFormat().font();
        QCOMPARE(printed.family(), testFontFamily());
        QCOMPARE(printed.pointSizeF(), 14.0);
        QVERIFY(printed.bold());
        QVERIFY(printed.italic());
    }
    QCOMPARE(form().RichEdit1->document()->toPlainText(),
             QStringLiteral("mov ax, 4C00h\n\nint 21h"));
}

// The first row is 2000 times 11 characters with blanks to break at. The second is 20000
// characters without one, so it can fit the page width only when a break inside a word is allowed.
void TestPrinting::longLinesWrap_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("words") << QStringLiteral("mov ax, bx ").repeated(2000);
    QTest::newRow("one long word") << QStringLiteral("x").repeated(20000);
}

void TestPrinting::longLinesWrap()
{
    QFETCH(QString, line);
    QFont mono(testFontFamily());
    mono.setPointSize(10);
    form().pages().Memos()[0]->setFont(mono);
    form().pages().load(0, line);
    // Cleared before printing so that the check at the end shows whether printing itself marks the
    // page as modified.
    form().pages().setModified(0, false);

    answerPdf(pdf(QStringLiteral("wrap.pdf")));
    form().mPrint->trigger();

    QPrinter &printer = *form().printCommand().printer();
    const QFontMetricsF metrics(mono, &printer);
    // Total width over page width is a lower bound for the number of lines, since breaking at
    // blanks leaves line ends unfilled. If it came to 200 with 70 lines to a page, at least
    // ceil(200 / 70) = 3 pages would be needed; text cut off at the margin would give one.
    const qreal wrappedLines = metrics.horizontalAdvance(line) / printer.width();
    const int perPage = int(printer.height() / metrics.height());
    QVERIFY2(wrappedLines > 2 * perPage, "the line must fill more than two pages once wrapped");
    QVERIFY(pdfPageCount(pdf(QStringLiteral("wrap.pdf")))
            >= int(std::ceil(wrappedLines / perPage)));
    QCOMPARE(memoText(form().pages().Memos()[0]), line);
    QVERIFY(!form().pages().isModified(0));
}

// An empty page still counts as one printed page. The 200 lines at 10 points take three pages, so
// a copy there is a job of several pages rather than one job per page.
void TestPrinting::oneJobPerCopy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("pagesEach");
    QTest::newRow("three copies") << QStringLiteral("mov ax, bx\nret") << 3 << 1;
    QTest::newRow("empty page, two copies") << QString() << 2 << 1;
    QTest::newRow("long page, two copies") << numberedLines(200) << 2 << 3;
}

void TestPrinting::oneJobPerCopy()
{
    QFETCH(QString, text);
    QFETCH(int, copies);
    QFETCH(int, pagesEach);

    QFont mono(testFontFamily());
    mono.setPointSize(10);
    form().pages().Memos()[0]->setFont(mono);
    form().pages().load(0, text);
    // Each job gets a file of its own under this prefix, copy-1.pdf, copy-2.pdf and so on. With
    // the printer's single file name every copy would overwrite the one before.
    m_spooler.separateFiles = pdf(QStringLiteral("copy"));
    answerPdf(pdf(QStringLiteral("printer.pdf")), copies);
    form().mPrint->trigger();

    QCOMPARE(m_spooler.jobs.size(), copies);
    for (int k = 1; k <= copies; ++k) {
        const RecordingPrintSpooler::Job &job = m_spooler.jobs.at(k - 1);
        QCOMPARE(job.title, QStringLiteral("Печать Zelmar"));
        // The copies are made by repeating the job, so each job must ask for one copy; three jobs
        // of three copies would print nine.
        QCOMPARE(job.copyCount, 1);
        QCOMPARE(job.fileName, pdf(QStringLiteral("copy-%1.pdf").arg(k)));
        QCOMPARE(pdfPageCount(job.fileName), pagesEach);
    }
    // The dialog keeps the number of copies chosen for its next showing.
    QCOMPARE(form().printCommand().printer()->copyCount(), copies);
    QVERIFY(prompts().messages().isEmpty());
}

// Prints once, then cancels a second dialog. The same QPrinter object must be offered with the
// file name of the first print still set, and the cancelled command must leave no trace.
void TestPrinting::cancelPrintsNothingAndNextDialogOffersLastPrinter()
{
    form().pages().load(0, QStringLiteral("first"));
    const QString chosen = pdf(QStringLiteral("chosen.pdf"));
    answerPdf(chosen);
    form().mPrint->trigger();
    QCOMPARE(m_spooler.jobs.size(), 1);
    // Removed so that the file's absence at the end proves that the cancelled command wrote
    // nothing; left in place, it would look the same either way.
    QFile::remove(chosen);

    form().pages().load(0, QStringLiteral("second"));
    const QPrinter *first = form().printCommand().printer();
    const QPrinter *offered = nullptr;
    QString offeredFile;
    prompts().answerPrint([&](QPrinter &printer) {
        offered = &printer;
        offeredFile = printer.outputFileName();
        // The dialog's cancel. The print control must still hold "first" afterwards, which means
        // the new text may be copied into it after the dialog is confirmed and not before.
        return false;
    });
    form().mPrint->trigger();

    QCOMPARE(offered, first);
    QCOMPARE(offeredFile, chosen);
    QCOMPARE(m_spooler.jobs.size(), 1);
    QVERIFY(!QFile::exists(chosen));
    // The print control keeps the text of the last print.
    QCOMPARE(form().RichEdit1->document()->toPlainText(), QStringLiteral("first"));
    QVERIFY(prompts().messages().isEmpty());
}

// Uses a path below an ordinary file, where no PDF can be created. Two copies are asked for, but
// one box is expected and no job recorded: the first failure ends the command.
void TestPrinting::printerThatCannotStartShowsTheErrorBox()
{
    folder().write(QStringLiteral("file.txt"), "a file, not a folder");
    const QString impossible = pdf(QStringLiteral("file.txt/out.pdf"));
    form().pages().load(0, QStringLiteral("text"));
    answerPdf(impossible, 2);
    prompts().answerMessage(PromptAnswer::Ok);
    // Has to be set before the trigger. It also makes the test fail when the QPainter warning does
    // not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QPainter::begin")));
    form().mPrint->trigger();

    const auto boxes = prompts().messages();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Zelmar"));
    QCOMPARE(boxes[0].icon, PromptIcon::Error);
    QCOMPARE(boxes[0].text, QStringLiteral("Не удалось создать файл печати «%1».").arg(impossible));
    QVERIFY(m_spooler.jobs.isEmpty());
    // The chosen number of copies survives a failed start as it does a successful print, although
    // each job is printed with a count of one.
    QCOMPARE(form().printCommand().printer()->copyCount(), 2);
}

// The spooler refuses the second of three copies. The refused job is not recorded, so one job
// remains, and the missing copy-3.pdf shows that the loop over the copies stopped.
void TestPrinting::refusedCopyEndsTheCommand()
{
    form().pages().load(0, QStringLiteral("text"));
    m_spooler.separateFiles = pdf(QStringLiteral("copy"));
    m_spooler.failAtJob = 2;
    answerPdf(pdf(QStringLiteral("printer.pdf")), 3);
    prompts().answerMessage(PromptAnswer::Ok);
    form().mPrint->trigger();

    // The first copy stays printed; the third is not tried.
    QCOMPARE(m_spooler.jobs.size(), 1);
    QCOMPARE(pdfPageCount(pdf(QStringLiteral("copy-1.pdf"))), 1);
    QVERIFY(!QFile::exists(pdf(QStringLiteral("copy-3.pdf"))));
    const auto boxes = prompts().messages();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Принтер отказал."));
    QCOMPARE(boxes[0].caption, QStringLiteral("Zelmar"));
}

/// A document of `text` in the tests' font at `points`, as the print command makes it.
static std::unique_ptr<QTextDocument> printDocument(const QString &text, int points)
{
    QFont font(testFontFamily());
    font.setPointSize(points);
    auto document = std::make_unique<QTextDocument>();
    QTextCharFormat format;
    format.setFont(font);
    QTextCursor(document.get()).insertText(text, format);
    return document;
}

// The sizes vary where the page boundary falls between lines. The last row is a single block that
// spans several pages, so its pages have to be split between the wrapped lines of one paragraph.
void TestPrinting::eachPageDrawsOnlyItsOwnLines_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("text");
    tableRow("10 points", 10, numberedLines(250));
    tableRow("13 points", 13, numberedLines(200));
    tableRow("20 points", 20, numberedLines(120));
    tableRow("one line wrapped over pages", 10, QStringLiteral("mov ax, bx ").repeated(3000));
}

void TestPrinting::eachPageDrawsOnlyItsOwnLines()
{
    QFETCH(int, points);
    QFETCH(QString, text);
    const auto document = printDocument(text, points);

    RecordingPrinter printer;
    QtPrintSpooler().printJob(*document, printer, QStringLiteral("Печать Zelmar"));

    // Every character once, in order, on more than two pages, each page with lines of its own
    // (the blanks where a line wraps are not drawn).
    QVERIFY(printer.pages.size() > 2);
    // Joining what the pages drew exposes both kinds of error: a line drawn at the foot of one
    // page and again at the head of the next appears twice, and a line that falls between two
    // pages is missing.
    QString drawn;
    for (const QStringList &page : std::as_const(printer.pages)) {
        QVERIFY(!page.isEmpty());
        drawn += page.join(QString());
    }
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    // remove() changes the string it is called on, hence the copy of `text`. Blanks are taken out
    // of both sides because those at a wrap are not drawn.
    QCOMPARE(drawn.remove(blanks), QString(text).remove(blanks));
}

// Page numbers count from 1 in the whole document of four pages. A range is cut at the last page,
// so "2-9" prints 2, 3 and 4, while "7-9" prints nothing at all. The reverse order applies within
// the range: "2-3" gives 3, 2.
void TestPrinting::pageRangeAndOrderOfTheDialog_data()
{
    QTest::addColumn<QString>("ranges"); // as typed in a print dialog; empty prints every page
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QList<int>>("printed"); // the pages printed, from 1, in order
    QTest::newRow("every page") << "" << false << QList<int>{1, 2, 3, 4};
    QTest::newRow("pages 2 to 3") << "2-3" << false << QList<int>{2, 3};
    QTest::newRow("pages 1 and 4") << "1,4" << false << QList<int>{1, 4};
    QTest::newRow("past the end") << "2-9" << false << QList<int>{2, 3, 4};
    QTest::newRow("last page first") << "" << true << QList<int>{4, 3, 2, 1};
    QTest::newRow("pages 2 to 3, last first") << "2-3" << true << QList<int>{3, 2};
    QTest::newRow("wholly past the end") << "7-9" << false << QList<int>{};
}

void TestPrinting::pageRangeAndOrderOfTheDialog()
{
    QFETCH(QString, ranges);
    QFETCH(bool, lastFirst);
    QFETCH(QList<int>, printed);
    const auto document = printDocument(numberedLines(250), 10);
    RecordingPrinter all;
    QtPrintSpooler().printJob(*document, all, QStringLiteral("Печать Zelmar"));
    // The page numbers in the table rest on a document of four pages. A change of font or page
    // size that alters this stops the test here.
    QCOMPARE(all.pages.size(), 4);

    RecordingPrinter printer;
    if (!ranges.isEmpty()) {
        // Both settings are made, the mode and the ranges themselves. The rows without a range
        // leave the printer's mode untouched, which must mean every page.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(ranges));
    }
    printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    QtPrintSpooler().printJob(*document, printer, QStringLiteral("Печать Zelmar"));
    QList<QStringList> expected;
    for (int page : std::as_const(printed))
        expected << all.pages.at(page - 1);
    // Compares the drawn lines page by page with the full print, so the right number of pages with
    // the wrong contents or order still fails.
    QCOMPARE(printer.pages, expected);
}

/// Clicks a button with the mouse where a click takes: the middle of a push button, the box or
/// circle of a check box or radio button.
static void clickButton(QAbstractButton *button)
{
    // Right for a push button. A check box or radio button can be wider than its label, and then
    // its centre lies outside the area that reacts to a click.
    QPoint at = button->rect().center();
    if (qobject_cast<QRadioButton *>(button) || qobject_cast<QCheckBox *>(button)) {
        QStyleOptionButton option;
        // The style works out the indicator's place from the option's rectangle and layout
        // direction, so these must be filled in from the button first.
        option.initFrom(button);
        at = button->style()
                 ->subElementRect(qobject_cast<QRadioButton *>(button)
                                      ? QStyle::SE_RadioButtonIndicator
                                      : QStyle::SE_CheckBoxIndicator,
                                  &option,
                                  button)
                 .center();
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

/// Types a number into a spin box as a user does: a click into it, all of its text selected,
/// the digits typed over it.
static void typeNumber(QSpinBox *spin, int number)
{
    QTest::mouseClick(spin, Qt::LeftButton);
    // Without the selection the digits would join the number already there: 3 typed into a field
    // showing 1 would read 13 or 31.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QString::number(number));
}

/// Uses Qt's own print dialog as a user would: opens its options, picks "Pages from" `from`
/// "to" `to` (or leaves every page when `from` is 0), ticks the reverse order when asked, and
/// presses Print. False when a control was not there.
static bool usePrintDialog(QPrintDialog &dialog, int from, int to, bool lastFirst)
{
    // The controls are found by the object names inside Qt's dialog. When one is missing the
    // function gives up before touching anything, and the caller's check of `used` fails with a
    // clear message.
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabs"));
    auto *copiesTab = dialog.findChild<QWidget *>(QStringLiteral("copiesTab"));
    auto *range = dialog.findChild<QRadioButton *>(QStringLiteral("printRange"));
    auto *fromPage = dialog.findChild<QSpinBox *>(QStringLiteral("from"));
    auto *toPage = dialog.findChild<QSpinBox *>(QStringLiteral("to"));
    auto *reverse = dialog.findChild<QCheckBox *>(QStringLiteral("reverse"));
    if (!buttons || !tabs || !copiesTab || !range || !fromPage || !toPage || !reverse)
        return false;
    QAbstractButton *more = nullptr;
    QAbstractButton *print = nullptr;
    for (QAbstractButton *button : buttons->buttons()) {
        // Recognised by role and not by label, so the search does not depend on the language of
        // the dialog.
        if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole)
            more = button;
        else if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            print = button;
    }
    if (!more || !print)
        return false;
    // The range and the order are under "Options >>", on the tab of the copies.
    clickButton(more);
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(copiesTab)).center());
    // Also false when the options did not unfold or the tab did not change, in which case the
    // clicks below would go to controls the user cannot see.
    if (!range->isVisible())
        return false;
    if (from > 0) {
        // The choice comes before the numbers because a disabled spin box ignores mouse and keys.
        // Reading both values back turns lost or refused input, such as a number above the field's
        // maximum, into a false result.
        clickButton(range);
        typeNumber(fromPage, from);
        typeNumber(toPage, to);
        if (fromPage->value() != from || toPage->value() != to)
            return false;
    }
    if (lastFirst)
        clickButton(reverse);
    // The result says that the controls were operated, not that the dialog closed; the caller
    // looks at that itself.
    clickButton(print);
    return true;
}

void TestPrinting::realDialogsPageRange_data()
{
    QTest::addColumn<int>("from"); // 0 prints every page
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QList<int>>("printed"); // the pages of the whole text printed, in order
    QTest::newRow("every page") << 0 << 0 << false << QList<int>{1, 2, 3, 4};
    QTest::newRow("pages 2 to 3") << 2 << 3 << false << QList<int>{2, 3};
    QTest::newRow("pages 2 to 3, last page first") << 2 << 3 << true << QList<int>{3, 2};
    QTest::newRow("pages 3 to 9") << 3 << 9 << false << QList<int>{3, 4};
}

// Prints the whole text once as a reference, then again through Qt's dialog, and expects the
// second PDF to hold the chosen pages of the first. For 3 to 9 these are pages 3 and 4, the text
// having no more.
void TestPrinting::realDialogsPageRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, lastFirst);
    QFETCH(QList<int>, printed);
    QFont mono(testFontFamily());
    mono.setPointSize(10);
    form().pages().Memos()[0]->setFont(mono);
    const QString text = numberedLines(250);
    form().pages().load(0, text);

    // The whole text first, each of its four pages starting where the one before ended.
    const QString whole = pdf(QStringLiteral("whole.pdf"));
    answerPdf(whole);
    form().mPrint->trigger();
    const QList<QStringList> pages = pdfPageLines(whole);
    QCOMPARE(pages.size(), 4);
    QStringList all;
    for (const QStringList &page : pages)
        all += page;
    // The pages joined must give back the 250 lines, so the reference is itself free of lost or
    // repeated lines before anything is compared with it.
    QCOMPARE(all, text.split(QLatin1Char('\n')));

    // Then through Qt's own print dialog, its fields filled in as a user fills them.
    const QString chosen = pdf(QStringLiteral("chosen.pdf"));
    bool used = false;
    prompts().answerPrint([&](QPrinter &printer) {
        printer.setOutputFileName(chosen);
        QTimer user;
        QDeadlineTimer deadline(10000);
        // choosePrinter() blocks in the dialog's own event loop, so the timer is what acts on the
        // dialog while it is open. The references to locals stay valid because the call returns
        // before they go out of scope.
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
                // Stopped first, so that events handled during the clicks cannot start the same
                // steps a second time.
                user.stop();
                used = usePrintDialog(*dialog, from, to, lastFirst);
                // If the steps failed, the dialog is still open; rejecting it lets choosePrinter()
                // return and the test fail instead of hanging.
                if (dialog->isVisible())
                    dialog->reject();
            } else if (deadline.hasExpired()) {
                user.stop();
                if (modal)
                    modal->close();
            }
        });
        user.start(10);
        return QtPrompts().choosePrinter(printer);
    });
    form().mPrint->trigger();
    QVERIFY2(used, "Qt's print dialog was not shown with its range fields");

    QList<QStringList> expected;
    for (int page : std::as_const(printed))
        expected << pages.at(page - 1);
    const QList<QStringList> got = pdfPageLines(chosen);
    QCOMPARE(got.size(), expected.size());
    // Comparing the first line of each page beforehand gives a failure message that names the line
    // a wrong page starts with.
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i).constFirst(), expected.at(i).constFirst());
    QCOMPARE(got, expected);
    QVERIFY(prompts().messages().isEmpty());
}

// Creates the QApplication that widgets need and runs the slots. The Q_OBJECT class is defined in
// a .cpp file, so its moc code is included below, after the class.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
