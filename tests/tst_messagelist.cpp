// SPDX-License-Identifier: MIT
// The tool messages listed in the output window and the way from a message to its line: the
// rows, the outcome, a double-click or Enter on the real list, F8 and F7 as the window system
// delivers them, the page that becomes current (bound or opened, bound, in the next free page),
// the caret, the marked line and when the mark goes, and what the list says of a message that
// leads nowhere and of the messages it does not list.
#include "core/toolchain/messages/runmessages.h"
#include "fakes/formtestcase.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/commands/buildcommands.h"
#include "gui/editor/linegutter.h"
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

#include <optional>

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
    void messageKeysWorkInTheOutputWindow();
    void aLinePastTheEndGoesToTheLastLineWithText();
    void aMessageThatLeadsNowhere_data();
    void aMessageThatLeadsNowhere();
    void aFloodOfLongMessages();
    void aPageBoundThroughALinkIsFound();
    void anIncludeWithALeftoverCopy_data();
    void anIncludeWithALeftoverCopy();
    void linkerMessagesNameNoPage();
    void aRefusedRunKeepsTheLastRunsMessages();
    void theMessagesStandBesideTheirLines();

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
    /// A key as the window system delivers it to the main window, which has the keyboard.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    /// The line under the list that says why the last message asked for leads nowhere; empty
    /// when it is not shown.
    QString jumpFailure() const;

    std::optional<ScopedEnvironment> m_toolLog;
    std::optional<ScopedEnvironment> m_messages;
};

void TestMessageList::init()
{
    FormTestCase::init();
    m_toolLog.emplace("FAKETOOL_LOG", folder().filePath(QStringLiteral("runs.log")).toLocal8Bit());
    // The assembler names the include in capitals, as DOS tools do.
    m_messages.emplace("FAKETOOL_MESSAGES", "DEFS.INC");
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

QString TestMessageList::jumpFailure() const
{
    const QLabel *line = form().buildCommands().toolOutput()->jumpFailureLine();
    return line->isVisibleTo(form().buildCommands().toolOutput()) ? line->text() : QString();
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

    // The source line the assembler echoed before the message (TASM's /z) goes with the
    // message; it and the summary ("Error messages:    2" looks like the linker's "Error: ...")
    // stay in the output and out of the list.
    QCOMPARE(list()->model()->index(0, RunMessages::TextColumn).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Undefined symbol: COUNT\nline 3"));
    QVERIFY(out.text().contains(QStringLiteral("\nline 3\n**Error** prog.asm(3) ")));
    QVERIFY(out.text().endsWith(
        QStringLiteral("Error messages:    2\nWarning messages:  1\nPasses:            1\n"
                       "код завершения 0\nОшибок: 2, предупреждений: 1")));
    QCOMPARE(out.windowTitle(), QStringLiteral("Вывод программы — Ошибок: 2, предупреждений: 1"));

    // A clean run says so, and leaves the whole window to the output.
    m_messages.reset();
    assemble();
    QCOMPARE(list()->model()->rowCount(), 0);
    QVERIFY(!list()->isVisibleTo(&out));
    QVERIFY(out.text().endsWith(QStringLiteral("код завершения 0\nУспешно")));
    QCOMPARE(out.windowTitle(), QStringLiteral("Вывод программы — Успешно"));
}

void TestMessageList::theListFillsWhileTheToolRuns()
{
    openProgram();
    std::optional<ScopedEnvironment> hang;
    hang.emplace("FAKETOOL_HANG", "1");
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
    hang.reset();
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
        {Qt::Key_F2, Qt::ShiftModifier, 0, 1, 2}, // page 2, the page key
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

void TestMessageList::messageKeysWorkInTheOutputWindow()
{
    openProgram();
    ToolOutputWindow &out = assemble();
    // The keys as the window system delivers them to the output window, once the student has
    // clicked it.
    auto pressInOutput = [&](Qt::Key key) {
        out.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&out));
        QTest::keyClick(QGuiApplication::focusWindow(), key);
    };
    pressInOutput(Qt::Key_F8);
    QCOMPARE(out.currentMessage(), 0);
    QCOMPARE(pages().current(), 0);
    QCOMPARE(caretAndMark(pages().Memos()[0]), QStringLiteral("line 3, column 1, mark 3"));
    // The keyboard goes to the page, as after a double-click.
    QTRY_COMPARE(QApplication::activeWindow(), &form());
    QCOMPARE(QApplication::focusWidget(), pages().Memos()[0]);
    pressInOutput(Qt::Key_F8);
    QCOMPARE(out.currentMessage(), 1);
    QCOMPARE(pages().current(), 1);
    pressInOutput(Qt::Key_F7);
    QCOMPARE(out.currentMessage(), 0);
    QCOMPARE(pages().current(), 0);
}

void TestMessageList::aLinePastTheEndGoesToTheLastLineWithText()
{
    // Lines 1 and 2 with text, line 3 blank, then the last line break: the messages name lines
    // 3 and 5 of it.
    folder().write(QStringLiteral("src/prog.asm"), "line 1\r\nline 2\r\n\r\n");
    openProgram();
    assemble();
    QPlainTextEdit *memo = pages().Memos()[0];
    doubleClick(2);
    QCOMPARE(caretAndMark(memo), QStringLiteral("line 2, column 1, mark 2"));
    // A line of the file is never past its end, even a blank one.
    doubleClick(0);
    QCOMPARE(caretAndMark(memo), QStringLiteral("line 3, column 1, mark 3"));
}

void TestMessageList::aMessageThatLeadsNowhere_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("reason");
    tableRow("no free page",
             "no page",
             1,
             "Переход невозможен: для файла «defs.inc» нет свободной страницы, открыты все 12.");
    tableRow("too large", "size", 1, "Переход невозможен: файл «defs.inc» больше 65535 байт.");
    // A regular file that no user can read from its start, root included.
    tableRow("unreadable", "read", 1, "Переход невозможен: не удалось прочитать файл «mem».");
    tableRow("not found", "gone", 1, "Переход невозможен: файл «GONE.INC» не найден.");
    tableRow(
        "the linker's", "link", 0, "Переход невозможен: сообщение не указывает файл и строку.");
}

void TestMessageList::aMessageThatLeadsNowhere()
{
    QFETCH(QString, cause);
    QFETCH(int, row);
    QFETCH(QString, reason);
    if (cause == QLatin1String("read")) {
        if (!QFileInfo(QStringLiteral("/proc/self/mem")).isFile())
            QSKIP("this system has no such file");
        m_messages.emplace("FAKETOOL_MESSAGES", "/proc/self/mem");
    } else if (cause == QLatin1String("size")) {
        folder().write(QStringLiteral("src/defs.inc"), QByteArray(65536, ';'));
    } else if (cause == QLatin1String("gone")) {
        m_messages.emplace("FAKETOOL_MESSAGES", "GONE.INC");
    }
    openProgram();
    if (cause == QLatin1String("no page")) {
        for (int i = 1; i < SlotCount; ++i)
            form().mNewPageClick();
        pages().setCurrent(0);
    }
    const QStringList tabs = visibleTabs(pages());
    ToolOutputWindow &out = assemble();
    if (cause == QLatin1String("link")) {
        folder().write(QStringLiteral("src/prog.obj"), "OBJ");
        form().BitBtn4->click();
    }
    QPlainTextEdit *memo = pages().Memos()[0];
    // The last message's mark goes; the list says why, in one line, and no box asks anything.
    pressKey(Qt::Key_F8);
    if (cause != QLatin1String("link")) {
        QCOMPARE(caretAndMark(memo), QStringLiteral("line 3, column 1, mark 3"));
        pressKey(Qt::Key_F8);
    }
    QCOMPARE(out.currentMessage(), row);
    QCOMPARE(jumpFailure(), reason);
    QCOMPARE(caretAndMark(memo).section(u',', 2), QStringLiteral(" mark 0"));
    QCOMPARE(prompts().messageTexts(), QStringList());
    QCOMPARE(visibleTabs(pages()), tabs);
    QCOMPARE(pages().current(), 0);
    QVERIFY(out.jumpFailureLine()->sizeHint().height() <= out.fontMetrics().height() + 4);

    // The line stays until a message leads somewhere, or the next run.
    if (cause != QLatin1String("link")) {
        pressKey(Qt::Key_F7);
        QCOMPARE(caretAndMark(memo), QStringLiteral("line 3, column 1, mark 3"));
        QCOMPARE(jumpFailure(), QString());
        pressKey(Qt::Key_F8);
        QCOMPARE(jumpFailure(), reason);
    }
    assemble();
    QCOMPARE(jumpFailure(), QString());
}

void TestMessageList::aFloodOfLongMessages()
{
    openProgram();
    ToolOutputWindow &out = assemble();
    const QSize size = out.size();
    // More messages than the list holds, each longer than a message's text is kept.
    m_messages.reset();
    {
        const ScopedEnvironment flood("FAKETOOL_MESSAGE_LINES",
                                      QByteArray::number(RunMessages::MaxMessages + 3));
        const ScopedEnvironment width("FAKETOOL_WIDTH", "400");
        assemble();
    }
    QCOMPARE(list()->model()->rowCount(), RunMessages::MaxMessages);
    QVERIFY(out.text().endsWith(QStringLiteral("Ошибок: 10003, предупреждений: 0")));
    QVERIFY(out.notListedLine()->isVisibleTo(&out));
    QCOMPARE(out.notListedLine()->text(),
             QStringLiteral("Ещё 3 сообщения не показаны: список показывает только первые 10000."));
    // The text as far as it is kept, and a mark of the cut; a short text stays whole.
    const QString kept = QStringLiteral("Undefined symbol: ")
                         + QString(ToolMessage::MaxTextLength - 18, u'A')
                         + QStringLiteral("… [обрезано]");
    QCOMPARE(row(0).section(u'|', 0, 3), QStringLiteral("Ошибка|flood.asm|1|") + kept);
    QVERIFY(out.explanation()->text().contains(kept));
    // A word longer than the window does not widen it.
    QCoreApplication::processEvents();
    QCOMPARE(out.size(), size);

    // A run with fewer messages says nothing of the kind.
    m_messages.emplace("FAKETOOL_MESSAGES", "DEFS.INC");
    assemble();
    QVERIFY(!out.notListedLine()->isVisibleTo(&out));
    QCOMPARE(row(0).section(u'|', 3, 3), QStringLiteral("Undefined symbol: COUNT"));
}

void TestMessageList::anIncludeWithALeftoverCopy_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::newRow("the copy's text") << PromptAnswer::Yes;
    QTest::newRow("cancelled") << PromptAnswer::Cancel;
}

void TestMessageList::anIncludeWithALeftoverCopy()
{
    QFETCH(PromptAnswer, answer);
    // An interrupted save of the include left the copy of its old text beside it.
    folder().write(QStringLiteral("src/defs.inc.zelmar-backup"), numberedLines(5));
    openProgram();
    assemble();
    prompts().answerMessage(answer);
    doubleClick(1);
    const QStringList boxes = prompts().messageTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.constFirst().startsWith(
                 QStringLiteral("Внимание|Сохранение файла \"%1\" было прервано, и рядом с ним "
                                "осталась копия его прежнего текста: \"%1.zelmar-backup\".")
                     .arg(folder().filePath(QStringLiteral("src/defs.inc")))),
             qPrintable(boxes.constFirst()));
    if (answer == PromptAnswer::Cancel) {
        QCOMPARE(visibleTabs(pages()), QStringList{"prog.asm"});
        QCOMPARE(pages().current(), 0);
        return;
    }
    QCOMPARE(visibleTabs(pages()), (QStringList{"prog.asm", "defs.inc"}));
    QCOMPARE(pages().FileNames()[1], folder().filePath(QStringLiteral("src/defs.inc")));
    QCOMPARE(memoText(pages().Memos()[1]),
             QString::fromLatin1(numberedLines(5)).replace(u'\r', QString()));
    QVERIFY(pages().isModified(1));
    QCOMPARE(caretAndMark(pages().Memos()[1]), QStringLiteral("line 2, column 1, mark 2"));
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

void TestMessageList::theMessagesStandBesideTheirLines()
{
    openProgram();
    ToolOutputWindow &out = assemble();
    auto *memo = qobject_cast<MemoEdit *>(pages().Memos()[0]);
    QVERIFY(memo);
    LineGutter *gutter = memo->gutter();
    // The signs of the program's page: its error and its warning, the message with its
    // explanation as the tooltip; the include's error waits until the include is open.
    QStringList signed_;
    for (int line = 0; line < memo->document()->blockCount(); ++line) {
        if (gutter->signTag(line) >= 0)
            signed_ << QString::number(line + 1);
    }
    QCOMPARE(signed_, (QStringList{"3", "5"}));
    const QString tip = gutter->signToolTip(2);
    QVERIFY2(tip.startsWith(QStringLiteral("Ошибка: Undefined symbol: COUNT\nИмя нигде не "
                                           "определено")),
             qPrintable(tip));
    QVERIFY(gutter->signToolTip(4).startsWith(
        QStringLiteral("Предупреждение: Argument needs type override\n")));

    // A click on a sign, where the gutter draws it, makes its message the list's current one.
    QTRY_VERIFY(gutter->isVisible());
    auto rowOf = [&](int line) {
        for (const LineGutter::Row &row : gutter->rows(0, gutter->height())) {
            if (row.line == line)
                return row.place;
        }
        return QRect();
    };
    QTest::mouseClick(gutter, Qt::LeftButton, Qt::NoModifier, rowOf(4).center());
    QCOMPARE(out.currentMessage(), 2);
    QTest::mouseClick(gutter, Qt::LeftButton, Qt::NoModifier, rowOf(2).center());
    QCOMPARE(out.currentMessage(), 0);

    // Lines typed above move the signs with their lines.
    QTextCursor top(memo->document());
    top.insertText(QStringLiteral("new line\n"));
    QCOMPARE(gutter->signTag(3), 0);
    QCOMPARE(gutter->signTag(5), 2);
    QCOMPARE(gutter->signTag(2), -1);

    // The include, once a jump opened it, signs its line too.
    doubleClick(1);
    QCOMPARE(pages().current(), 1);
    auto *include = qobject_cast<MemoEdit *>(pages().Memos()[1]);
    QCOMPARE(include->gutter()->signTag(1), 1);
    QVERIFY(include->gutter()->signToolTip(1).startsWith(
        QStringLiteral("Ошибка: Illegal instruction\n")));

    // The next run starts afresh: a clean run leaves no sign.
    m_messages.reset();
    assemble();
    for (int line = 0; line < memo->document()->blockCount(); ++line)
        QCOMPARE(gutter->signTag(line), -1);
    QCOMPARE(include->gutter()->signTag(1), -1);
}

QTEST_MAIN(TestMessageList)
#include "tst_messagelist.moc"
