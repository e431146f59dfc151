// SPDX-License-Identifier: MIT
// The work benchmarks: each runs Zelmar's own code and a bare-Qt baseline doing the same job in
// one process, alternately, and prints the medians of both. Started by the runner (benchrunner),
// one case a run:
//
//   workbench opensave  [--iterations N]   Open and Save of a 65535-byte source on the main
//                                          window, against QFile reading and writing its bytes;
//                                          then Open in each encoding against a bare read,
//                                          decode and setPlainText of the same bytes
//   workbench keystroke [--iterations N]   one typed character at the end of a 65535-byte page,
//                                          against the same key in a bare QPlainTextEdit
//   workbench open      [--iterations N]   Open of a 65535-byte source on the main window, the
//                                          page repainted (colours and line numbers on),
//                                          against QFile, QStringDecoder and setPlainText of
//                                          the same bytes into a bare QPlainTextEdit, repainted
//   workbench toolrun   [--iterations N] --tool PATH [--other-tool PATH]
//                                          "Транслятор" with PATH as the assembler, against
//                                          QProcess starting PATH and waiting for it; the
//                                          other tool is measured the same way, unbound
//   workbench flood     [--iterations N] --tool PATH
//                                          "Транслятор" with the tests' fake tool as the
//                                          assembler printing 100 MiB, in lines of 100 bytes
//                                          and then with no line break, against QProcess
//                                          reading the same output and dropping it
//   workbench messages  [--iterations N] --tool PATH --width W [--count N]
//                                          "Транслятор" with the tests' fake tool printing N
//                                          (10,000) assembler messages of W characters, the
//                                          output window open, against the same press with
//                                          the same bytes as plain lines that are no messages
//   workbench messages  --memory messages|lines --tool PATH --width W [--count N]
//                                          one such press in this process; prints its memory
//   workbench dosbutton [--iterations N] --dosbox PATH --standins DIR
//                                          "Транслятор" with the tests' fake DOS assembler on
//                                          "my prog.asm" with an include file, through DOSBox,
//                                          against the DOSBox command the route prepares for it,
//                                          started by hand and waited for
//   workbench pages N                      N pages each holding a 65535-byte file; prints the
//                                          process's memory once they are shown
//
// Every case works in a fresh temporary folder made its working directory. Timing lines read
//   result ID us N BASELINE_MEDIAN BASELINE_MIN BASELINE_MAX ZELMAR_MEDIAN ZELMAR_MIN ZELMAR_MAX
// and the memory line
//   memory rss_kib=N hwm_kib=N
// An unexpected message box or a failed step ends the case with exit code 1 and the reason on
// standard error.
#include "benchresult.h"
#include "dosbenchsupport.h"

#include "core/editor/sourcetext.h"
#include "core/toolchain/commandline.h"
#include "core/toolchain/dos/dossession.h"
#include "core/toolchain/messages/runmessages.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/commands/buildcommands.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/prompts.h"
#include "gui/platform/qtprompts.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

/// The size of every source the benchmarks use: the largest file Open accepts.
constexpr qsizetype SourceSize = 65535;

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "workbench: %s\n", qPrintable(why));
    std::exit(1);
}

/// Answers the open and save dialogs with the names the case sets; any message box is a failure
/// of the run, since none is expected on these paths.
class BenchPrompts : public Prompts
{
public:
    QString openName;
    QString saveName;

    PromptAnswer
    message(const QString &text, const QString &caption, PromptIcon, PromptButtons) override
    {
        fail(QStringLiteral("unexpected message box \"%1\": %2").arg(caption, text));
    }
    QString openFileName(const FileDialogRequest &) override { return openName; }
    QString saveFileName(const FileDialogRequest &) override { return saveName; }
    bool chooseFont(QFont &) override { return false; }
    bool choosePrinter(QPrinter &) override { return false; }
    int execDialog(QDialog &) override { return 0; }
};

/// A plausible assembler source of exactly SourceSize bytes: CR LF line ends, instructions with
/// Russian comments, in the encoding given (Windows-1251 unless told).
QByteArray sampleSource(SourceEncoding encoding = SourceEncoding::Windows1251)
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < SourceSize; ++i) {
        const QString line = QStringLiteral("lbl%1:\tmov\tax, word ptr [bx+si+%1]\t; загрузка "
                                            "слова номер %1\n")
                                 .arg(i);
        bytes += encodeSourceText(line, SourceFormat{encoding, false});
    }
    bytes.truncate(SourceSize);
    // A cut between CR and LF would leave a lone CR, which reads back as a line break of its own;
    // one inside a UTF-8 letter would leave bytes of no character.
    qsizetype end = bytes.size();
    if (encoding == SourceEncoding::Utf8) {
        while (end > 0 && (uchar(bytes[end - 1]) & 0xC0) == 0x80)
            --end;
        if (end > 0 && uchar(bytes[end - 1]) >= 0xC0)
            --end;
    }
    if (end > 0 && bytes[end - 1] == '\r')
        --end;
    for (qsizetype k = end; k < bytes.size(); ++k)
        bytes[k] = ';';
    return bytes;
}

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString()));
}

QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
    return file.readAll();
}

/// Microseconds taken by `step`.
double timeUs(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1000.0;
}

/// A field of /proc/self/status, in KiB.
long statusKiB(const char *field)
{
    std::ifstream in("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

void report(const char *id, const Pair &pair)
{
    if (!printResult(id, pair))
        fail(QStringLiteral("no samples for %1").arg(QLatin1String(id)));
}

/// The program's three windows as the real start makes them, the main one shown and active.
struct Zelmar
{
    BenchPrompts prompts;
    ZelmarWindows windows{prompts, {QStringLiteral("zelmar")}};
    TMainForm &form = *windows.main;

    Zelmar()
    {
        form.show();
        if (!QTest::qWaitForWindowActive(&form))
            fail(QStringLiteral("the main window did not become active"));
    }

    /// Open through the menu item, the dialog answered with `fileName`.
    void open(const QString &fileName)
    {
        prompts.openName = fileName;
        form.mOpen->trigger();
        if (form.pages().FileNames()[form.pages().current()] != fileName)
            fail(QStringLiteral("Open did not bind the page to %1").arg(fileName));
    }
};

void activate(QWidget &window, QWidget &focus)
{
    window.raise();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        fail(QStringLiteral("a window did not become active"));
    focus.setFocus();
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != &focus)
        fail(QStringLiteral("the editor did not take the focus"));
}

// ---------------------------------------------------------------------------------------------

/// A bare QPlainTextEdit as the central widget of `bare`, with the memo's font, line mode,
/// scroll bars and size and, when given, its text, shown: the baseline of the editor's rows.
QPlainTextEdit *
showBareEditorLike(QMainWindow &bare, const QPlainTextEdit *memo, const QString &text = QString())
{
    auto *edit = new QPlainTextEdit;
    bare.setCentralWidget(edit);
    setMemoFont(edit, memo->font());
    edit->setLineWrapMode(memo->lineWrapMode());
    edit->setHorizontalScrollBarPolicy(memo->horizontalScrollBarPolicy());
    edit->setVerticalScrollBarPolicy(memo->verticalScrollBarPolicy());
    if (!text.isNull())
        edit->setPlainText(text);
    bare.resize(memo->size());
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare))
        fail(QStringLiteral("the baseline window was not shown"));
    return edit;
}

int openSave(int iterations)
{
    const QByteArray bytes = sampleSource();
    const QString zelmarFile = QDir::current().absoluteFilePath(QStringLiteral("zelmar.asm"));
    const QString plainFile = QDir::current().absoluteFilePath(QStringLiteral("plain.asm"));
    const QString layerFile = QDir::current().absoluteFilePath(QStringLiteral("layer.asm"));
    writeBytes(zelmarFile, bytes);
    writeBytes(plainFile, bytes);
    writeBytes(layerFile, bytes);

    Zelmar z;
    const int page = z.form.pages().current();
    Pair open, save, both, layerRead, layerWrite, layerBoth;
    const int warmup = 3;
    for (int i = 0; i < warmup + iterations; ++i) {
        // Zelmar: the commands from the menu items, the dialog answered at once. Save writes
        // only a modified page, so the page is marked modified first; the bytes stay the same.
        const double zOpen = timeUs([&] { z.open(zelmarFile); });
        QCoreApplication::processEvents();
        z.form.pages().setModified(page, true);
        const double zSave = timeUs([&] { z.form.mSave->trigger(); });
        if (z.form.pages().isModified(page))
            fail(QStringLiteral("Save left the page modified"));
        QCoreApplication::processEvents();

        // Zelmar's file layer alone: the shared source reader and writer.
        QString text;
        const double lRead = timeUs([&] { text = readSourceFile(layerFile); });
        const double lWrite = timeUs([&] { writeSourceFile(layerFile, text); });

        // The baseline: the same bytes read and written with a plain QFile.
        QByteArray read;
        const double bRead = timeUs([&] {
            QFile file(plainFile);
            if (file.open(QIODevice::ReadOnly))
                read = file.readAll();
        });
        const double bWrite = timeUs([&] {
            QFile file(plainFile);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(read);
        });
        if (read.size() != SourceSize)
            fail(QStringLiteral("the baseline read %1 bytes").arg(read.size()));
        if (i < warmup)
            continue;
        open.zelmar.push_back(zOpen);
        save.zelmar.push_back(zSave);
        both.zelmar.push_back(zOpen + zSave);
        open.baseline.push_back(bRead);
        save.baseline.push_back(bWrite);
        both.baseline.push_back(bRead + bWrite);
        layerRead.zelmar.push_back(lRead);
        layerWrite.zelmar.push_back(lWrite);
        layerBoth.zelmar.push_back(lRead + lWrite);
        layerRead.baseline.push_back(bRead);
        layerWrite.baseline.push_back(bWrite);
        layerBoth.baseline.push_back(bRead + bWrite);
    }
    if (readBytes(zelmarFile) != bytes || readBytes(layerFile) != bytes)
        fail(QStringLiteral("saving changed the file's bytes"));
    report("opensave.total", both);
    report("opensave.open", open);
    report("opensave.save", save);
    report("opensave.layer", layerBoth);
    report("opensave.layer_read", layerRead);
    report("opensave.layer_write", layerWrite);

    // Open against bare Qt doing what opening needs: the bytes read, decoded in their encoding
    // and put into a plain-text editor of the memo's size and font, shown as the memo is.
    QMainWindow bare;
    QPlainTextEdit *memo = z.form.pages().currentMemo();
    QPlainTextEdit *edit = showBareEditorLike(bare, memo);
    const struct
    {
        const char *id;
        SourceEncoding encoding;
        const char *qtName;
    } encodings[] = {
        {"opensave.editor_windows1251", SourceEncoding::Windows1251, "windows-1251"},
        {"opensave.editor_cp866", SourceEncoding::Cp866, "IBM866"},
        {"opensave.editor_utf8", SourceEncoding::Utf8, "UTF-8"},
    };
    for (const auto &e : encodings) {
        const QByteArray source = sampleSource(e.encoding);
        const QString zelmarSource = QDir::current().absoluteFilePath(QStringLiteral("enc-z.asm"));
        const QString bareSource = QDir::current().absoluteFilePath(QStringLiteral("enc-b.asm"));
        writeBytes(zelmarSource, source);
        writeBytes(bareSource, source);
        Pair editor;
        for (int i = 0; i < warmup + iterations; ++i) {
            const double zOpen = timeUs([&] { z.open(zelmarSource); });
            QCoreApplication::processEvents();
            const double bOpen = timeUs([&] {
                QFile file(bareSource);
                if (!file.open(QIODevice::ReadOnly))
                    return;
                QStringDecoder decoder(e.qtName);
                QString text = decoder.decode(file.readAll());
                text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                edit->setPlainText(text);
            });
            QCoreApplication::processEvents();
            if (i < warmup)
                continue;
            editor.zelmar.push_back(zOpen);
            editor.baseline.push_back(bOpen);
        }
        if (z.form.pages().format(page).encoding != e.encoding)
            fail(QStringLiteral("Open read %1 in another encoding").arg(QLatin1String(e.qtName)));
        if (memoText(memo) != edit->toPlainText())
            fail(QStringLiteral("Open and the baseline read %1 differently")
                     .arg(QLatin1String(e.qtName)));
        report(e.id, editor);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------

int openShown(int iterations)
{
    const QByteArray bytes = sampleSource();
    const QString zelmarFile = QDir::current().absoluteFilePath(QStringLiteral("zelmar.asm"));
    const QString plainFile = QDir::current().absoluteFilePath(QStringLiteral("plain.asm"));
    writeBytes(zelmarFile, bytes);
    writeBytes(plainFile, bytes);

    Zelmar z;
    QPlainTextEdit *memo = z.form.pages().currentMemo();
    // The baseline: a bare editor of the memo's size, font, line mode and scroll bars.
    QMainWindow bare;
    QPlainTextEdit *edit = showBareEditorLike(bare, memo);

    Pair total, loaded, painted;
    const int warmup = 3;
    for (int i = 0; i < warmup + iterations; ++i) {
        QCoreApplication::processEvents();
        // Zelmar: Open from the menu item, then the page painted as the screen shows it, its
        // line numbers included.
        const double zLoad = timeUs([&] { z.open(zelmarFile); });
        const double zPaint = timeUs([&] { memo->repaint(); });
        QCoreApplication::processEvents();

        // The baseline: the bytes read, decoded and put into the editor, which is painted.
        const double bLoad = timeUs([&] {
            QFile file(plainFile);
            if (!file.open(QIODevice::ReadOnly))
                fail(QStringLiteral("cannot read %1").arg(plainFile));
            QStringDecoder decode("windows-1251");
            edit->setPlainText(decode(file.readAll()));
        });
        const double bPaint = timeUs([&] { edit->repaint(); });
        if (i < warmup)
            continue;
        total.zelmar.push_back(zLoad + zPaint);
        loaded.zelmar.push_back(zLoad);
        painted.zelmar.push_back(zPaint);
        total.baseline.push_back(bLoad + bPaint);
        loaded.baseline.push_back(bLoad);
        painted.baseline.push_back(bPaint);
    }
    if (edit->document()->blockCount() != memo->document()->blockCount())
        fail(QStringLiteral("the two editors hold different texts"));
    report("open.total", total);
    report("open.load", loaded);
    report("open.paint", painted);
    return 0;
}

// ---------------------------------------------------------------------------------------------

int keystroke(int iterations)
{
    const QByteArray bytes = sampleSource();
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("page.asm"));
    writeBytes(file, bytes);

    Zelmar z;
    z.open(file);
    QPlainTextEdit *memo = z.form.pages().currentMemo();

    // The baseline: a bare main window around a bare QPlainTextEdit holding the same text, with
    // the memo's size, font, line mode and scroll bars, so that the editor does the same work
    // (a narrower editor scrolls sideways sooner) and only Zelmar's handling differs.
    QMainWindow bare;
    QPlainTextEdit *edit = showBareEditorLike(bare, memo, memoText(memo));

    Pair handling, frame;
    // In blocks, each editor's window active in turn; between blocks the typed characters are
    // taken out again, so that every key lands at the end of a 65535-character text.
    const int block = 20;
    const int warmup = 5;
    auto run = [&](QWidget &window,
                   QPlainTextEdit &editor,
                   std::vector<double> &handled,
                   std::vector<double> &painted,
                   int count,
                   bool measured) {
        activate(window, editor);
        editor.moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
        const qsizetype before = editor.document()->characterCount();
        for (int k = 0; k < count; ++k) {
            const double h = timeUs([&] { QTest::keyClick(&editor, Qt::Key_A); });
            // The repaint the key asked for: posted, and done by the next pass of the loop.
            const double p = timeUs([] { QCoreApplication::processEvents(); });
            if (measured) {
                handled.push_back(h);
                painted.push_back(h + p);
            }
        }
        if (editor.document()->characterCount() != before + count)
            fail(QStringLiteral("the keys did not type into the editor"));
        QTextCursor cursor(editor.document());
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, count);
        cursor.removeSelectedText();
    };
    run(z.form, *memo, handling.zelmar, frame.zelmar, warmup, false);
    run(bare, *edit, handling.baseline, frame.baseline, warmup, false);
    // Which side goes first changes from block to block, so that neither always follows the
    // other's window switch.
    for (int done = 0, round = 0; done < iterations; done += block, ++round) {
        const int count = std::min(block, iterations - done);
        if (round % 2 == 0) {
            run(z.form, *memo, handling.zelmar, frame.zelmar, count, true);
            run(bare, *edit, handling.baseline, frame.baseline, count, true);
        } else {
            run(bare, *edit, handling.baseline, frame.baseline, count, true);
            run(z.form, *memo, handling.zelmar, frame.zelmar, count, true);
        }
    }
    if (edit->size() != memo->size())
        fail(QStringLiteral("the baseline editor is not the memo's size"));
    if (z.form.Panel2->text().toInt() != memo->document()->blockCount())
        fail(QStringLiteral("the line panel does not show the last line"));
    report("keystroke.handling", handling);
    report("keystroke.frame", frame);
    return 0;
}

// ---------------------------------------------------------------------------------------------

int toolRun(int iterations, QString tool, QString otherTool)
{
    if (tool.isEmpty() || !QFileInfo(tool).isExecutable())
        fail(QStringLiteral("toolrun needs --tool PATH of a program to run"));
    const QByteArray bytes = sampleSource();
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("prog.asm"));
    writeBytes(file, bytes);

    Zelmar z;
    TasmPath = tool;

    auto press = [&] {
        const double us = timeUs([&] { z.form.BitBtn3->click(); });
        if (z.form.buildCommands().CmdLine().isEmpty())
            fail(QStringLiteral("the press composed no command line"));
        // The output window's last repaint, outside the measurement.
        QCoreApplication::processEvents();
        return us;
    };
    auto bareRun = [&](const QStringList &arguments) {
        return timeUs([&] {
            QProcess process;
            process.setProgram(tool);
            process.setArguments(arguments);
            process.start(QIODevice::ReadOnly);
            if (!process.waitForFinished(-1))
                fail(QStringLiteral("QProcess could not run %1").arg(tool));
        });
    };
    auto measure = [&](Pair &pair, const QStringList &arguments) {
        const int warmup = 3;
        for (int i = 0; i < warmup + iterations; ++i) {
            const double zelmar = press();
            const double baseline = bareRun(arguments);
            if (i < warmup)
                continue;
            pair.zelmar.push_back(zelmar);
            pair.baseline.push_back(baseline);
        }
    };

    // First with no page bound to a file: the press writes nothing and the command line is the
    // assembler alone. Then with the page bound to the source, which every press writes.
    Pair unbound, bound, other;
    measure(unbound, {});
    if (!otherTool.isEmpty()) {
        TasmPath = otherTool;
        std::swap(tool, otherTool);
        measure(other, {});
        std::swap(tool, otherTool);
        TasmPath = tool;
    }
    z.open(file);
    measure(bound, {QStringLiteral("prog.asm")});
    if (z.form.buildCommands().CmdLine() != tool + QStringLiteral(" prog.asm"))
        fail(QStringLiteral("unexpected command line %1").arg(z.form.buildCommands().CmdLine()));
    if (readBytes(file) != bytes)
        fail(QStringLiteral("the press changed the source's bytes"));
    report("toolrun.unbound", unbound);
    report("toolrun.bound", bound);
    if (!otherTool.isEmpty())
        report("toolrun.other", other);
    return 0;
}

// ---------------------------------------------------------------------------------------------

int flood(int iterations, const QString &tool)
{
    if (tool.isEmpty() || !QFileInfo(tool).isExecutable())
        fail(QStringLiteral("flood needs --tool PATH of the tests' fake tool"));
    Zelmar z;
    TasmPath = tool;

    auto bareRun = [&] {
        return timeUs([&] {
            QProcess process;
            process.setProgram(tool);
            process.start(QIODevice::ReadOnly);
            while (process.waitForReadyRead(-1))
                process.readAll();
            if (!process.waitForFinished(-1) && process.state() != QProcess::NotRunning)
                fail(QStringLiteral("QProcess could not run %1").arg(tool));
        });
    };
    auto press = [&] {
        const double us = timeUs([&] { z.form.BitBtn3->click(); });
        const QString text = z.form.buildCommands().toolOutput()->text();
        if (!text.endsWith(QStringLiteral("\nкод завершения 0\nУспешно")))
            fail(QStringLiteral("the flood did not end well: %1").arg(text.right(80)));
        QCoreApplication::processEvents();
        return us;
    };
    auto measure = [&](Pair &pair) {
        const int warmup = 1;
        for (int i = 0; i < warmup + iterations; ++i) {
            const double zelmar = press();
            const double baseline = bareRun();
            if (i < warmup)
                continue;
            pair.zelmar.push_back(zelmar);
            pair.baseline.push_back(baseline);
        }
    };

    // 100 MiB: 1048576 lines of 99 characters and a line break, then one line of 100 MiB.
    Pair lines, blob;
    qputenv("FAKETOOL_LINES", "1048576");
    qputenv("FAKETOOL_WIDTH", "99");
    measure(lines);
    qunsetenv("FAKETOOL_LINES");
    qunsetenv("FAKETOOL_WIDTH");
    qputenv("FAKETOOL_BLOB_MB", "100");
    measure(blob);
    qunsetenv("FAKETOOL_BLOB_MB");
    printResult("flood.lines", lines);
    printResult("flood.blob", blob);
    return 0;
}

// ---------------------------------------------------------------------------------------------

/// The source the flood's messages name: 1000 lines, so that every message's file and line
/// exist, as in a real run.
void writeFloodSource()
{
    QByteArray bytes;
    for (int i = 1; i <= 1000; ++i)
        bytes += "lbl" + QByteArray::number(i) + ":\tmov\tax, word ptr [bx+si+"
                 + QByteArray::number(i) + "]\r\n";
    writeBytes(QDir::current().absoluteFilePath(QStringLiteral("flood.asm")), bytes);
}

/// Sets the fake tool up to print `count` lines of `width` characters: assembler messages, or
/// plain lines of the same bytes.
void floodOf(bool messages, int count, int width)
{
    qunsetenv(messages ? "FAKETOOL_LINES" : "FAKETOOL_MESSAGE_LINES");
    qputenv(messages ? "FAKETOOL_MESSAGE_LINES" : "FAKETOOL_LINES", QByteArray::number(count));
    qputenv("FAKETOOL_WIDTH", QByteArray::number(width));
}

int messageFlood(int iterations, const QString &tool, int count, int width, const QString &memory)
{
    if (tool.isEmpty() || !QFileInfo(tool).isExecutable())
        fail(QStringLiteral("messages needs --tool PATH of the tests' fake tool"));
    if (width < 40)
        fail(QStringLiteral("messages needs --width of 40 characters or more"));
    if (!memory.isEmpty() && memory != QLatin1String("messages")
        && memory != QLatin1String("lines"))
        fail(QStringLiteral("--memory takes messages or lines"));
    writeFloodSource();
    Zelmar z;
    TasmPath = tool;

    const QString listed = QStringLiteral("\nОшибок: %1, предупреждений: 0").arg(count);
    auto press = [&](bool messages) {
        floodOf(messages, count, width);
        const double us = timeUs([&] { z.form.BitBtn3->click(); });
        const ToolOutputWindow *out = z.form.buildCommands().toolOutput();
        const QString text = out->text();
        if (!text.endsWith(messages ? listed : QStringLiteral("\nУспешно")))
            fail(QStringLiteral("the run did not end as expected: %1").arg(text.right(80)));
        const int rows = z.form.buildCommands().messages().rowCount();
        if (rows != (messages ? std::min(count, int(RunMessages::MaxMessages)) : 0))
            fail(QStringLiteral("%1 messages listed").arg(rows));
        // The list and the output as the user sees them, outside the measurement.
        QCoreApplication::processEvents();
        return us;
    };

    if (!memory.isEmpty()) {
        press(memory == QLatin1String("messages"));
        std::printf("memory rss_kib=%ld hwm_kib=%ld\n", statusKiB("VmRSS"), statusKiB("VmHWM"));
        return 0;
    }
    Pair pair;
    const int warmup = 1;
    for (int i = 0; i < warmup + iterations; ++i) {
        // The sides take turns going first.
        double zelmar = 0;
        double baseline = 0;
        if (i % 2 == 0) {
            zelmar = press(true);
            baseline = press(false);
        } else {
            baseline = press(false);
            zelmar = press(true);
        }
        if (i < warmup)
            continue;
        pair.zelmar.push_back(zelmar);
        pair.baseline.push_back(baseline);
    }
    const QByteArray id = "messages." + QByteArray::number(width);
    report(id.constData(), pair);
    return 0;
}

// ---------------------------------------------------------------------------------------------

int dosButton(int iterations, const QString &dosbox, const QString &standins)
{
    if (dosbox.isEmpty() || standins.isEmpty())
        fail(QStringLiteral("dosbutton needs --dosbox PATH and --standins DIR"));
    const DosBenchFolder made = makeDosBenchFolder(standins);
    if (!made.error.isEmpty())
        fail(made.error);
    const QString &tasm = made.tasm;
    const QString &src = made.src;
    const QString source = src + QStringLiteral("/my prog.asm");

    Zelmar z;
    TasmPath = tasm;
    DosBoxPath = dosbox;
    z.open(source);

    // The baseline: the very DOSBox command the route generates, prepared once.
    DosSession byHand;
    DosSession::Options options;
    options.dosbox = dosbox;
    if (!byHand.prepare(
            composeToolCommand(tasm, {}, {}, QStringLiteral("my prog.asm")), src, options))
        fail(byHand.error());
    const QString shortBase = QRegularExpression(QStringLiteral("ZS[0-9A-F]{6}"))
                                  .match(byHand.dosCommandLine())
                                  .captured();
    auto hand = [&] {
        const double us = dosboxByHand(byHand.launch());
        if (us < 0)
            fail(QStringLiteral("DOSBox by hand did not end"));
        // What the hand run left under the short name is not the user's.
        if (!QFile::remove(src + QLatin1Char('/') + shortBase + QStringLiteral(".OBJ")))
            fail(QStringLiteral("the hand run left no %1.OBJ").arg(shortBase));
        return us;
    };
    auto press = [&] {
        QFile::remove(src + QStringLiteral("/my prog.obj"));
        const double us = timeUs([&] { z.form.BitBtn3->click(); });
        const QString text = z.form.buildCommands().toolOutput()->text();
        if (!text.endsWith(QStringLiteral("\nкод завершения 0\nУспешно")))
            fail(QStringLiteral("the assembly did not end well: %1").arg(text.right(200)));
        if (!QFile::exists(src + QStringLiteral("/my prog.obj")))
            fail(QStringLiteral("the assembly left no my prog.obj"));
        QCoreApplication::processEvents();
        return us;
    };

    Pair pair;
    const int warmup = 2;
    for (int i = 0; i < warmup + iterations; ++i) {
        // The sides take turns going first.
        double zelmar = 0;
        double baseline = 0;
        if (i % 2 == 0) {
            baseline = hand();
            zelmar = press();
        } else {
            zelmar = press();
            baseline = hand();
        }
        if (i < warmup)
            continue;
        pair.zelmar.push_back(zelmar);
        pair.baseline.push_back(baseline);
    }
    report("dosbox.button", pair);
    return 0;
}

// ---------------------------------------------------------------------------------------------

int pages(int count)
{
    if (count < 1 || count > SlotCount)
        fail(QStringLiteral("pages takes a count from 1 to %1").arg(SlotCount));
    const QByteArray bytes = sampleSource();
    Zelmar z;
    for (int k = 1; k <= count; ++k) {
        const QString file = QDir::current().absoluteFilePath(QStringLiteral("page%1.asm").arg(k));
        writeBytes(file, bytes);
        if (k > 1)
            z.form.mNewPage->trigger();
        z.open(file);
        // Each page shown and painted once, as the user would look at it.
        QCoreApplication::processEvents();
        z.form.pages().currentMemo()->repaint();
    }
    if (z.form.pages().PageCount() != count)
        fail(QStringLiteral("%1 pages shown instead of %2")
                 .arg(z.form.pages().PageCount())
                 .arg(count));
    std::printf("memory rss_kib=%ld hwm_kib=%ld\n", statusKiB("VmRSS"), statusKiB("VmHWM"));
    return 0;
}

int intArgument(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return fallback;
    bool ok = false;
    const int value = at + 1 < args.size() ? args.at(at + 1).toInt(&ok) : 0;
    if (!ok || value < 1)
        fail(QStringLiteral("%1 takes a positive number").arg(name));
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    prepareApplication();

    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);

    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        fail(QStringLiteral("cannot make a temporary working folder"));

    if (mode == QLatin1String("opensave"))
        return openSave(intArgument(args, QStringLiteral("--iterations"), 60));
    if (mode == QLatin1String("keystroke"))
        return keystroke(intArgument(args, QStringLiteral("--iterations"), 200));
    if (mode == QLatin1String("open"))
        return openShown(intArgument(args, QStringLiteral("--iterations"), 60));
    // The text after an option, or an empty text without it.
    auto text = [&args](const char *name) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 ? args.value(at + 1) : QString();
    };
    if (mode == QLatin1String("toolrun"))
        return toolRun(intArgument(args, QStringLiteral("--iterations"), 60),
                       text("--tool"),
                       text("--other-tool"));
    if (mode == QLatin1String("flood"))
        return flood(intArgument(args, QStringLiteral("--iterations"), 5), text("--tool"));
    if (mode == QLatin1String("messages")) {
        return messageFlood(intArgument(args, QStringLiteral("--iterations"), 5),
                            text("--tool"),
                            intArgument(args, QStringLiteral("--count"), 10000),
                            intArgument(args, QStringLiteral("--width"), 60),
                            text("--memory"));
    }
    if (mode == QLatin1String("dosbutton"))
        return dosButton(intArgument(args, QStringLiteral("--iterations"), 10),
                         text("--dosbox"),
                         text("--standins"));
    if (mode == QLatin1String("pages"))
        return pages(args.value(2).toInt());
    std::fputs(
        "usage: workbench opensave|keystroke|open [--iterations N]\n"
        "       workbench toolrun --tool PATH [--other-tool PATH] [--iterations N]\n"
        "       workbench flood --tool PATH [--iterations N]\n"
        "       workbench messages --tool PATH --width W [--count N] [--iterations N]\n"
        "       workbench messages --memory messages|lines --tool PATH --width W [--count N]\n"
        "       workbench dosbutton --dosbox PATH --standins DIR [--iterations N]\n"
        "       workbench pages N\n",
        stderr);
    return 2;
}
