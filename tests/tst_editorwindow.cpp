// SPDX-License-Identifier: MIT
// The page on the real window, with the keys as the X server delivers them to whatever has the
// keyboard: Enter keeping the indentation, Shift+Tab unindenting and staying in the page, the
// find bar opened, typed into, replacing and closed, undo, and going to a line.
#include "fakes/scenario.h"
#include "fakes/scriptedprompts.h"
#include "fakes/testenv.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/commands/searchcommands.h"
#include "gui/editor/findbar.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// Drives the main window with real key presses and a click through one long session of typing,
// finding, replacing, undoing and jumping to a line. The test method first queues its steps in
// m_walk, each with a name, a condition and an action, and only then starts them. From the second
// step on, the condition describes what the step before should have left, so the steps depend on
// their order. init() builds the windows anew and cleanup() takes them down.
class TestEditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writeFindReplaceAndGoToALine();

private:
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<ZelmarWindows> m_windows;
    Scenario m_walk;
};

void TestEditorWindow::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_windows = std::make_unique<ZelmarWindows>(*m_prompts, QStringList{QStringLiteral("zelmar")});
    m_windows->main->show();
    // Keys sent before the window is active would land elsewhere; a failure here keeps the test
    // method from running.
    QVERIFY(QTest::qWaitForWindowActive(m_windows->main.get()));
}

void TestEditorWindow::cleanup()
{
    // The reverse of init(): the windows were built on a reference to the prompts, so they go
    // while the prompts still exist.
    m_windows.reset();
    m_prompts.reset();
    m_folder.reset();
}

void TestEditorWindow::writeFindReplaceAndGoToALine()
{
    TMainForm &form = *m_windows->main;
    QPlainTextEdit *memo = form.pages().Memos()[0];
    FindBar &bar = form.searchCommands().bar();
    auto text = [memo] { return memoText(memo); };
    auto typing = [memo] { return QApplication::focusWidget() == memo; };
    auto field = [&bar](const char *name) { return control<QLineEdit>(bar, name); };

    // The steps capture form, bar and the helpers above by reference, so the walk has to run to
    // its end inside this method.
    m_walk.then(
        QStringLiteral("write an indented line and break it"),
        [&] { return QApplication::activeWindow() == &form && typing(); },
        [] {
            QVERIFY(RealInput::key(QStringLiteral("Tab")));
            QVERIFY(RealInput::type(QStringLiteral("mov ax, 1")));
            QVERIFY(RealInput::key(QStringLiteral("Return")));
            QVERIFY(RealInput::type(QStringLiteral("int 21h")));
        });
    // No Tab was typed on the second line; the one expected here was carried over by Return.
    m_walk.then(
        QStringLiteral("Shift+Tab on the new line"),
        [&] { return text() == QStringLiteral("\tmov ax, 1\n\tint 21h"); },
        [] { QVERIFY(RealInput::key(QStringLiteral("shift+Tab"))); });
    m_walk.then(
        QStringLiteral("go on typing in the page"),
        [&] { return text() == QStringLiteral("\tmov ax, 1\nint 21h"); },
        [&] {
            // Qt commonly moves the focus back on Shift+Tab; here the page must have kept it.
            QVERIFY(typing());
            QVERIFY(RealInput::type(QStringLiteral(" ; end")));
        });
    m_walk.then(
        QStringLiteral("open the find bar"),
        [&] { return text() == QStringLiteral("\tmov ax, 1\nint 21h ; end"); },
        [] { QVERIFY(RealInput::key(QStringLiteral("ctrl+alt+f"))); });
    m_walk.then(
        QStringLiteral("find mov"),
        [&] { return bar.isVisible() && field("FindText")->hasFocus(); },
        [] {
            QVERIFY(RealInput::type(QStringLiteral("mov")));
            QVERIFY(RealInput::key(QStringLiteral("Return")));
        });
    m_walk.then(
        QStringLiteral("open the replace row"),
        [&] {
            const QTextCursor found = memo->textCursor();
            return found.selectionStart() == 1 && found.selectedText() == QStringLiteral("mov");
        },
        [&] {
            // From the caret at the end, on from the start.
            QCOMPARE(bar.status(),
                     QStringLiteral("Достигнут конец текста, поиск продолжен с начала"));
            QVERIFY(RealInput::key(QStringLiteral("ctrl+h")));
        });
    m_walk.then(
        QStringLiteral("replace ax by bx everywhere"),
        [&] { return field("ReplaceText")->isVisible() && field("FindText")->hasFocus(); },
        [&] {
            // ax has to take the place of mov in the field. Were it appended, nothing would match
            // and the next step would never see bx.
            QVERIFY(RealInput::type(QStringLiteral("ax")));
            QVERIFY(RealInput::key(QStringLiteral("Tab")));
            QVERIFY(RealInput::type(QStringLiteral("bx")));
            QVERIFY(RealInput::click(control<QPushButton>(bar, "ReplaceAll")));
        });
    m_walk.then(
        QStringLiteral("undo the replacing"),
        [&] { return text() == QStringLiteral("\tmov bx, 1\nint 21h ; end"); },
        [&] {
            // Checked before Escape closes the bar: Tab led to the replace field, and the single
            // ax in the text was counted.
            QCOMPARE(field("ReplaceText")->text(), QStringLiteral("bx"));
            QCOMPARE(bar.status(), QStringLiteral("Заменено: 1"));
            QVERIFY(RealInput::key(QStringLiteral("Escape")));
            QVERIFY(RealInput::key(QStringLiteral("ctrl+z")));
        });
    // The text as it was before the bar opened: undo took back the replacing but not the typing.
    m_walk.then(
        QStringLiteral("go to line 2"),
        [&] { return text() == QStringLiteral("\tmov ax, 1\nint 21h ; end") && typing(); },
        [&] {
            QVERIFY(bar.isHidden());
            QVERIFY(RealInput::key(QStringLiteral("ctrl+g")));
            QVERIFY(RealInput::type(QStringLiteral("2")));
            QVERIFY(RealInput::key(QStringLiteral("Return")));
        });
    m_walk.then(
        QStringLiteral("type at the start of line 2"),
        [&] { return bar.isHidden() && typing() && memo->textCursor().blockNumber() == 1; },
        [] { QVERIFY(RealInput::type(QStringLiteral("@@1: "))); });
    m_walk.then(
        QStringLiteral("see the panels"),
        [&] { return text() == QStringLiteral("\tmov ax, 1\n@@1: int 21h ; end"); },
        [&] {
            // Five characters typed at the line's start leave the caret at offset 5, shown as 6,
            // and block 1 is shown as 2: both panels count from 1.
            QCOMPARE(form.Panel1->text(), QStringLiteral("6"));
            QCOMPARE(form.Panel2->text(), QStringLiteral("2"));
        });

    m_walk.start();
    QTRY_VERIFY_WITH_TIMEOUT(m_walk.finished(), 120000);
    QVERIFY2(m_walk.failure().isEmpty(), qPrintable(m_walk.failure()));
    // A failed QVERIFY inside a step returns from that lambda only, so the outcome is asked for
    // again here.
    QVERIFY(!QTest::currentTestFailed());
    // Nothing on the way, going to a line included, may have put a question to the prompts.
    QVERIFY(m_prompts->asked().isEmpty());
}

QTEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
