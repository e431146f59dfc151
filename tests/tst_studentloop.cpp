// SPDX-License-Identifier: MIT
// The student's loop on the real window, with real keys and clicks through the X server and a
// window manager, Qt's own file dialogs and stand-in tools that behave like TASM and TLINK: the
// tools chosen in the options dialog, the source opened, assembled, the messages followed with
// F8 into a read-only include that was not open, the fix made in the program, the program
// assembled again from the include's page, linked, and the link stopped.
#include "fakes/scenario.h"
#include "fakes/scriptedprompts.h"
#include "fakes/testenv.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/commands/buildcommands.h"
#include "gui/dialogs/options.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/qtprompts.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include <memory>
#include <optional>

namespace {

/// Qt's own file dialogs, the options dialog shown for real; every message box is a question the
/// walk did not expect, answered by the scripted stand-in (which fails the test).
class RealDialogs : public ScriptedPrompts
{
public:
    QString openFileName(const FileDialogRequest &request) override
    {
        return m_real.openFileName(request);
    }
    QString saveFileName(const FileDialogRequest &request) override
    {
        return m_real.saveFileName(request);
    }
    int execDialog(QDialog &dialog) override { return m_real.execDialog(dialog); }

private:
    QtPrompts m_real;
};

/// The file dialog that has the keyboard, or null.
QFileDialog *activeFileDialog()
{
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isActiveWindow() ? dialog : nullptr;
}

QLineEdit *fileNameField(QFileDialog *dialog)
{
    return dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
}

/// The line of a memo that holds its caret, from 1.
int caretLine(const QPlainTextEdit *memo)
{
    return memo->textCursor().blockNumber() + 1;
}

} // namespace

class TestStudentLoop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void setUpAssembleFixAssembleLinkStop();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    QList<FakeToolRun> runs() const { return fakeToolRuns(path(QStringLiteral("runs.log"))); }
    /// Steps that choose `file` in the file dialog that is about to open, typing its path into
    /// the dialog's name field as the user does.
    void chooseInFileDialog(const QString &what, const QString &file);
    bool outputEnded() const;

    std::unique_ptr<TestFolder> m_folder;
    std::optional<ScopedEnvironment> m_toolLog;
    std::unique_ptr<RealDialogs> m_prompts;
    std::unique_ptr<ZelmarWindows> m_windows;
    Scenario m_walk;
};

void TestStudentLoop::init()
{
    clearFakeToolSettings();
    m_folder = std::make_unique<TestFolder>();
    m_toolLog.emplace("FAKETOOL_LOG", path(QStringLiteral("runs.log")).toLocal8Bit());
    QDir().mkpath(path(QStringLiteral("TASM/BIN")));
    QDir().mkpath(path(QStringLiteral("lab1")));
    QDir().mkpath(path(QStringLiteral("course")));
    for (const char *tool : {"TASM.EXE", "TLINK.EXE"})
        QVERIFY(QFile::copy(QStringLiteral(FAKETOOL_PATH),
                            path(QStringLiteral("TASM/BIN/") + QLatin1String(tool))));
    // The program uses the course's macros, which the student may read but not write; the
    // course's file has LF line ends and a line the assembler warns about.
    m_folder->write(QStringLiteral("lab1/prog.asm"),
                    "include ..\\course\\macros.inc\r\n"
                    "start:\r\n"
                    "  bad ax, 1\r\n"
                    "  mov ax, 4C00h\r\n"
                    "  int 21h\r\n");
    m_folder->write(QStringLiteral("course/macros.inc"), "; course macros\nwarn byte\n");
    QVERIFY(QFile::setPermissions(path(QStringLiteral("course/macros.inc")),
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    m_prompts = std::make_unique<RealDialogs>();
    m_windows = std::make_unique<ZelmarWindows>(*m_prompts, QStringList{QStringLiteral("zelmar")});
    m_windows->main->show();
    QVERIFY(QTest::qWaitForWindowActive(m_windows->main.get()));
}

void TestStudentLoop::cleanup()
{
    m_windows.reset();
    m_prompts.reset();
    m_folder.reset();
    m_toolLog.reset();
}

void TestStudentLoop::chooseInFileDialog(const QString &what, const QString &file)
{
    m_walk.then(
        what + QStringLiteral(": the file dialog has the keyboard"),
        [] {
            QLineEdit *field = fileNameField(activeFileDialog());
            return field && field->hasFocus();
        },
        [file] { QVERIFY(RealInput::type(file)); });
    m_walk.step(
        what + QStringLiteral(": the name is typed"),
        [file] {
            QLineEdit *field = fileNameField(activeFileDialog());
            return field && field->text() == file;
        },
        [] {
            // The name field's completion list takes Enter first; Escape closes only the list.
            QLineEdit *field = fileNameField(activeFileDialog());
            QCompleter *completer = field ? field->completer() : nullptr;
            if (completer && completer->popup() && completer->popup()->isVisible()) {
                RealInput::key(QStringLiteral("Escape"));
                return false;
            }
            RealInput::key(QStringLiteral("Return"));
            return true;
        });
}

bool TestStudentLoop::outputEnded() const
{
    ToolOutputWindow *out = m_windows->main->buildCommands().toolOutput();
    return out && !out->stopButton()->isEnabled()
           && out->windowTitle().startsWith(QStringLiteral("Вывод программы — "));
}

void TestStudentLoop::setUpAssembleFixAssembleLinkStop()
{
    TMainForm &form = *m_windows->main;
    TfrmOptions &options = *m_windows->options;
    PageSlots &pages = form.pages();
    const QString start = QDir::currentPath();
    const QString lab = path(QStringLiteral("lab1"));
    const QString tasm = path(QStringLiteral("TASM/BIN/TASM.EXE"));
    const QString tlink = path(QStringLiteral("TASM/BIN/TLINK.EXE"));
    const QString macros = path(QStringLiteral("course/macros.inc"));
    const QByteArray macrosBytes = m_folder->read(QStringLiteral("course/macros.inc"));
    // The linker hangs from the step that says so to the step that sees it stopped.
    std::optional<ScopedEnvironment> hang;

    // Ctrl+O: the program, from the lab's folder, which becomes the working folder.
    m_walk.then(
        QStringLiteral("open the program"),
        [&] { return QApplication::activeWindow() == &form; },
        [] { QVERIFY(RealInput::key(QStringLiteral("ctrl+o"))); });
    chooseInFileDialog(QStringLiteral("open"), path(QStringLiteral("lab1/prog.asm")));

    // Ctrl+T: the tools chosen with the "..." buttons; the working folder stays the lab's.
    m_walk.then(
        QStringLiteral("open the options"),
        [&] {
            return !QApplication::activeModalWidget()
                   && pages.FileNames()[0] == path(QStringLiteral("lab1/prog.asm"))
                   && QApplication::activeWindow() == &form;
        },
        [&] {
            QCOMPARE_NE(QDir::currentPath(), start);
            QVERIFY(RealInput::key(QStringLiteral("ctrl+t")));
        });
    m_walk.then(
        QStringLiteral("press the assembler's \"...\""),
        [&] { return options.isActiveWindow() && options.bBrowse1->isVisible(); },
        [&] { QVERIFY(RealInput::click(options.bBrowse1)); });
    chooseInFileDialog(QStringLiteral("the assembler"), tasm);
    m_walk.then(
        QStringLiteral("go to the linker's tab"),
        [&] { return options.isActiveWindow() && options.eTasm->text() == tasm; },
        [&] {
            QTabBar *tabs = options.PageControl->tabBar();
            QVERIFY(RealInput::click(tabs,
                                     tabs->tabRect(options.PageControl->indexOf(options.tsTlink))));
        });
    m_walk.then(
        QStringLiteral("press the linker's \"...\""),
        [&] { return options.isActiveWindow() && options.bBrowse2->isVisible(); },
        [&] { QVERIFY(RealInput::click(options.bBrowse2)); });
    chooseInFileDialog(QStringLiteral("the linker"), tlink);
    m_walk.then(
        QStringLiteral("press OK"),
        [&] { return options.isActiveWindow() && options.eTlink->text() == tlink; },
        [&] { QVERIFY(RealInput::click(options.bOK)); });

    // "Транслятор": an error in the program and a warning in the course's include.
    m_walk.then(
        QStringLiteral("assemble"),
        [&] { return !options.isVisible() && QApplication::activeWindow() == &form; },
        [&] {
            QCOMPARE(TasmPath, tasm);
            QCOMPARE(TlinkPath, tlink);
            QCOMPARE(QDir::currentPath(), lab);
            QVERIFY(RealInput::click(form.BitBtn3));
        });
    m_walk.then(
        QStringLiteral("F8 to the first message, in the include"),
        [&] { return outputEnded() && QApplication::activeWindow() == &form; },
        [&] {
            QCOMPARE(form.buildCommands().toolOutput()->windowTitle(),
                     QStringLiteral("Вывод программы — Ошибок: 1, предупреждений: 1"));
            QVERIFY(RealInput::key(QStringLiteral("F8")));
        });
    // The include opens on the next page, bound to it; F8 again goes to the program's error.
    m_walk.then(
        QStringLiteral("F8 to the program's error"),
        [&] { return pages.current() == 1 && caretLine(pages.Memos()[1]) == 2; },
        [&] {
            QCOMPARE(pages.FileNames()[1], macros);
            QCOMPARE(pages.caption(1), QStringLiteral("macros.inc"));
            QVERIFY(RealInput::key(QStringLiteral("F8")));
        });
    m_walk.then(
        QStringLiteral("fix the program's line"),
        [&] { return pages.current() == 0 && caretLine(pages.Memos()[0]) == 3; },
        [] {
            QVERIFY(RealInput::key(QStringLiteral("shift+End")));
            QVERIFY(RealInput::type(QStringLiteral("  mov ax, 1")));
        });
    // F7 back to the include's warning, and "Транслятор" pressed on its page.
    m_walk.then(
        QStringLiteral("F7 back to the include"),
        [&] {
            return pages.Memos()[0]->document()->findBlockByNumber(2).text()
                   == QStringLiteral("  mov ax, 1");
        },
        [] { QVERIFY(RealInput::key(QStringLiteral("F7"))); });
    m_walk.then(
        QStringLiteral("assemble again from the include's page"),
        [&] { return pages.current() == 1 && QApplication::activeWindow() == &form; },
        [&] { QVERIFY(RealInput::click(form.BitBtn3)); });
    m_walk.then(
        QStringLiteral("link"),
        [&] { return outputEnded() && runs().size() == 2; },
        [&] {
            const QList<FakeToolRun> all = runs();
            QCOMPARE(all[1].args, QStringList{"prog.asm"});
            QCOMPARE(all[1].cwd, lab);
            QCOMPARE(form.buildCommands().toolOutput()->windowTitle(),
                     QStringLiteral("Вывод программы — Ошибок: 0, предупреждений: 1"));
            QVERIFY(QFile::exists(path(QStringLiteral("lab1/prog.obj"))));
            // The include was only read: not rewritten, and its being read-only stopped nothing.
            QCOMPARE(m_folder->read(QStringLiteral("course/macros.inc")), macrosBytes);
            QCOMPARE(m_folder->read(QStringLiteral("lab1/prog.asm")),
                     QByteArray("include ..\\course\\macros.inc\r\nstart:\r\n  mov ax, 1\r\n"
                                "  mov ax, 4C00h\r\n  int 21h\r\n"));
            // The linker hangs, and the built program would be started after it.
            options.cbExecute->setChecked(true);
            hang.emplace("FAKETOOL_HANG", "1");
            QVERIFY(RealInput::click(form.BitBtn4));
        });
    m_walk.then(
        QStringLiteral("stop the linker"),
        [&] {
            ToolOutputWindow *out = form.buildCommands().toolOutput();
            return out->stopButton()->isEnabled() && out->isVisible()
                   && out->text().contains(QStringLiteral("Linking prog.obj"));
        },
        [&] { QVERIFY(RealInput::click(form.buildCommands().toolOutput()->stopButton())); });
    m_walk.then(
        QStringLiteral("see the link stopped"),
        [&] { return outputEnded(); },
        [&] { hang.reset(); });

    m_walk.start();
    QTRY_VERIFY_WITH_TIMEOUT(m_walk.finished(), 180000);
    QVERIFY2(m_walk.failure().isEmpty(), qPrintable(m_walk.failure()));
    // Each check made inside a step ends the test function there.
    QVERIFY(!QTest::currentTestFailed());

    QCOMPARE(form.buildCommands().toolOutput()->windowTitle(),
             QStringLiteral("Вывод программы — Прервано"));
    QCOMPARE(form.buildCommands().LinkCmdLine(), tlink + QStringLiteral(" prog.obj"));
    QVERIFY(form.buildCommands().RunCmdLine().isEmpty());
    const QList<FakeToolRun> all = runs();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[2].tool, QStringLiteral("tlink.exe"));
    QVERIFY(m_prompts->messageTexts().isEmpty());
}

QTEST_MAIN(TestStudentLoop)
#include "tst_studentloop.moc"
