// SPDX-License-Identifier: MIT
// The tool messages listed in the output window and the way from a message to its line: the
// rows, the outcome, a double-click or Enter on the real list, F8 and F7 as the window system
// delivers them, the page that becomes current (bound or opened, bound, in the next free page),
// the caret, the marked line and when the mark goes.
#include "core/toolchain/runmessages.h"
#include "fakes/formtestcase.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/commands/buildcommands.h"
#include "gui/pages/memoedit.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>

namespace {

/// A source of `lines` lines, "line N" each, CR LF between them.
QByteArray numberedLines(int lines)
{
    QByteArrayList out;
    for (int i = 1; i <= lines; ++i)
        out << "line " + QByteArray::number(i);
    return out.join("\r\n");
}

/// Where a memo's caret and mark stand: "line L, column C, mark M" (lines from 1; the mark's
/// line, or 0 for none).
QString caretAndMark(const QPlainTextEdit *memo)
{
    const QTextCursor cursor = memo->textCursor();
    // The page's marks of the message layer: the caret's line has a mark of its own.
    QList<QTextEdit::ExtraSelection> marks;
    for (const QTextEdit::ExtraSelection &selection : memo->extraSelections()) {
        if (selection.format.intProperty(MemoEdit::LayerProperty) == int(MemoEdit::Layer::Mark))
            marks << selection;
    }
    int mark = 0;
    if (marks.size() == 1
        && marks.first().format.property(QTextFormat::FullWidthSelection).toBool())
        mark = marks.first().cursor.blockNumber() + 1;
    else if (!marks.isEmpty())
        mark = -1;
    return QStringLiteral("line %1, column %2, mark %3")
        .arg(cursor.blockNumber() + 1)
        .arg(cursor.positionInBlock() + 1)
        .arg(mark);
}

} // namespace

class TestMessageList : public FormTestCase
{
    Q_OBJECT

private slots:
    void init();

    void listsTheMessagesWithTheOutcome();
    void theListFillsWhileTheToolRuns();
    void doubleClickAndEnterGoToTheLine();
    void theMarkLastsUntilAnEditOrTheNextRun();
    void messageKeysStepThroughTheList();
    void anIncludeThatCannotBeOpened_data();
    void anIncludeThatCannotBeOpened();
    void aPageBoundThroughALinkIsFound();
    void linkerMessagesNameNoPage();
    void aRefusedRunKeepsTheLastRunsMessages();

private:
    QString tool(const QString &name) const;
    /// src/prog.asm (20 lines) and src/defs.inc (4 lines), page 1 bound to the first through
    /// Open; the main window shown and active.
    void openProgram();
    /// Presses "Транслятор"; returns the output window.
    ToolOutputWindow &assemble();
    /// Row `row` of the list as "kind|file|line|text|explanation".
    QString row(int row) const;
    QTreeView *list() const;
    void click(int row, bool twice) const;
    void doubleClick(int row) const { click(row, true); }
    /// A key as the window system delivers it to the window that has the keyboard.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
};

void TestMessageList::init()
{
    FormTestCase::init();
    qputenv("FAKETOOL_LOG", folder().filePath(QStringLiteral("runs.log")).toLocal8Bit());
    // The assembler names the include in capitals, as DOS tools do.
    qputenv("FAKETOOL_MESSAGES", "DEFS.INC");
    QDir().mkpath(folder().filePath(QStringLiteral("tools")));
    for (const char *name : {"TASM", "TLINK"})
        QFile::copy(QStringLiteral(FAKETOOL_PATH), tool(QLatin1String(name)));
    TasmPath = tool(QStringLiteral("TASM"));
    TlinkPath = tool(QStringLiteral("TLINK"));
    folder().write(QStringLiteral("src/prog.asm"), numberedLines(20));
    folder().write(QStringLiteral("src/defs.inc"), numberedLines(4));
}

QString TestMessageList::tool(const QString &name) const
{
    return folder().filePath(QStringLiteral("tools/") + name);
}

void TestMessageList::openProgram()
{
    prompts().answerOpen(folder().filePath(QStringLiteral("src/prog.asm")));
    form().mOpenClick();
    form().show();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
}

ToolOutputWindow &TestMessageList::assemble()
{
    form().BitBtn3->click();
    ToolOutputWindow *out = form().buildCommands().toolOutput();
    if (!out)
        qFatal("no output window");
    return *out;
}

QTreeView *TestMessageList::list() const
{
    return form().buildCommands().toolOutput()->messageList();
}

QString TestMessageList::row(int row) const
{
    QStringList cells;
    for (int column = 0; column < RunMessages::ColumnCount; ++column)
        cells << list()->model()->index(row, column).data().toString();
    return cells.join(QLatin1Char('|'));
}

void TestMessageList::click(int row, bool twice) const
{
    // Through the output window, as the window system delivers the clicks: the double-click
    // is two quick clicks.
    QWidget *out = form().buildCommands().toolOutput();
    const QModelIndex index = list()->model()->index(row, RunMessages::TextColumn);
    // The list, shown with the run's first message, has its place once the window's layout has
    // been brought up to date.
    QTRY_VERIFY(list()->isVisible()
                && list()->viewport()->rect().contains(list()->visualRect(index).center()));
    QVERIFY(out->windowHandle());
    const QPoint at = list()->viewport()->mapTo(out, list()->visualRect(index).center());
    if (twice)
        QTest::mouseDClick(out->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(out->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void TestMessageList::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTRY_COMPARE(QGuiApplication::focusWindow(), form().windowHandle());
    QTest::keyClick(QGuiApplication::focusWindow(), key, modifiers);
}

void TestMessageList::listsTheMessagesWithTheOutcome()
{
    openProgram();
    ToolOutputWindow &out = assemble();
    const QString undefined = QStringLiteral("Имя нигде не определено: ");
    const QString illegal = QStringLiteral("Ассемблер не знает такой команды или директивы. ");
    QCOMPARE(list()->model()->rowCount(), 3);
    QVERIFY(list()->isVisibleTo(&out));
    QVERIFY(row(0).startsWith(QStringLiteral("Ошибка|prog.asm|3|Undefined symbol: COUNT|")
                              + undefined));
    // The include as the file is named, not as the tool wrote it.
    QVERIFY(row(1).startsWith(QStringLiteral("Ошибка|defs.inc|2|Illegal instruction|") + illegal));
    QVERIFY(row(2).startsWith(
        QStringLiteral("Предупреждение|prog.asm|5|Argument needs type override|Размер операнда")));
    // Until a message is chosen, the first one is explained below the list.
    QVERIFY(out.explanation()->isVisibleTo(&out));
    QVERIFY(out.explanation()->text().contains(undefined));

    // The echoed source line and the summary ("Error messages:    2" looks like the linker's
    // "Error: ...") stay in the output and out of the list.
    QVERIFY(out.text().contains(QStringLiteral("\n      mov cx, count\n")));
    QVERIFY(out.text().endsWith(
        QStringLiteral("Error messages:    2\nWarning messages:  1\nPasses:            1\n"
                       "код завершения 0\nОшибок: 2, предупреждений: 1")));
    QCOMPARE(out.windowTitle(), QStringLiteral("Вывод программы — Ошибок: 2, предупреждений: 1"));

    // A clean run says so, and leaves the whole window to the output.
    qunsetenv("FAKETOOL_MESSAGES");
    assemble();
    QCOMPARE(list()->model()->rowCount(), 0);
    QVERIFY(!list()->isVisibleTo(&out));
    QVERIFY(out.text().endsWith(QStringLiteral("код завершения 0\nУспешно")));
    QCOMPARE(out.windowTitle(), QStringLiteral("Вывод программы — Успешно"));
}

void TestMessageList::theListFillsWhileTheToolRuns()
{
    openProgram();
    qputenv("FAKETOOL_HANG", "1");
    int rowsWhileRunning = -1;
    QString titleWhileRunning;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        ToolOutputWindow *out = form().buildCommands().toolOutput();
        if (!out || out->messageList()->model()->rowCount() < 3)
            return;
        poll.stop();
        rowsWhileRunning = out->messageList()->model()->rowCount();
        titleWhileRunning = out->windowTitle();
        out->stopButton()->click();
    });
    poll.start(10);
    // A list that never fills stops the tool, so that the test fails instead of hanging.
    QTimer::singleShot(10000, this, [this] {
        if (ToolOutputWindow *out = form().buildCommands().toolOutput())
            out->stopButton()->click();
    });
    ToolOutputWindow &out = assemble();
    qunsetenv("FAKETOOL_HANG");
    QCOMPARE(rowsWhileRunning, 3);
    QCOMPARE(titleWhileRunning, QStringLiteral("Вывод программы"));
    QVERIFY(out.text().endsWith(
        QStringLiteral("Программа прервана\nПрервано. Ошибок: 2, предупреждений: 1")));
    QCOMPARE(out.windowTitle(),
             QStringLiteral("Вывод программы — Прервано. Ошибок: 2, предупреждений: 1"));
}

void TestMessageList::doubleClickAndEnterGoToTheLine()
{
    // The command-line file, which the assembler gets by its full name.
    restart({QStringLiteral("zelmar"), QStringLiteral("src/prog.asm")});
    TasmPath = tool(QStringLiteral("TASM"));
    form().show();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    QVERIFY(pages().ParamFileLoaded());
    QPlainTextEdit *memo1 = pages().Memos()[0];
    QPlainTextEdit *memo2 = pages().Memos()[1];
    ToolOutputWindow &out = assemble();
    QCOMPARE(row(0).section(u'|', 0, 2), QStringLiteral("Ошибка|prog.asm|3"));
    // Far from the line, so that the jump has to scroll.
    memo1->moveCursor(QTextCursor::End);

    doubleClick(0);
    QCOMPARE(pages().current(), 0);
    QCOMPARE(caretAndMark(memo1), QStringLiteral("line 3, column 1, mark 3"));
    QVERIFY(memo1->viewport()->rect().contains(memo1->cursorRect()));
    QCOMPARE(form().Panel2->text(), QStringLiteral("3"));
    QTRY_COMPARE(QApplication::activeWindow(), &form());
    QCOMPARE(QApplication::focusWidget(), memo1);
    QCOMPARE(out.explanation()->text().contains(QStringLiteral("Имя нигде не определено")), true);

    // The include, not open yet: the next free page, bound to it and captioned as Open does.
    doubleClick(1);
    QCOMPARE(visibleTabs(pages()), (QStringList{"prog.asm", "defs.inc"}));
    QCOMPARE(pages().current(), 1);
    QCOMPARE(pages().FileNames()[1], folder().filePath(QStringLiteral("src/defs.inc")));
    QCOMPARE(memoText(memo2), QStringLiteral("line 1\nline 2\nline 3\nline 4"));
    QVERIFY(!pages().isModified(1));
    QVERIFY(pages().ParamFileLoaded());
    QCOMPARE(caretAndMark(memo2), QStringLiteral("line 2, column 1, mark 2"));
    QCOMPARE(caretAndMark(memo1).section(u',', 2), QStringLiteral(" mark 0"));
    QTRY_COMPARE(QApplication::focusWidget(), memo2);

    // Enter on the real list: the page bound to the include is found again.
    pages().setCurrent(0);
    click(1, false);
    QCOMPARE(pages().current(), 0);
    QTest::keyClick(list(), Qt::Key_Return);
    QCOMPARE(pages().PageCount(), 2);
    QCOMPARE(pages().current(), 1);
    QCOMPARE(caretAndMark(memo2), QStringLiteral("line 2, column 1, mark 2"));

    // A fix in the include reaches its file with the next run.
    QTest::keyClicks(memo2, QStringLiteral("fixed "));
    assemble();
    QCOMPARE(folder().read(QStringLiteral("src/defs.inc")),
             QByteArray("line 1\r\nfixed line 2\r\nline 3\r\nline 4"));
}

void TestMessageList::theMarkLastsUntilAnEditOrTheNextRun()
{
    openProgram();
    assemble();
    QPlainTextEdit *memo1 = pages().Memos()[0];
    doubleClick(2);
    QCOMPARE(caretAndMark(memo1), QStringLiteral("line 5, column 1, mark 5"));
    // Moving the caret and typing in another page keep it.
    memo1->moveCursor(QTextCursor::Start);
    form().mNewPageClick();
    QTest::keyClicks(pages().Memos()[1], QStringLiteral("x"));
    QCOMPARE(caretAndMark(memo1), QStringLiteral("line 1, column 1, mark 5"));
    // An edit of its page ends it.
    QTest::keyClicks(memo1, QStringLiteral("y"));
    QCOMPARE(caretAndMark(memo1), QStringLiteral("line 1, column 2, mark 0"));

    doubleClick(0);
    QCOMPARE(caretAndMark(memo1), QStringLiteral("line 3, column 1, mark 3"));
    assemble();
    QCOMPARE(caretAndMark(memo1), QStringLiteral("line 3, column 1, mark 0"));
}

void TestMessageList::messageKeysStepThroughTheList()
{
    openProgram();
    assemble();
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;  ///< the list's current row afterwards
        int page; ///< the current page afterwards, from 0
        int line; ///< its caret's line, from 1
    } steps[] = {
        {Qt::Key_F8, Qt::NoModifier, 0, 0, 3},
        {Qt::Key_F8, Qt::NoModifier, 1, 1, 2}, // the include, opened in page 2
        {Qt::Key_F8, Qt::NoModifier, 2, 0, 5},
        {Qt::Key_F8, Qt::NoModifier, 2, 0, 5},    // the last one stays
        {Qt::Key_F8, Qt::ShiftModifier, 2, 0, 5}, // page 8, which is not shown
        {Qt::Key_F7, Qt::NoModifier, 1, 1, 2},
        {Qt::Key_F7, Qt::NoModifier, 0, 0, 3},
        {Qt::Key_F7, Qt::NoModifier, 0, 0, 3},    // the first one stays
        {Qt::Key_F2, Qt::ShiftModifier, 0, 1, 2}, // page 2, as before
    };
    int step = 0;
    for (const auto &s : steps) {
        pressKey(s.key, s.modifiers);
        const QString where = QStringLiteral("step %1").arg(step++);
        QCOMPARE(form().buildCommands().toolOutput()->currentMessage(), s.row);
        QVERIFY2(pages().current() == s.page, qPrintable(where));
        QVERIFY2(pages().currentMemo()->textCursor().blockNumber() + 1 == s.line,
                 qPrintable(where));
        QCOMPARE(QApplication::focusWidget(), pages().currentMemo());
    }

    // From a button, and after the output window was closed, which F8 shows again.
    form().buildCommands().toolOutput()->close();
    form().BitBtn4->setFocus();
    pressKey(Qt::Key_F8);
    QCOMPARE(form().buildCommands().toolOutput()->currentMessage(), 1);
    QVERIFY(form().buildCommands().toolOutput()->isVisible());
    QCOMPARE(pages().current(), 1);
    QCOMPARE(QApplication::focusWidget(), pages().Memos()[1]);
}

void TestMessageList::anIncludeThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("box");
    tableRow("no free page", "no page", "Zelmar|Не хватает страницы для открытия файла");
    tableRow("too large",
             "size",
             "Внимание|Размер файла больше 65535 байт. Невозможно обработать файл.");
    // A regular file that no user can read from its start, root included.
    tableRow(
        "unreadable", "read", "Zelmar|Cannot read file \"/proc/self/mem\". Input/output error.");
}

void TestMessageList::anIncludeThatCannotBeOpened()
{
    QFETCH(QString, cause);
    QFETCH(QString, box);
    if (cause == QLatin1String("read")) {
        if (!QFileInfo(QStringLiteral("/proc/self/mem")).isFile())
            QSKIP("this system has no such file");
        qputenv("FAKETOOL_MESSAGES", "/proc/self/mem");
    } else if (cause == QLatin1String("size")) {
        folder().write(QStringLiteral("src/defs.inc"), QByteArray(65536, ';'));
    }
    openProgram();
    if (cause == QLatin1String("no page")) {
        for (int i = 1; i < SlotCount; ++i)
            form().mNewPageClick();
        pages().setCurrent(0);
    }
    const QStringList tabs = visibleTabs(pages());
    assemble();
    prompts().answerMessage(PromptAnswer::Ok);
    doubleClick(1);
    QCOMPARE(prompts().messageTexts(), QStringList{box});
    QCOMPARE(visibleTabs(pages()), tabs);
    QCOMPARE(pages().current(), 0);
    QCOMPARE(caretAndMark(pages().Memos()[0]).section(u',', 2), QStringLiteral(" mark 0"));
}

void TestMessageList::aPageBoundThroughALinkIsFound()
{
    // The page is bound through a link to the folder; the tool runs in, and names, the real one.
    if (!QFile::link(folder().filePath(QStringLiteral("src")),
                     folder().filePath(QStringLiteral("work")))
        || !QFileInfo(folder().filePath(QStringLiteral("work/prog.asm"))).isFile())
        QSKIP("this system makes no links to folders");
    prompts().answerOpen(folder().filePath(QStringLiteral("work/prog.asm")));
    form().mOpenClick();
    assemble();
    doubleClick(0);
    QCOMPARE(visibleTabs(pages()), QStringList{"prog.asm"});
    QCOMPARE(caretAndMark(pages().Memos()[0]), QStringLiteral("line 3, column 1, mark 3"));
}

void TestMessageList::linkerMessagesNameNoPage()
{
    openProgram();
    folder().write(QStringLiteral("src/prog.obj"), "OBJ");
    form().BitBtn4->click();
    ToolOutputWindow &out = *form().buildCommands().toolOutput();
    // The program was written, and the run still failed.
    QVERIFY(QFile::exists(folder().filePath(QStringLiteral("src/prog.exe"))));
    QCOMPARE(out.windowTitle(), QStringLiteral("Вывод программы — Ошибок: 1, предупреждений: 1"));
    QCOMPARE(list()->model()->rowCount(), 2);
    QVERIFY(row(0).startsWith(QStringLiteral(
        "Ошибка|||Undefined symbol PRINTNUMBER in module prog.obj|Компоновщик не нашёл имя")));
    QVERIFY(
        row(1).startsWith(QStringLiteral("Предупреждение|||No stack|В программе нет сегмента")));

    pages().Memos()[0]->moveCursor(QTextCursor::End);
    doubleClick(0);
    QCOMPARE(visibleTabs(pages()), QStringList{"prog.asm"});
    QCOMPARE(caretAndMark(pages().Memos()[0]), QStringLiteral("line 20, column 8, mark 0"));
    QCOMPARE(out.currentMessage(), 0);
}

void TestMessageList::aRefusedRunKeepsTheLastRunsMessages()
{
    openProgram();
    ToolOutputWindow &out = assemble();
    const QString text = out.text();
    // A Windows assembler with no Wine to run it: refused before anything starts.
    folder().write(QStringLiteral("tools/TASM32.EXE"), peExecutable());
    TasmPath = tool(QStringLiteral("TASM32.EXE"));
    QDir().mkpath(folder().filePath(QStringLiteral("empty")));
    const ScopedEnvironment path("PATH", QFile::encodeName(folder().filePath("empty")));
    prompts().answerMessage(PromptAnswer::Ok);
    form().BitBtn3->click();
    QCOMPARE(prompts().messageTexts().size(), 1);
    // The window still shows the last run, its list with it, and F8 goes to its first message.
    QCOMPARE(out.text(), text);
    QCOMPARE(list()->model()->rowCount(), 3);
    QVERIFY(row(0).startsWith(QStringLiteral("Ошибка|prog.asm|3|")));
    pressKey(Qt::Key_F8);
    QCOMPARE(out.currentMessage(), 0);
    QCOMPARE(pages().currentMemo()->textCursor().blockNumber() + 1, 3);
}

QTEST_MAIN(TestMessageList)
#include "tst_messagelist.moc"
