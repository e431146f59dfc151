// SPDX-License-Identifier: MIT
// The main window: its controls, menus, layout rule, clock and creation handler.
#include "core/editor/sourcetext.h"
#include "fakes/scriptedprompts.h"
#include "fakes/systemfixtures.h"
#include "fakes/testenv.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/commands/filecommands.h"
#include "gui/dialogs/about.h"
#include "gui/dialogs/options.h"
#include "gui/dialogs/scrollingcredits.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/deferredicon.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

// Drives the real main window, and in some tests the options and about windows too, and compares
// what a user would see or reach with fixed expected values. Qt Test runs the private slots in the
// order declared here, and a slot ending in _data fills the table whose rows its namesake then
// runs one by one. The tests build a temporary folder first, then the scripted prompts, then the
// window, because constructing the window already looks at the working folder and the command line
// and may show a box. Destruction runs in reverse, so the window goes before the prompts and
// folder it was built on.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowAndControls();
    void mainMenu_data();
    void mainMenu();
    void menuPicturesAreTheirFiles();
    void popupMenus();
    void resizeRule();
    void clock();
    void creationHandler();
    void workDirReadOnly();
    void commandLine_data();
    void commandLine();
    void commandLineNameThatIsNotUtf8_data();
    void commandLineNameThatIsNotUtf8();
    void commandLineFileKeepsEveryByte();
    void windowsInTheirOrder();
    void focusOnShow();
    void menusByKeyboardInEitherLayout_data();
    void menusByKeyboardInEitherLayout();
    void everyControlIsNamed();
};

// Asks the page store rather than the tab widget, since hidden pages keep their tabs: PageControl1
// still counts 12 when this list holds a single caption. Captions come out in slot order.
static QStringList visibleTabs(const TMainForm &form)
{
    QStringList out;
    for (int i = 0; i < SlotCount; ++i) {
        if (form.pages().isShown(i))
            out << form.pages().caption(i);
    }
    return out;
}

// Checks the state right after construction, without showing the window, so sizes and texts here
// come from the constructor and not from a first paint or resize.
void TestMainWindow::windowAndControls()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar")});
    QCOMPARE(form.windowTitle(), QStringLiteral("Zelmar"));
    // QFont::family() returns the family that was asked for, not the one the system substituted,
    // so this holds on a machine without that font.
    QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form.font().pixelSize(), 11);
    // The outer size exceeds the central widget's minimum by 8 by 46 pixels (465 - 457 and 358 -
    // 312). compareLayout() relies on the same two differences.
    QCOMPARE(form.outerSize(), QSize(465, 358));
    QCOMPARE(form.centralWidget()->minimumSize(), QSize(457, 312));

    // The slots exist from the start and opening a page only reveals one, so the tab widget's
    // count and PageCount() differ: 12 against 1.
    QCOMPARE(form.PageControl1->count(), 12);
    QCOMPARE(visibleTabs(form), QStringList{"Новый_1"});
    QCOMPARE(form.pages().PageCount(), 1);
    QCOMPARE(form.pages().current(), 0);
    // Object names and captions count from 1 while the arrays count from 0, hence k - 1
    // throughout: Memo1 and tsEdit_1 belong to slot 0. Hidden slots are checked as well, because a
    // page revealed later must already have its font, wrapping and caption.
    for (int k = 1; k <= 12; ++k) {
        QPlainTextEdit *memo = form.pages().Memos()[k - 1];
        QCOMPARE(memo->objectName(), QStringLiteral("Memo%1").arg(k));
        QCOMPARE(form.pages().Sheets()[k - 1]->objectName(), QStringLiteral("tsEdit_%1").arg(k));
        QCOMPARE(memo->parentWidget(), form.pages().Sheets()[k - 1]);
        QCOMPARE(form.pages().caption(k - 1), QStringLiteral("Новый_%1").arg(k));
        QCOMPARE(memo->font().family(), QStringLiteral("Fixedsys"));
        QCOMPARE(memo->font().pointSize(), 10); // the settings default, Fixedsys at 10 points
        QVERIFY(!memo->tabChangesFocus());
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(memo->toPlainText().isEmpty());
        QVERIFY(!form.pages().isModified(k - 1));
        QVERIFY(form.pages().FileNames()[k - 1].isEmpty());
    }
    // The rich edit shares the first page's sheet with Memo1. It has to stay hidden and refuse
    // focus, or it could cover that memo or take the keyboard from it.
    QCOMPARE(form.RichEdit1->parentWidget(), form.pages().Sheets()[0]);
    QVERIFY(form.RichEdit1->isHidden());
    QVERIFY(form.RichEdit1->isReadOnly());
    QCOMPARE(form.RichEdit1->focusPolicy(), Qt::NoFocus);

    QCOMPARE(form.Panel1->text(), QStringLiteral("1"));
    QCOMPARE(form.Panel2->text(), QStringLiteral("1"));
    QVERIFY(form.Panel3->text().isEmpty());
    QCOMPARE(form.BitBtn3->text(), QStringLiteral("Транслятор"));
    QCOMPARE(form.BitBtn4->text(), QStringLiteral("Компоновщик"));
    QVERIFY(!form.BitBtn3->icon().isNull());
    QVERIFY(!form.BitBtn4->icon().isNull());

    // Tab order: the page control, then the two buttons.
    QWidget *w = form.PageControl1;
    QList<QWidget *> chain;
    // The focus chain is a ring, so a walk that looks for missing buttons would never end by
    // itself; the guard gives up after 200 steps. Other widgets in between are passed over, so
    // only the relative order of the two buttons counts.
    for (int guard = 0; guard < 200 && chain.size() < 2; ++guard) {
        w = w->nextInFocusChain();
        if (w == form.BitBtn3 || w == form.BitBtn4)
            chain << w;
    }
    QCOMPARE(chain, (QList<QWidget *>{form.BitBtn3, form.BitBtn4}));
    QVERIFY(prompts.asked().isEmpty());
}

// One row per menu command, keyed by the action's object name. The ampersand in a caption marks
// its mnemonic letter and is part of the comparison, so moving it to another letter fails the row.
void TestMainWindow::mainMenu_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("picture");
    tableRow("mNew", "mNew", "&Новый", "Ctrl+N", true);
    tableRow("mNewPage", "mNewPage", "Новая страни&ца", "Ctrl+Alt+N", true);
    tableRow("mPageClose", "mPageClose", "&Закрыть страницу", "Ctrl+Alt+C", true);
    tableRow("mOpen", "mOpen", "&Открыть", "Ctrl+O", true);
    tableRow("mSave", "mSave", "&Сохранить", "Ctrl+S", true);
    tableRow("mSaveAs", "mSaveAs", "Сохранить &как...", "Ctrl+Alt+S", true);
    tableRow("mPrint", "mPrint", "&Печать", "Ctrl+P", true);
    tableRow("mExit", "mExit", "&Выход", "", true);
    tableRow("mMain", "mMain", "&Главные", "Ctrl+T", true);
    tableRow("mCopy", "mCopy", "&Копировать", "Ctrl+C", true);
    tableRow("mCut", "mCut", "&Вырезать", "Ctrl+X", true);
    tableRow("mPaste", "mPaste", "Вс&тавить", "Ctrl+V", true);
    tableRow("mSelAll", "mSelAll", "В&ыделить все", "Ctrl+A", false);
    tableRow("mFont", "mFont", "&Шрифт", "Ctrl+F", true);
    // The editor's own commands, on keys no other command uses: Ctrl+F is the font's, Shift
    // with F1 .. F12 a page's, F7 and F8 the messages'.
    tableRow("mUndo", "mUndo", "&Отменить", "Ctrl+Z", false);
    // Two shortcuts are written in one string, separated by a semicolon and a space, which is the
    // separator QKeySequence::listFromString() splits on. The order matters too, as the first
    // sequence is the one a menu displays.
    tableRow("mRedo", "mRedo", "&Повторить", "Ctrl+Y; Ctrl+Shift+Z", false);
    tableRow("mFind", "mFind", "&Найти...", "Ctrl+Alt+F", false);
    tableRow("mFindNext", "mFindNext", "Найти &далее", "F3", false);
    tableRow("mFindPrevious", "mFindPrevious", "Найти &ранее", "Ctrl+F3", false);
    tableRow("mReplace", "mReplace", "&Заменить...", "Ctrl+H", false);
    tableRow("mGoToLine", "mGoToLine", "Перейти к &строке...", "Ctrl+G", false);
    tableRow("mHomePage", "mHomePage", "Домашняя страница &Dorvant", "", true);
    tableRow("mSupport", "mSupport", "&Техническая поддержка", "", true);
    tableRow("mHelpContent", "mHelpContent", "&Справка", "F1", true);
    tableRow("mAbout", "mAbout", "О програ&мме", "Ctrl+F1", true);
}

// Builds a fresh window for each row and finds the action by its object name, so renaming an
// action breaks its row even when the menu looks the same.
void TestMainWindow::mainMenu()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, picture);
    TestFolder folder;
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar")});
    auto *action = form.findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    // An empty column means no shortcut at all: the expected list then has no entries, rather than
    // one empty sequence.
    const QList<QKeySequence> keys
        = shortcut.isEmpty() ? QList<QKeySequence>() : QKeySequence::listFromString(shortcut);
    QCOMPARE(action->shortcuts(), keys);
    // Works in both directions: a row without a picture demands a null icon, so an icon added to
    // such a command needs its row changed as well.
    QCOMPARE(!action->icon().isNull(), picture);
    // These icons are loaded late, so a non-null icon alone does not show that its file can be
    // drawn. Asking for a pixmap forces the load.
    if (picture)
        QVERIFY(!action->icon().pixmap(16, 16).isNull());
}

void TestMainWindow::menuPicturesAreTheirFiles()
{
    // The menu pictures are read only when first drawn; drawn, each is exactly its file's.
    TestFolder folder;
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar")});
    // Pairs each action with its resource name. The 17 actions are the ones mainMenu_data() marks
    // as having a picture, so a new pictured command belongs in both tables.
    const std::pair<const char *, const char *> pictures[] = {
        {"mNew", "menu00-new"},
        {"mNewPage", "menu13-newpage"},
        {"mPageClose", "menu14-closepage"},
        {"mOpen", "menu01-open"},
        {"mSave", "menu02-save"},
        {"mSaveAs", "menu03-saveas"},
        {"mPrint", "menu12-print"},
        {"mExit", "menu04-exit"},
        {"mMain", "menu05-options"},
        {"mCopy", "menu08-copy"},
        {"mCut", "menu09-cut"},
        {"mPaste", "menu10-paste"},
        {"mFont", "menu07-font"},
        {"mHomePage", "menu16-homepage"},
        {"mSupport", "menu17-support"},
        {"mHelpContent", "menu18-help"},
        {"mAbout", "menu15-about"},
    };
    for (const auto &[name, picture] : pictures) {
        const auto *action = form.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        // A plain QIcon on the same resource is the reference; the action's late-loading icon has
        // to be indistinguishable from it.
        const QIcon file(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(picture)));
        // Two sizes are compared because the SVG is rendered anew for each, so an icon that kept a
        // single 16 pixel rendering and scaled it up would differ at 32.
        for (const int extent : {16, 32}) {
            const QImage expected = file.pixmap(extent).toImage();
            QVERIFY2(!expected.isNull(), picture);
            QCOMPARE(action->icon().pixmap(extent).toImage(), expected);
        }
        // Layout code asks an icon for its actual size without drawing it, so that answer has to
        // match the plain icon's too.
        QCOMPARE(action->icon().actualSize(QSize(64, 64)), file.actualSize(QSize(64, 64)));
    }
    // A missing resource must give a null icon at once, before any drawing, since callers can only
    // tell a picture is absent by isNull().
    QVERIFY(deferredIcon(QStringLiteral(":/icons/no-such-picture.svg")).isNull());
}

// Reduces a menu to its captions with "-" for a separator, so that one list comparison checks
// wording, order and grouping together.
static QStringList itemTexts(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Compares whole menus, where mainMenu() looks at single commands, then checks that shortcuts do
// not collide and that the two context menus stay free of keys and icons.
void TestMainWindow::popupMenus()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar")});

    QStringList bar;
    for (const QAction *a : form.menuBar()->actions())
        bar << a->text();
    QCOMPARE(bar, (QStringList{"&Файл", "&Настройки", "&Редактирование", "&Сборка", "&Помощь"}));
    const auto *file = form.findChild<QMenu *>(QStringLiteral("mFile"));
    QVERIFY(file);
    QCOMPARE(itemTexts(file),
             (QStringList{"&Новый",
                          "Новая страни&ца",
                          "&Закрыть страницу",
                          "&Открыть",
                          "&Сохранить",
                          "Сохранить &как...",
                          "-",
                          "&Печать",
                          "-",
                          "&Выход",
                          "-",
                          "Последние &файлы"}));

    // The editor's commands after the items the menu always had, behind a separator.
    const auto *edit = form.findChild<QMenu *>(QStringLiteral("mEdit"));
    QVERIFY(edit);
    QCOMPARE(itemTexts(edit),
             (QStringList{"&Копировать",
                          "&Вырезать",
                          "Вс&тавить",
                          "В&ыделить все",
                          "-",
                          "&Шрифт",
                          "-",
                          "&Отменить",
                          "&Повторить",
                          "-",
                          "&Найти...",
                          "Найти &далее",
                          "Найти &ранее",
                          "&Заменить...",
                          "Перейти к &строке..."}));
    // No two keys of the window's commands are the same, nor a page key.
    QList<QKeySequence> keys;
    // Collects the shortcuts of the actions attached to the window itself. Qt treats a key shared
    // by two enabled actions in the same context as ambiguous and triggers neither, so a duplicate
    // would disable both commands.
    for (const QAction *a : form.actions()) {
        for (const QKeySequence &key : a->shortcuts()) {
            QVERIFY2(!keys.contains(key), qPrintable(key.toString()));
            keys << key;
            // Only the first chord of a sequence is examined, which suffices for the single-chord
            // shortcuts in mainMenu_data(). Shift with a function key belongs to the pages: F3 and
            // Ctrl+F3 pass, while Shift+F3 would fail.
            const QKeyCombination combination = key[0];
            const bool functionKey
                = combination.key() >= Qt::Key_F1 && combination.key() <= Qt::Key_F12;
            QVERIFY2(!(functionKey && combination.keyboardModifiers() & Qt::ShiftModifier),
                     qPrintable(key.toString()));
        }
    }

    // The context menu has its own captions and mnemonics, for instance "Вст&авить" here against
    // "Вс&тавить" in the edit menu, so the two lists cannot be merged into one.
    QCOMPARE(itemTexts(form.PopupMenu1),
             (QStringList{"&Отменить",
                          "-",
                          "&Вырезать",
                          "&Копировать",
                          "Вст&авить",
                          "-",
                          "Выделить в&се",
                          "-",
                          "Открыть &файл под курсором"}));
    QCOMPARE(itemTexts(form.PopupMenu2), (QStringList{"&Очистить страницу", "&Закрыть страницу"}));
    // The same keys on these popup actions would compete with the main menu's, so they must carry
    // none.
    for (const QMenu *popup : {form.PopupMenu1, form.PopupMenu2}) {
        for (const QAction *a : popup->actions()) {
            QVERIFY(a->shortcut().isEmpty());
            QVERIFY(a->icon().isNull());
        }
    }
    // With the custom policy Qt emits customContextMenuRequested instead of opening the editor's
    // built-in menu. Slot 4 stands in for the memos.
    QCOMPARE(form.pages().Memos()[4]->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(form.PageControl1->contextMenuPolicy(), Qt::CustomContextMenu);
}

// Expresses the layout as a function of the outer size W by H. At 465 by 358 the memos are 450 by
// 259 and the page control 457 by 312. The memos of hidden pages must follow as well, or a page
// would appear at a stale size when revealed.
static void compareLayout(const TMainForm &form, int W, int H)
{
    QCOMPARE(form.outerSize(), QSize(W, H));
    for (const QPlainTextEdit *memo : form.pages().Memos())
        QCOMPARE(memo->geometry(), QRect(0, 0, W - 15, H - 99));
    QCOMPARE(form.PageControl1->geometry(), QRect(0, 0, W - 8, H - 46));
    QCOMPARE(form.Panel1->geometry(), QRect(3, H - 71, 54, 19));
    QCOMPARE(form.Panel2->geometry(), QRect(58, H - 71, 54, 19));
    QCOMPARE(form.Panel3->geometry(), QRect(W - 103, H - 71, 91, 19));
    // W / 2 is integer division, so an odd width rounds down: 465 gives 232, placing the buttons
    // at 232 - 105 = 127 and 232 + 8 = 240. The first ends at 232, which leaves a gap of 8 pixels.
    QCOMPARE(form.BitBtn3->geometry(), QRect(W / 2 - 105, H - 72, 105, 21));
    QCOMPARE(form.BitBtn4->geometry(), QRect(W / 2 + 8, H - 72, 105, 21));
}

// Checks the layout rule at the initial size, after growing, and after an attempt to shrink below
// the minimum.
void TestMainWindow::resizeRule()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar")});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    compareLayout(form, 465, 358);
    // Literal numbers beside the formulas: 358 - 71 = 287 and 358 - 72 = 286. They catch a mistake
    // made alike in the formula and in the window.
    QCOMPARE(form.Panel1->geometry(), QRect(3, 287, 54, 19));
    QCOMPARE(form.BitBtn3->geometry(), QRect(127, 286, 105, 21));

    form.setOuterSize(701, 500);
    // The window system may apply a new size later than the call returns, so the size is polled
    // before the geometry is compared. At 701 wide the buttons land at 245 and 358.
    QTRY_COMPARE(form.outerSize(), QSize(701, 500));
    compareLayout(form, 701, 500);

    // The window cannot be made smaller than its minimum.
    form.resize(200, 100);
    // The window stands at 701 by 500 before this, so arriving at 465 by 358 shows that the
    // request was limited to the minimum, not ignored.
    QTRY_COMPARE(form.outerSize(), QSize(465, 358));
    compareLayout(form, 465, 358);
}

// The panel stays empty until the timer first fires, so the text is awaited for up to three
// seconds instead of being read at once.
void TestMainWindow::clock()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar")});
    QVERIFY(form.Timer1->isActive());
    QVERIFY(form.Panel3->text().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!form.Panel3->text().isEmpty(), 3000);
    // Demands a 24-hour time with two digits in each field: "09:05:07" matches, while "9:05:07"
    // and "24:00:00" do not.
    const QRegularExpression shape(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"));
    QVERIFY2(shape.match(form.Panel3->text()).hasMatch(), qPrintable(form.Panel3->text()));
    QCOMPARE(form.clockText(), form.Panel3->text());
}

// Starts with a file called temp.tmp already in the folder, a name that a careless writability
// probe could overwrite or delete.
void TestMainWindow::creationHandler()
{
    TestFolder folder;
    folder.write(QStringLiteral("temp.tmp"), "the user's own file");
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar")});
    QVERIFY(!WorkDirReadOnly);
    QCOMPARE(IniFileName, folder.filePath(QStringLiteral("zelmar.ini")));
    QCOMPARE(form.fileCommands().openDialog().initialDir, folder.path());
    QCOMPARE(form.fileCommands().saveDialog().initialDir, folder.path());
    QVERIFY(!form.pages().ParamFileLoaded());
    QVERIFY(form.paramFileName().isEmpty());
    // The working-folder test leaves nothing behind and touches no file of the user's.
    QCOMPARE(folder.read(QStringLiteral("temp.tmp")), QByteArray("the user's own file"));
    // The listing must hold that one file and nothing else, so construction may work out the path
    // of zelmar.ini but must not create it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"temp.tmp"});
}

// The folder has to be entered before it is removed, since a missing folder cannot be made
// current. The process is then left in a directory where creating a file fails, and the window
// must record this in the global flag without showing a box.
void TestMainWindow::workDirReadOnly()
{
    TestFolder folder;
    // A working folder that is gone: no file can be created there, whoever runs the test.
    const QString gone = folder.filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkdir(gone));
    QVERIFY(QDir::setCurrent(gone));
    QVERIFY(QDir().rmdir(gone));
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar")});
    QVERIFY(WorkDirReadOnly);
    QVERIFY(prompts.asked().isEmpty());
}

// Each row gives the arguments, the program name first, and the state expected afterwards. Rows
// that expect a box leave the first page untitled and empty.
void TestMainWindow::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fileName"); // relative to the test folder; empty for none
    QTest::addColumn<QString>("workDir");  // relative to the test folder
    QTest::addColumn<QString>("box");      // text of the one box shown, or empty

    // No argument and an empty argument must behave alike: no file is looked for and no box
    // appears.
    tableRow("none", QStringList{"zelmar"}, "Новый_1", "", "", "");
    tableRow("empty", QStringList{"zelmar", ""}, "Новый_1", "", "", "");
    // The caption is the bare file name in lower case, while the stored path keeps the case it was
    // given, which a case-sensitive file system needs for saving.
    tableRow("relative with blanks",
             QStringList{"zelmar", "my src/Test PROG.ASM"},
             "test prog.asm",
             "my src/Test PROG.ASM",
             "my src",
             "");
    tableRow("missing",
             QStringList{"zelmar", "nothere.asm"},
             "Новый_1",
             "",
             "",
             "Файл, указанный в параметрах, не найден.");
    // "%1" stands for the temporary folder, whose path is known only once the test runs;
    // commandLine() fills it in.
    tableRow("folder",
             QStringList{"zelmar", "my src"},
             "Новый_1",
             "",
             "",
             "Cannot open file \"%1/my src\". Is a directory.");
    // Opening a FIFO for reading blocks until someone opens it for writing, so it must be
    // recognised by its kind or the program would hang at startup. The working folder still moves
    // to the folder that holds it.
    tableRow("FIFO",
             QStringList{"zelmar", "my src/pipe.asm"},
             "Новый_1",
             "",
             "my src",
             "Cannot open file \"%1/my src/pipe.asm\". Not a regular file.");
    // /dev/zero has no end, so reading it to the end would never finish; it too has to be refused
    // by kind.
    tableRow("device",
             QStringList{"zelmar", "/dev/zero"},
             "Новый_1",
             "",
             "/dev",
             "Cannot open file \"/dev/zero\". Not a regular file.");
    tableRow("too large",
             QStringList{"zelmar", "huge.asm"},
             "Новый_1",
             "",
             "",
             "Размер файла больше 33554432 байт. Невозможно обработать файл.");
}

// Lays out the files for all the rows, passes one row's arguments to the constructor and then
// checks the box, the first page, the working folder and the file dialogs.
void TestMainWindow::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, caption);
    QFETCH(QString, fileName);
    QFETCH(QString, workDir);
    QFETCH(QString, box);

    TestFolder folder;
    folder.write(QStringLiteral("my src/Test PROG.ASM"), "start:\r\n  mov ax, 4C00h\r\n  int 21h");
    makeFifo(folder.filePath(QStringLiteral("my src/pipe.asm")));
    QFile huge(folder.filePath(QStringLiteral("huge.asm")));
    // One byte over the limit is the smallest size that must be refused. Resizing extends the file
    // without the test having to write its contents.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(MaxSourceReadSize + 1));
    huge.close();
    const QString named = arguments.size() > 1 ? arguments.last() : QString();
    // Skips a row whose file the system lacks, such as /dev/zero, because its expected box could
    // not appear. The "missing" row names an absent file on purpose; its box starts with "Файл",
    // which keeps it running.
    if (!named.isEmpty() && !QFileInfo::exists(QDir(folder.path()).absoluteFilePath(named))
        && !box.startsWith(QStringLiteral("Файл")))
        QSKIP("this system has no such file");
    ScriptedPrompts prompts;
    // The answer has to be queued before the window exists, because the box is shown from inside
    // the constructor.
    if (!box.isEmpty())
        prompts.answerMessage(PromptAnswer::Ok);
    TMainForm form(prompts, arguments);

    // Nothing left pending means the queued answer was used, so an expected box that never came up
    // fails here.
    QCOMPARE(prompts.pending(), 0);
    if (box.isEmpty()) {
        QVERIFY(prompts.asked().isEmpty());
    } else {
        QCOMPARE(prompts.messages().size(), 1);
        const auto shown = prompts.messages().constFirst();
        // arg() is applied only where the text has a placeholder; the others are compared as they
        // stand.
        QCOMPARE(shown.text, box.contains(QLatin1String("%1")) ? box.arg(folder.path()) : box);
        QCOMPARE(shown.icon, PromptIcon::Error);
        QCOMPARE(shown.buttons, PromptButtons::Ok);
        // Only the "not found" text begins with "Файл" and goes under the caption "Ошибка!". The
        // size message begins with "Размер", so it is expected under the program's name.
        QCOMPARE(shown.caption,
                 box.startsWith(QStringLiteral("Файл")) ? QStringLiteral("Ошибка!")
                                                        : QStringLiteral("Zelmar"));
    }
    QCOMPARE(form.pages().caption(0), caption);
    // The settings path stays in the starting folder even when the argument moves the working
    // folder, so it must be fixed before that move.
    QCOMPARE(IniFileName, folder.filePath(QStringLiteral("zelmar.ini")));
    // An empty workDir resolves to the test folder itself, and an absolute one such as "/dev" is
    // used unchanged.
    QCOMPARE(QDir::currentPath(), QDir(folder.path()).absoluteFilePath(workDir));
    QVERIFY(!form.pages().isModified(0));
    if (fileName.isEmpty()) {
        QVERIFY(form.pages().FileNames()[0].isEmpty());
        QVERIFY(!form.pages().ParamFileLoaded());
        QVERIFY(memoText(form.pages().Memos()[0]).isEmpty());
    } else {
        QCOMPARE(form.pages().FileNames()[0], folder.filePath(fileName));
        QVERIFY(form.pages().ParamFileLoaded());
        // The file's CRLF line ends become single line feeds in the memo, and the last line gains
        // no line end.
        QCOMPARE(memoText(form.pages().Memos()[0]),
                 QStringLiteral("start:\n  mov ax, 4C00h\n  int 21h"));
        // After a file is loaded the dialogs' folder ends with a slash, unlike the plain starting
        // folder that creationHandler() expects.
        QCOMPARE(form.fileCommands().openDialog().initialDir,
                 folder.filePath(workDir) + QLatin1Char('/'));
        QCOMPARE(form.fileCommands().saveDialog().initialDir,
                 folder.filePath(workDir) + QLatin1Char('/'));
    }
}

void TestMainWindow::commandLineNameThatIsNotUtf8_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a file of that name") << true;
    QTest::newRow("no file of that name") << false;
}

// With or without such a file on disk, the argument cannot be turned back into its bytes. The two
// rows check that the user is told which case it is, and that neither the page nor the working
// folder changes.
void TestMainWindow::commandLineNameThatIsNotUtf8()
{
    QFETCH(bool, exists);
    TestFolder folder;
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("src"))));
    // "прог.asm" in Windows-1251, as a name from a Windows archive arrives; the argument comes as
    // Qt hands it over, with U+FFFD for every byte that is not UTF-8.
    const QByteArray name = QFile::encodeName(folder.path()) + "/src/\xEF\xF0\xEE\xE3.asm";
    // The test folder cannot remove a file it cannot name.
    const auto removeName = qScopeGuard([&name] { removeFileWithNativeName(name); });
    if (exists && !writeFileWithNativeName(name, "nop"))
        QSKIP("this system takes only names it can read");
    const QString argument = QString::fromLocal8Bit(name);
    // Guards the premise: if the locale decoded these bytes without loss, the test would exercise
    // an ordinary name instead.
    QVERIFY(argument.contains(QChar::ReplacementCharacter));
    ScriptedPrompts prompts;
    prompts.answerMessage(PromptAnswer::Ok);
    TMainForm form(prompts, {QStringLiteral("zelmar"), argument});
    // Each recorded text joins the box's caption and its message with "|", so both are checked in
    // one comparison.
    QCOMPARE(prompts.messageTexts(),
             QStringList{
                 exists ? QStringLiteral("Ошибка!|Файл, указанный в параметрах, есть, но его имя "
                                         "записано не в UTF-8, и Zelmar не может его открыть. "
                                         "Переименуйте файл так, чтобы имя было в UTF-8 "
                                         "(например, программой convmv).")
                        : QStringLiteral("Ошибка!|Файл, указанный в параметрах, не найден.")});
    QCOMPARE(form.pages().caption(0), QStringLiteral("Новый_1"));
    QVERIFY(form.pages().FileNames()[0].isEmpty());
    QCOMPARE(QDir::currentPath(), folder.path());
}

// Feeds all 256 byte values, NUL included, through loading and compares the memo with the
// decoder's own result, so a character lost or altered on the way into the editor shows up.
void TestMainWindow::commandLineFileKeepsEveryByte()
{
    TestFolder folder;
    QByteArray bytes;
    for (int round = 0; round < 3; ++round) {
        // Ascending values put a lone line feed and a lone carriage return in the data, and each
        // round ends with a CRLF pair. Three rounds of 258 bytes make 774.
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
        bytes.append("\r\n");
    }
    folder.write(QStringLiteral("all.bin"), bytes);
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar"), folder.filePath(QStringLiteral("all.bin"))});
    QCOMPARE(memoText(form.pages().Memos()[0]), decodeSourceBytes(bytes));
    QCOMPARE(form.pages().caption(0), QStringLiteral("all.bin"));
}

// The inner block ends the windows' lifetime while the prompts and folder still exist. The global
// pointers must match the owned windows inside it and be null after it, so that later code cannot
// follow a pointer to a destroyed window.
void TestMainWindow::windowsInTheirOrder()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    {
        ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
        QCOMPARE(MainForm, windows.main.get());
        QCOMPARE(frmAbout, windows.about.get());
        QCOMPARE(frmOptions, windows.options.get());
        QCOMPARE(frmOptions->objectName(), QStringLiteral("frmOptions"));
        QCOMPARE(frmAbout->objectName(), QStringLiteral("frmAbout"));
        QVERIFY(frmAbout->isHidden());
        QVERIFY(frmOptions->isHidden());
    }
    QVERIFY(!MainForm);
    QVERIFY(!frmAbout);
    QVERIFY(!frmOptions);
}

// Focus is assigned only once the window is active, hence the wait for activation and the polling;
// the user must be able to type into the first page at once.
void TestMainWindow::focusOnShow()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    TMainForm form(prompts, {QStringLiteral("zelmar")});
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(QApplication::focusWidget(), form.pages().Memos()[0]);
}

// The menu captions have Cyrillic mnemonics, while a Latin layout reports the Latin letter on the
// same physical key: Ф shares its key with A, Н with Y, Р with H, С with C and П with G.
void TestMainWindow::menusByKeyboardInEitherLayout_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text"); // what the key types
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("menu"); // the menu it opens; empty for none
    tableRow("F10: the first menu", int(Qt::Key_F10), QString(), Qt::KeyboardModifiers(), "mFile");
    tableRow("Alt and the key of Ф, Latin layout",
             int(Qt::Key_A),
             "a",
             Qt::KeyboardModifiers(Qt::AltModifier),
             "mFile");
    tableRow("Alt and the key of Н, Latin layout",
             int(Qt::Key_Y),
             "y",
             Qt::KeyboardModifiers(Qt::AltModifier),
             "mOptions");
    tableRow("Alt and the key of Р, Latin layout",
             int(Qt::Key_H),
             "h",
             Qt::KeyboardModifiers(Qt::AltModifier),
             "mEdit");
    tableRow("Alt and the key of С, Latin layout",
             int(Qt::Key_C),
             "c",
             Qt::KeyboardModifiers(Qt::AltModifier),
             "buildMenu");
    tableRow("Alt and the key of П, Latin layout",
             int(Qt::Key_G),
             "g",
             Qt::KeyboardModifiers(Qt::AltModifier),
             "mHelp");
    tableRow("Alt and a key no menu has",
             int(Qt::Key_Q),
             "q",
             Qt::KeyboardModifiers(Qt::AltModifier),
             "");
}

// Uses the full set of windows and sends a raw key press and release, then follows the opened menu
// until the keyboard is free again.
void TestMainWindow::menusByKeyboardInEitherLayout()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, menu);
    TestFolder folder;
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    TMainForm &form = *windows.main;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QPlainTextEdit *memo = form.pages().Memos()[0];
    QTRY_COMPARE(QApplication::focusWidget(), memo);
    // As the window system delivers the key to the window that has the keyboard.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // The event goes to the QWindow, not to the memo, so it passes through Qt's normal routing to
    // the focus widget. Sending it to the memo directly would bypass that first stage.
    QApplication::sendEvent(QGuiApplication::focusWindow(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(QGuiApplication::focusWindow(), &release);
    // The events carry text such as "a", so an empty memo shows that the key was not also typed
    // into the page. This holds for the key without a menu too.
    QVERIFY(memoText(memo).isEmpty());
    if (menu.isEmpty()) {
        QVERIFY(!form.menuBar()->activeAction());
        return;
    }
    auto *opened = form.findChild<QMenu *>(menu);
    QVERIFY(opened);
    QTRY_VERIFY(opened->isVisible());
    QCOMPARE(form.menuBar()->activeAction(), opened->menuAction());
    // The arrows go on to the next menu, Escape twice back to the page.
    QTest::keyClick(opened, Qt::Key_Right);
    QTRY_VERIFY(!opened->isVisible());
    QVERIFY(form.menuBar()->activeAction() != opened->menuAction());
    // The popup is looked up again because the right arrow has replaced it. The first Escape
    // closes that popup, and the second, sent to the menu bar, leaves the bar.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(form.menuBar(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

// First sweeps the widgets of three windows for names that say nothing, then compares a few names
// exactly, among them controls whose visible text alone would be too terse.
void TestMainWindow::everyControlIsNamed()
{
    // What a screen reader says for every control of the main window, the options dialog and
    // the about box: a name of its own, not a bare switch, number or "...".
    TestFolder folder;
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    const QList<QWidget *> windowsToRead{
        windows.main.get(), windows.options.get(), windows.about.get()};
    // Matches a name made up entirely of a switch, a number or dots; the empty last alternative
    // catches a missing name. "/ml" is rejected, while "Поддержка 32-битного кода: /3" passes
    // because the whole text has to match.
    static const QRegularExpression bare(QStringLiteral("^(/\\w+|\\d+|\\.\\.\\.|)$"));
    for (QWidget *window : windowsToRead) {
        const QList<QWidget *> widgets = window->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // The controls a user reaches: buttons, fields, pages, the status panels (labels, where
            // the options dialog's plain frames share their names) and the credits.
            const QString name = widget->objectName();
            const bool panel
                = name.startsWith(QLatin1String("Panel")) && qobject_cast<QLabel *>(widget);
            const bool control = qobject_cast<QAbstractButton *>(widget)
                                 || qobject_cast<QLineEdit *>(widget)
                                 || qobject_cast<QPlainTextEdit *>(widget) || panel
                                 || name == QLatin1String("ScrollingCredits1");
            // Names beginning with "qt_" belong to helper widgets Qt creates inside its own
            // controls, which this program does not name.
            if (!control || name.startsWith(QLatin1String("qt_")))
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(face);
            const QString said = face->text(QAccessible::Name);
            QVERIFY2(!bare.match(said).hasMatch(),
                     qPrintable(name + QStringLiteral(": \"") + said + QLatin1Char('"')));
        }
    }
    // The accessibility query takes a non-const object, so the cast lets the lambda accept widgets
    // reached through a const window; it only reads the name.
    const auto name = [](const QWidget *w) {
        return QAccessible::queryAccessibleInterface(const_cast<QWidget *>(w))
            ->text(QAccessible::Name);
    };
    const TfrmOptions &options = *windows.options;
    QCOMPARE(name(options.findChild<QWidget *>(QStringLiteral("CheckBox17"))),
             QStringLiteral("Поддержка 32-битного кода: /3"));
    QCOMPARE(name(options.findChild<QWidget *>(QStringLiteral("CheckBox8"))),
             QStringLiteral("Различимость в регистре букв идентификаторов: /ml Все"));
    QCOMPARE(name(options.findChild<QWidget *>(QStringLiteral("Edit1"))),
             QStringLiteral("Определение идентификатора: текст после /d"));
    QCOMPARE(name(options.eTasm), QStringLiteral("Путь к транслятору"));
    QCOMPARE(name(options.bBrowse2), QStringLiteral("Выбрать файл: компоновщик"));
    QCOMPARE(name(options.Edit7), QStringLiteral("Параметры отладчика"));
    QCOMPARE(name(windows.main->Panel1), QStringLiteral("Столбец"));
    QCOMPARE(name(windows.main->Panel2), QStringLiteral("Строка"));
    // Index 2 is the third slot, and the spoken name counts from 1 as the captions do.
    QCOMPARE(name(windows.main->pages().Memos()[2]), QStringLiteral("Текст страницы 3"));
    QVERIFY(QAccessible::queryAccessibleInterface(windows.about->ScrollingCredits1)
                ->text(QAccessible::Description)
                .contains(QStringLiteral("Version 1.5")));
}

// Supplies main() with a QApplication, which widgets require. The generated moc file is included
// afterwards because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
