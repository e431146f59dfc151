// SPDX-License-Identifier: MIT
// Loading and saving the settings file: the main window's geometry and font, the options
// dialog's controls, and what a refused write does at the end of the program.
#include "core/platform/processsignals.h"
#include "core/platform/safefile.h"
#include "core/settings/inifile.h"
#include "core/settings/settingsrules.h"
#include "fakes/scriptedprompts.h"
#include "fakes/systemfixtures.h"
#include "fakes/testenv.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/dialogs/options.h"
#include "gui/pages/pageslots.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <optional>

// Drives the program's real windows against a zelmar.ini in a temporary folder and compares
// controls, globals, window geometry and file bytes. Building ZelmarWindows reads the file into
// the options dialog, the path globals, the editor font and the main window; closing the window or
// triggering the exit command writes it back. A test therefore puts its file in place before the
// windows, and queues an answer before the call that raises a prompt. frmOptions, TasmPath,
// IniFileName and WorkDirReadOnly are globals shared with the program, so a test with two sessions
// ends the first before it builds the second. Slots with a _data partner run once per row.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    /// The process as the program's start prepares it: a write past a file-size limit fails
    /// and the test sees what the program sees.
    void initTestCase() { keepRunningAtFileSizeLimit(); }
    void load_data();
    void load();
    void placement_data();
    void placement();
    void freshSave();
    void saveOverExistingFile();
    void savedSettingsComeBack();
    void dosboxKey_data();
    void dosboxKey();
    void oddFileSurvivesSave();
    void unchangedValuesKeepTheirLines();
    void readOnlyWorkDirWritesNothing();
    void refusedWriteAtTheEnd_data();
    void refusedWriteAtTheEnd();
    void settingsFileThatIsNoFile_data();
    void settingsFileThatIsNoFile();
};

// Object names of the options dialog's line edits. filledFields() looks them up and uses the
// result unchecked, so a name that matches no field crashes the test instead of failing it. Rename
// here and in the dialog together.
static const QStringList EditNames{
    "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "eTasm", "eTlink", "eDebug"};

// Size of the whole virtual desktop less the areas the system reserves. load() expects it where a
// row's outer size is invalid, because the real screen is not known when the table is written.
static QSize desktopSize()
{
    return QGuiApplication::primaryScreen()->availableVirtualGeometry().size();
}

/// The check boxes of the options dialog that are checked, by name.
static QStringList checkedBoxes()
{
    // findChildren() returns the boxes in the order of the object tree. Sorting makes the result
    // comparable with a sorted list of names, and the order is that of text: "CheckBox10" comes
    // before "CheckBox2".
    QStringList out;
    for (const QCheckBox *box : frmOptions->findChildren<QCheckBox *>()) {
        if (box->isChecked())
            out << box->objectName();
    }
    out.sort();
    return out;
}

/// The text fields of the options dialog that hold text, as "name=text".
static QStringList filledFields()
{
    QStringList out;
    for (const QString &name : EditNames) {
        // Empty fields are left out, so a row lists just what its file fills in, and a field
        // filled by mistake shows up as an extra entry.
        const QString text = frmOptions->findChild<QLineEdit *>(name)->text();
        if (!text.isEmpty())
            out << name + QLatin1Char('=') + text;
    }
    out.sort();
    return out;
}

// Each row gives the file's bytes and what must be seen after loading. Values follow the order of
// the columns; a string literal is stored as QString, which is what the fontType column needs.
void TestSettings::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QSize>("outer"); // an invalid size stands for the desktop's
    QTest::addColumn<QString>("fontType");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("fields");

    // The main window's minimum outer size, which is also the size it gets when the file has no
    // usable one.
    const QSize smallest(465, 358);
    QTest::newRow("no file") << NoFile << false << smallest << "Fixedsys" << 10 << QStringList()
                             << QStringList();
    // The size given here is a filler: load() compares the outer size just for rows that are not
    // maximised. WindowState 2 means maximised, while 1 in the next row opens as a normal window.
    QTest::newRow("maximised ignores the geometry")
        << QByteArray("[Main]\r\nLeft=5\r\nTop=5\r\nWidth=700\r\nHeight=500\r\nWindowState=2\r\n")
        << true << smallest << "Fixedsys" << 10 << QStringList() << QStringList();
    QTest::newRow("minimised opens normal with its size")
        << QByteArray("[Main]\r\nWidth=600\r\nHeight=400\r\nWindowState=1\r\n") << false
        << QSize(600, 400) << "Fixedsys" << 10 << QStringList() << QStringList();
    QTest::newRow("smaller than the minimum")
        << QByteArray("[Main]\r\nWidth=300\r\nHeight=200\r\n") << false << smallest << "Fixedsys"
        << 10 << QStringList() << QStringList();
    // Width=wide falls back to the default 465, but Height=0x190 is read as hexadecimal: 1 * 256 +
    // 9 * 16 = 400. Hence the expected 465 by 400. An unreadable WindowState leaves the window
    // normal.
    QTest::newRow("not integers") << QByteArray(
        "[Main]\r\nLeft=left\r\nWidth=wide\r\nHeight=0x190\r\nWindowState=max\r\n")
                                  << false << QSize(465, 400) << "Fixedsys" << 10 << QStringList()
                                  << QStringList();
    // 99999999999 does not fit a 32-bit int, so the width counts as unreadable and becomes 465
    // instead of being cut to the desktop. Height=-5 is an integer and is raised to 358. Left and
    // Top are covered by load()'s check that the window's centre is on the desktop.
    QTest::newRow("huge, negative, far off")
        << QByteArray("[Main]\r\nLeft=-100000\r\nTop=2000000000\r\nWidth=99999999999\r\n"
                      "Height=-5\r\n")
        << false << smallest << "Fixedsys" << 10 << QStringList() << QStringList();
    // 2000000000 still fits an int (the largest is 2147483647), so unlike the row above this width
    // is taken as read and cut to the desktop. The invalid QSize() asks load() for desktopSize().
    QTest::newRow("larger than the desktop")
        << QByteArray("[Main]\r\nWidth=2000000000\r\nHeight=30000\r\n") << false << QSize()
        << "Fixedsys" << 10 << QStringList() << QStringList();
    // Blanks go from both ends before the quotes do: the value of Tlink has a blank after its
    // closing quote and still loses the pair.
    QTest::newRow("paths without their blanks")
        << QByteArray("[Path]\r\nTasm=C:\\TASM\\BIN\\TASM.EXE   \r\nTlink=\"/opt/tlink\" \r\n"
                      "Debug=  td.exe\r\n")
        << false << smallest << "Fixedsys" << 10 << QStringList()
        << QStringList{"eDebug=td.exe", "eTasm=C:\\TASM\\BIN\\TASM.EXE", "eTlink=/opt/tlink"};
    // Key /t drives CheckBox22 and key /v drives CheckBox23. With /t=1 and /v=0 just CheckBox22
    // may be checked; a tidier-looking mapping would break existing files.
    QTest::newRow("crossed linker keys")
        << QByteArray("[TlinkOptions]\r\n/t=1\r\n/v=0\r\n") << false << smallest << "Fixedsys" << 10
        << QStringList{"CheckBox22"} << QStringList();
    // Exclusive switches that are both set in the file end with one box checked, and the later key
    // wins: s over a gives CheckBox2, mu over ml and mx gives CheckBox10, Debug over Execute gives
    // cbDebug. Six groups give the six names expected.
    QTest::newRow("two members of each group")
        << QByteArray("[TasmOptions]\r\na=1\r\ns=1\r\ne=1\r\nr=1\r\nl=1\r\nla=1\r\nml=1\r\n"
                      "mx=1\r\nmu=1\r\nzi=1\r\nzd=1\r\n[Add]\r\nExecute=1\r\nDebug=1\r\n")
        << false << smallest << "Fixedsys" << 10
        << QStringList{"CheckBox10", "CheckBox16", "CheckBox2", "CheckBox5", "CheckBox7", "cbDebug"}
        << QStringList();
    // With mu absent, mx wins over ml, which shows that the group's result follows from the keys
    // that are set and is not fixed to its last member.
    QTest::newRow("ml and mx") << QByteArray("[TasmOptions]\r\nml=1\r\nmx=1\r\n") << false
                               << smallest << "Fixedsys" << 10 << QStringList{"CheckBox9"}
                               << QStringList();
    // A switch is on when its value reads as a non-zero integer: 2, 0x1, -1, 1 and " 1 " with
    // blanks count, while "yes", 0 and an empty value do not. Eight keys, five of them on, so five
    // boxes.
    QTest::newRow("boolean forms")
        << QByteArray("[TasmOptions]\r\nd=2\r\ni=0x1\r\nt=yes\r\nz=0\r\nm=-1\r\n"
                      "[TlinkOptions]\r\n/3=1\r\n/x= 1 \r\n/c=\r\n")
        << false << smallest << "Fixedsys" << 10
        << QStringList{"CheckBox11", "CheckBox12", "CheckBox17", "CheckBox24", "CheckBox3"}
        << QStringList();
    // The key adparam occurs in three sections and fills three different fields: Edit4 from
    // TasmOptions, Edit5 from TlinkOptions, Edit7 from Add. In Add the pair is crossed, as
    // adprogparam goes to Edit6.
    QTest::newRow("text fields") << QByteArray(
        "[TasmOptions]\r\ndtext=DEBUG\r\nitext=C:\\INC\r\nmtext=5\r\nadparam=/w2\r\n"
        "[TlinkOptions]\r\nadparam=/m\r\n[Add]\r\nadparam=-x\r\nadprogparam=a b\r\n")
                                 << false << smallest << "Fixedsys" << 10 << QStringList()
                                 << QStringList{"Edit1=DEBUG",
                                                "Edit2=C:\\INC",
                                                "Edit3=5",
                                                "Edit4=/w2",
                                                "Edit5=/m",
                                                "Edit6=a b",
                                                "Edit7=-x"};
    QTest::newRow("editor font") << QByteArray("[Font]\r\nType=Courier New\r\nSize=14\r\n") << false
                                 << smallest << "Courier New" << 14 << QStringList()
                                 << QStringList();
    // A negative size falls back to 10, and the missing Type independently falls back to Fixedsys.
    QTest::newRow("unusable font size") << QByteArray("[Font]\r\nSize=-3\r\n") << false << smallest
                                        << "Fixedsys" << 10 << QStringList() << QStringList();
    // Byte order mark, lone CR line ends, NUL bytes, a 10 MiB line and no final line end. A
    // QByteArray made from a plain literal stops at the first NUL, hence bytes(). The literal is
    // split after "\0" because "\0700" would be read as the octal escape \070, the digit 8,
    // followed by 0. The first [Path] section counts, so Tasm is C:\A and the second section's
    // Tlink stays unread; Size=12 on the unfinished last line is still found.
    QTest::newRow("not a text file")
        << QByteArray("\xEF\xBB\xBF[Path]\rTasm=C:\\A\r" + bytes("\0\1\2bin\xFF\r")
                      + bytes("[Main]\rWidth=\0"
                              "700\r")
                      + "[Path]\rTasm=second\rTlink=ignored\r[TasmOptions]\rs=\x01\rjunk="
                      + QByteArray(10 * 1024 * 1024, 'j') + "\r[Font]\rSize=12")
        << false << smallest << "Fixedsys" << 12 << QStringList() << QStringList{"eTasm=C:\\A"};
}

// Starts the program's windows over one row's file and checks the outcome twice: the state set by
// loading while the window is still hidden, then what the window system makes of it once shown.
void TestSettings::load()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, maximised);
    QFETCH(QSize, outer);
    QFETCH(QString, fontType);
    QFETCH(int, fontSize);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, fields);

    TestFolder folder;
    // NoFile is a marker value, distinct from an empty file: the folder is then left without
    // zelmar.ini.
    if (file != NoFile)
        folder.write(QStringLiteral("zelmar.ini"), file);
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    TMainForm &form = *windows.main;

    // The globals that the program works with and the dialog's fields must agree after loading,
    // whatever the row holds.
    QCOMPARE(TasmPath, frmOptions->eTasm->text());
    QCOMPARE(TlinkPath, frmOptions->eTlink->text());
    // The rows are written in reading order, so the expectation is sorted to match the helper's
    // output.
    checked.sort();
    QCOMPARE(checkedBoxes(), checked);
    fields.sort();
    QCOMPARE(filledFields(), fields);
    QCOMPARE(form.editingAids().editorFont().family(), fontType);
    QCOMPARE(form.editingAids().editorFont().pointSize(), fontSize);
    // The font has to reach the editor pages as well as the editing aids, so each memo is checked.
    for (const QPlainTextEdit *memo : form.pages().Memos()) {
        QCOMPARE(memo->font().family(), fontType);
        QCOMPARE(memo->font().pointSize(), fontSize);
    }

    QCOMPARE(bool(form.windowState() & Qt::WindowMaximized), maximised);
    if (!maximised) {
        // Compared before show(), so that no window manager has had a chance to change the size.
        QCOMPARE(form.outerSize(), outer.isValid() ? outer : desktopSize());
        QCOMPARE(form.windowState(), Qt::WindowNoState);
    }
    // Whatever the file says, the window opens visible, on the desktop, at least at its minimum.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.isMaximized(), maximised);
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    // The centre is tested and not the whole frame: a window as large as the desktop can stick out
    // by its borders. A stored Left of -100000 must have been corrected for this to hold.
    QVERIFY(desktop.contains(form.frameGeometry().center()));
    QVERIFY(form.outerSize().width() >= 465 && form.outerSize().height() >= 358);

    QVERIFY(prompts.asked().isEmpty());
    // Reading writes nothing.
    if (file == NoFile)
        QVERIFY(!QFile::exists(IniFileName));
    else
        QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), file);
}

void TestSettings::placement_data()
{
    QTest::addColumn<QSize>("stored"); // width, height as the file has them
    QTest::addColumn<QSize>("placed");
    // The desktop used by placement() is 1024 by 768. Width and height are limited separately: 300
    // by -5 becomes 465 by 358, and 5000 by 900 becomes 1024 by 768.
    tableRow("as stored", QSize(465, 358), QSize(465, 358));
    tableRow("raised to the minimum", QSize(300, -5), QSize(465, 358));
    tableRow("cut to the desktop", QSize(5000, 900), QSize(1024, 768));
    tableRow("within the desktop", QSize(500, 400), QSize(500, 400));
}

// Checks the size rule on its own, without a window, so that the result does not depend on the
// screen of the machine running the test.
void TestSettings::placement()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, placed);
    StoredWindow s;
    s.width = stored.width();
    s.height = stored.height();
    QCOMPARE(mainWindowSize(s, QRect(0, 0, 1024, 768)), placed);
    // With no screen known, only the minimum applies.
    QCOMPARE(mainWindowSize(s, QRect()), stored.expandedTo(QSize(465, 358)));
}

/// Shows the main window at a known place and size.
static void placeWindow(TMainForm &form, const QSize &outer)
{
    // The order matters: the window must be exposed before its layout and position can be relied
    // on, and both take effect with a delay, hence the waiting comparisons. The first memo is 15
    // narrower and 99 lower than the window, so an outer size of 600 by 400 is reached when the
    // memo is 585 by 301.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setOuterSize(outer.width(), outer.height());
    QTRY_COMPARE(form.pages().Memos()[0]->size(), outer - QSize(15, 99));
    form.move(40, 50);
    QTRY_COMPARE(form.pos(), QPoint(40, 50));
}

// Saves with no file present and compares every byte, which fixes the order of sections and keys,
// the CRLF line ends, and that switches which are off and empty texts are written too.
void TestSettings::freshSave()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    TMainForm &form = *windows.main;
    placeWindow(form, QSize(600, 400));
    // The controls are set directly, without opening the dialog or pressing its button: saving
    // takes the values from the controls.
    frmOptions->eTasm->setText(QStringLiteral("C:\\TASM\\BIN\\TASM.EXE"));
    frmOptions->eTlink->setText(QStringLiteral("/opt/tlink/tlink"));
    frmOptions->eDebug->setText(QStringLiteral("td"));
    control<QCheckBox>(*frmOptions, "CheckBox2")->setChecked(true);
    // Captioned "/v", kept under key "/t".
    control<QCheckBox>(*frmOptions, "CheckBox22")->setChecked(true);
    control<QLineEdit>(*frmOptions, "Edit3")->setText(QStringLiteral("5"));
    // The blanks around the text are written as they are; the expected line is "adparam= /w2 "
    // with both of them.
    frmOptions->Edit4->setText(QStringLiteral(" /w2 "));
    frmOptions->cbDebug->setChecked(true);
    frmOptions->Edit6->setText(QStringLiteral("a b"));
    QFont editor = form.editingAids().editorFont();
    editor.setFamily(QStringLiteral("Courier New"));
    editor.setPointSize(12);
    form.editingAids().setEditorFont(editor);

    // The spy must exist before the trigger, as it records just the signals emitted after it is
    // connected.
    QSignalSpy ended(&form, &TMainForm::terminateRequested);
    form.mExit->trigger();
    QCOMPARE(ended.count(), 1);
    QVERIFY(prompts.asked().isEmpty());
    // Traces back to the settings above: CheckBox2 gives s=1, CheckBox22 gives /t=1, cbDebug gives
    // Debug=1, and Left=40 with Top=50 comes from placeWindow().
    QCOMPARE(
        folder.read(QStringLiteral("zelmar.ini")),
        QByteArray("[Path]\r\nTasm=C:\\TASM\\BIN\\TASM.EXE\r\nTlink=/opt/tlink/tlink\r\n"
                   "Debug=td\r\n"
                   "[TasmOptions]\r\na=0\r\ns=1\r\nd=0\r\ndtext=\r\ne=0\r\nr=0\r\ni=0\r\n"
                   "itext=\r\nl=0\r\nla=0\r\nml=0\r\nmx=0\r\nmu=0\r\nm=0\r\nmtext=5\r\nt=0\r\n"
                   "z=0\r\nzi=0\r\nzd=0\r\nadparam= /w2 \r\n"
                   "[TlinkOptions]\r\n/3=0\r\n/c=0\r\n/d=0\r\n/l=0\r\n/s=0\r\n/t=1\r\n/v=0\r\n"
                   "/x=0\r\nadparam=\r\n"
                   "[Add]\r\nExecute=0\r\nDebug=1\r\nadparam=\r\nadprogparam=a b\r\n"
                   "[Main]\r\nLeft=40\r\nTop=50\r\nWidth=600\r\nHeight=400\r\nWindowState=0\r\n"
                   "[Font]\r\nType=Courier New\r\nSize=12\r\n"));
}

// Saving edits the existing file in place: comments, foreign sections, unknown keys, spacing
// around the equals sign and the LF line ends have to stay.
void TestSettings::saveOverExistingFile()
{
    TestFolder folder;
    folder.write(QStringLiteral("zelmar.ini"),
                 "; Zelmar settings, edited by hand\n"
                 "[Main]\n"
                 "Width = 700\n"
                 "Height=500\n"
                 "\n"
                 "[Foreign]\n"
                 "key=value\n"
                 "; a comment\n"
                 "\n"
                 "[Path]\n"
                 "Tasm  =  C:\\OLD\\TASM.EXE\n"
                 "[TlinkOptions]\n"
                 "/v=1\n"
                 "unknown=keep me\n");
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    TMainForm &form = *windows.main;
    // Captioned "/t", kept under key "/v".
    QVERIFY(control<QCheckBox>(*frmOptions, "CheckBox23")->isChecked());
    // The same size as in the file, so "Width = 700" and "Height=500" must come out unchanged.
    placeWindow(form, QSize(700, 500));
    frmOptions->eTasm->setText(QStringLiteral("C:\\NEW\\TASM.EXE"));

    // The close box saves just as the exit command does; close() returns true when the window
    // accepted it.
    QVERIFY(form.close());
    QVERIFY(prompts.asked().isEmpty());
    // Missing keys go to the end of their section but before its trailing blank line, which is why
    // Left, Top and WindowState follow Height directly. Missing sections are appended after the
    // last one, here TasmOptions, Add and Font.
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")),
             QByteArray("; Zelmar settings, edited by hand\n"
                        "[Main]\n"
                        "Width = 700\n"
                        "Height=500\n"
                        "Left=40\nTop=50\nWindowState=0\n"
                        "\n"
                        "[Foreign]\n"
                        "key=value\n"
                        "; a comment\n"
                        "\n"
                        "[Path]\n"
                        "Tasm  =  C:\\NEW\\TASM.EXE\n"
                        "Tlink=\nDebug=\n"
                        "[TlinkOptions]\n"
                        "/v=1\n"
                        "unknown=keep me\n"
                        "/3=0\n/c=0\n/d=0\n/l=0\n/s=0\n/t=0\n/x=0\nadparam=\n"
                        "[TasmOptions]\na=0\ns=0\nd=0\ndtext=\ne=0\nr=0\ni=0\nitext=\nl=0\nla=0\n"
                        "ml=0\nmx=0\nmu=0\nm=0\nmtext=\nt=0\nz=0\nzi=0\nzd=0\nadparam=\n"
                        "[Add]\nExecute=0\nDebug=0\nadparam=\nadprogparam=\n"
                        "[Font]\nType=Fixedsys\nSize=10\n"));
}

void TestSettings::savedSettingsComeBack()
{
    TestFolder folder;
    // No two of these belong to one exclusive group; otherwise loading would keep one of them and
    // the lists would differ.
    const QStringList boxes{"CheckBox1",
                            "CheckBox3",
                            "CheckBox9",
                            "CheckBox16",
                            "CheckBox17",
                            "CheckBox22",
                            "cbExecute"};
    {
        // The block destroys the first session's windows before the second set is built, so what
        // is checked below can come just from the file.
        ScriptedPrompts prompts;
        ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
        placeWindow(*windows.main, QSize(640, 480));
        for (const QString &name : boxes)
            frmOptions->findChild<QCheckBox *>(name)->setChecked(true);
        // Non-ASCII text tests the file's encoding in both directions, and "DEBUG=1" below tests
        // that a line is split at its first equals sign.
        frmOptions->eTasm->setText(QStringLiteral("/home/иван/Программы/tasm"));
        control<QLineEdit>(*frmOptions, "Edit1")->setText(QStringLiteral("DEBUG=1"));
        frmOptions->Edit7->setText(QStringLiteral("\"quoted\""));
        QFont editor = windows.main->editingAids().editorFont();
        editor.setFamily(QStringLiteral("DejaVu Sans Mono"));
        editor.setPointSize(13);
        windows.main->editingAids().setEditorFont(editor);
        QVERIFY(windows.main->close());
        QVERIFY(prompts.asked().isEmpty());
    }
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    QStringList expected = boxes;
    expected.sort();
    QCOMPARE(checkedBoxes(), expected);
    QCOMPARE(TasmPath, QStringLiteral("/home/иван/Программы/tasm"));
    QCOMPARE(control<QLineEdit>(*frmOptions, "Edit1")->text(), QStringLiteral("DEBUG=1"));
    // The reader takes one pair of outer quotes off; the writer put one more pair around them.
    QCOMPARE(frmOptions->Edit7->text(), QStringLiteral("\"quoted\""));
    QCOMPARE(windows.main->outerSize(), QSize(640, 480));
    for (const QPlainTextEdit *memo : windows.main->pages().Memos()) {
        QCOMPARE(memo->font().family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(memo->font().pointSize(), 13);
    }
}

void TestSettings::dosboxKey_data()
{
    QTest::addColumn<QByteArray>("stored"); // the Path section's DosBox lines, or nothing
    QTest::addColumn<QString>("dosbox");
    QTest::addColumn<bool>("warm");
    tableRow("another DOSBox",
             QByteArray("DosBox=/opt/dosbox-x/bin/dosbox-x\r\n"),
             QStringLiteral("/opt/dosbox-x/bin/dosbox-x"),
             true);
    tableRow(
        "the default, stored", QByteArray("dosbox = dosbox\r\n"), QStringLiteral("dosbox"), true);
    // An empty value means the default "dosbox", yet the line itself stays empty in the file.
    // Without a DosBoxWarm line the flag is true.
    tableRow("empty", QByteArray("DosBox=\r\n"), QStringLiteral("dosbox"), true);
    tableRow(
        "no DOSBox kept running", QByteArray("DosBoxWarm=0\r\n"), QStringLiteral("dosbox"), false);
    tableRow("one kept, stored",
             QByteArray("DosBox=/usr/bin/dosbox\r\nDosBoxWarm=1\r\n"),
             QStringLiteral("/usr/bin/dosbox"),
             true);
}

// Checks that the DOSBox lines are read but neither rewritten nor added by a save.
void TestSettings::dosboxKey()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, dosbox);
    QFETCH(bool, warm);
    TestFolder folder;
    const QByteArray file = "[Path]\r\n" + stored + "Tasm=t\r\n";
    folder.write(QStringLiteral("zelmar.ini"), file);
    // The second pass starts from the file the first one saved, so a line duplicated or altered by
    // saving would show there.
    for (int run = 0; run < 2; ++run) {
        ScriptedPrompts prompts;
        ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
        QCOMPARE(DosBoxPath, dosbox);
        QCOMPARE(DosBoxWarm, warm);
        QVERIFY(windows.main->close());
        QVERIFY(prompts.asked().isEmpty());
        // The line stays where and as it was, and reads the same at the next start.
        const QByteArray saved = folder.read(QStringLiteral("zelmar.ini"));
        // The closing "[" matters: it proves that the next section follows at once and that no
        // DosBox or DosBoxWarm key was added to [Path]. On failure the first 120 bytes are shown.
        QVERIFY2(
            saved.startsWith(QByteArray("[Path]\r\n" + stored + "Tasm=t\r\nTlink=\r\nDebug=\r\n[")),
            saved.left(120).constData());
    }
}

// Saves over a damaged file with lone CR line ends, NUL bytes and a doubled section. The window is
// closed without having been shown, and that must save as well.
void TestSettings::oddFileSurvivesSave()
{
    TestFolder folder;
    const QByteArray odd = bytes("\xEF\xBB\xBF[Path]\rTasm=C:\\A\r\0\1\2bin\xFF\r[Path]\r"
                                 "Tasm=second\r[Main]\rWidth=\0"
                                 "700\rjunk=")
                           + QByteArray(1024 * 1024, 'j') + "\r[Font]\rSize=12";
    folder.write(QStringLiteral("zelmar.ini"), odd);
    {
        ScriptedPrompts prompts;
        ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
        QCOMPARE(TasmPath, QStringLiteral("C:\\A"));
        QVERIFY(windows.main->close());
        QVERIFY(prompts.asked().isEmpty());
    }
    const QByteArray saved = folder.read(QStringLiteral("zelmar.ini"));
    // What the program does not know stays, byte for byte.
    QVERIFY(saved.startsWith("\xEF\xBB\xBF[Path]\rTasm=C:\\A\r"));
    QVERIFY(saved.contains(bytes("\r\0\1\2bin\xFF\r")));
    // Width held a NUL and so was no integer; the window took 465 and the save replaced the value
    // in its place. The second [Path] keeps its Tasm line, as just the first section is used.
    QVERIFY(saved.contains("\r[Path]\rTasm=second\r[Main]\rWidth=465\r"));
    QVERIFY(saved.contains(QByteArray("\rjunk=" + QByteArray(1024 * 1024, 'j') + "\r")));
    // And what it saved reads back.
    const TIniFile ini(folder.filePath(QStringLiteral("zelmar.ini")));
    // The default "-" tells a key that is present and empty from one that is missing: an empty
    // result means that the save did add Tlink.
    QCOMPARE(ini.ReadString(QStringLiteral("Path"), QStringLiteral("Tlink"), QStringLiteral("-")),
             QString());
    QCOMPARE(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("Width"), 0), 465);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Font"), QStringLiteral("Size"), 0), 12);
    QCOMPARE(ini.ReadString(QStringLiteral("TasmOptions"), QStringLiteral("zd"), QString()),
             QStringLiteral("0"));
}

// A value is compared as it reads, not as it is spelt, so saving an equal value must leave the
// user's spelling of the line alone.
void TestSettings::unchangedValuesKeepTheirLines()
{
    TestFolder folder;
    // A file as the program writes it, then edited by hand: blanks after some values, the
    // number of passes among the assembler switches.
    {
        ScriptedPrompts prompts;
        ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
        frmOptions->eTasm->setText(QStringLiteral("/opt/tasm"));
        QVERIFY(windows.main->close());
    }
    QByteArray edited = folder.read(QStringLiteral("zelmar.ini"));
    edited.replace("Tasm=/opt/tasm\r\n", "Tasm=/opt/tasm   \r\n");
    edited.replace("mtext=\r\n", "mtext= 5 \t\r\n");
    edited.replace("Type=Fixedsys\r\n", "Type = Fixedsys  \r\n");
    // replace() does nothing when its pattern is not found, so this makes sure that the edits took
    // place; without it the test could pass on an unedited file.
    QVERIFY(edited.contains("Tasm=/opt/tasm   \r\n") && edited.contains("mtext= 5 \t\r\n")
            && edited.contains("Type = Fixedsys  \r\n"));
    folder.write(QStringLiteral("zelmar.ini"), edited);

    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    QCOMPARE(TasmPath, QStringLiteral("/opt/tasm"));
    // Queued before the menu command because the dialog is answered while trigger() is still
    // running. The handler presses Cancel and reports the matching result.
    prompts.answerDialog([](QDialog &) {
        QTest::mouseClick(frmOptions->bCancel, Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    windows.main->mMain->trigger();
    // Cancelling the dialog must not write. The close below does go through a save, and the bytes
    // still have to be the same.
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), edited);
    QVERIFY(windows.main->close());
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), edited);
}

// With WorkDirReadOnly set, both a direct SaveSettings() and the save on exit leave the file
// alone, and do so without a message, though two controls were changed.
void TestSettings::readOnlyWorkDirWritesNothing()
{
    TestFolder folder;
    const QByteArray file = "[Path]\r\nTasm=old\r\n";
    folder.write(QStringLiteral("zelmar.ini"), file);
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    WorkDirReadOnly = true;
    frmOptions->eTasm->setText(QStringLiteral("new"));
    control<QCheckBox>(*frmOptions, "CheckBox1")->setChecked(true);
    windows.main->SaveSettings();
    QSignalSpy ended(windows.main.get(), &TMainForm::terminateRequested);
    windows.main->mExit->trigger();
    QCOMPARE(ended.count(), 1);
    QVERIFY(prompts.asked().isEmpty());
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), file);
}

void TestSettings::refusedWriteAtTheEnd_data()
{
    QTest::addColumn<bool>("exitCommand"); // else the close box
    QTest::addColumn<bool>("diskFull");    // else the settings file is under a regular file
    QTest::newRow("close box") << false << false;
    QTest::newRow("exit command") << true << false;
    QTest::newRow("close box, disk full") << false << true;
    QTest::newRow("exit command, disk full") << true << true;
}

// A save that fails must be reported once, must not keep the program from ending, and must leave
// the old settings file intact.
void TestSettings::refusedWriteAtTheEnd()
{
    QFETCH(bool, exitCommand);
    QFETCH(bool, diskFull);
    TestFolder folder;
    folder.write(QStringLiteral("file.txt"), "plain");
    // 27 bytes. The limit below is set to this size, so the old file fits but the saved one, with
    // the program's sections added, does not.
    const QByteArray own = "; mine\r\n[Mine]\r\nkey=value\r\n";
    folder.write(QStringLiteral("zelmar.ini"), own);
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    TMainForm &form = *windows.main;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // file.txt is a regular file, so using it as a folder fails with ENOTDIR. It is set after the
    // windows are built, so loading still read the real file.
    if (!diskFull)
        IniFileName = folder.filePath(QStringLiteral("file.txt/zelmar.ini"));

    QSignalSpy ended(&form, &TMainForm::terminateRequested);
    {
        // The optional holds a limit just in the disk-full rows, and the block ends its life
        // before the checks. Exceeding the limit gives EFBIG here because initTestCase() prepared
        // the process; by default the system would end it with a signal.
        std::optional<FileSizeLimit> limit;
        if (diskFull && !limit.emplace(own.size()).isActive())
            QSKIP("this system limits no file sizes");
        prompts.answerMessage(PromptAnswer::Ok);
        if (exitCommand)
            form.mExit->trigger();
        else
            form.close();
    }
    if (exitCommand) {
        QCOMPARE(ended.count(), 1);
    } else {
        // The sources are saved or given up by now, so the window closes after the error.
        QVERIFY(!form.isVisible());
    }
    // One message exactly: the failure must not be reported a second time on the way out.
    QCOMPARE(prompts.messages().size(), 1);
    const auto box = prompts.messages().constFirst();
    QCOMPARE(box.text,
             QStringLiteral("Unable to write to ") + IniFileName + QStringLiteral(". ")
                 + systemErrorText(diskFull ? EFBIG : ENOTDIR) + '.');
    QCOMPARE(box.caption, QStringLiteral("Zelmar"));
    QCOMPARE(box.icon, PromptIcon::Error);
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(folder.read(QStringLiteral("file.txt")), QByteArray("plain"));
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), own);
    // Hidden files are listed too, so a temporary file left behind by the failed save would be
    // seen. QDir sorts by name by default, which fixes the order compared.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"file.txt", "zelmar.ini"}));
}

void TestSettings::settingsFileThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to a device") << "device";
    QTest::newRow("a file larger than 32 MiB") << "huge";
}

// Loading must neither hang nor read without end, and saving must not replace the object found
// under the settings file's name.
void TestSettings::settingsFileThatIsNoFile()
{
    QFETCH(QString, kind);
    TestFolder folder;
    const QString name = folder.filePath(QStringLiteral("zelmar.ini"));
    // Sparse where the file system allows, so that it costs no disk.
    constexpr qint64 HugeSize = 2LL * 1024 * 1024 * 1024;
    bool made = false;
    if (kind == QLatin1String("fifo")) {
        // Opening a FIFO for reading normally blocks until a writer appears, so a program that
        // simply opened it would hang at its start.
        made = makeFifo(name);
    } else if (kind == QLatin1String("device")) {
        // /dev/zero never reaches an end of file, so reading it whole would not finish.
        made = QFileInfo::exists(QStringLiteral("/dev/zero"))
               && QFile::link(QStringLiteral("/dev/zero"), name);
    } else {
        // The file begins with valid settings, then grows to 2 GiB, 64 times the 32 MiB named in
        // the row. An empty TasmPath and a width of 465 instead of 700 below prove that not even
        // its beginning was used.
        folder.write(QStringLiteral("zelmar.ini"),
                     "[Path]\r\nTasm=/opt/tasm\r\n[Main]\r\nWidth=700\r\n[Other]\r\n");
        made = QFile::resize(name, HugeSize);
    }
    if (!made)
        QSKIP("this system cannot make one");
    // Taken before the program starts, for comparison after the save was refused.
    const FileKind before = fileKind(name);
    ScriptedPrompts prompts;
    // Read as an unreadable file: the defaults, and nothing written at the end.
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    QVERIFY(TasmPath.isEmpty());
    QCOMPARE(windows.main->outerSize(), QSize(465, 358));
    QCOMPARE(windows.main->editingAids().editorFont().family(), QStringLiteral("Fixedsys"));
    QVERIFY(checkedBoxes().isEmpty());
    QVERIFY(filledFields().isEmpty());

    prompts.answerMessage(PromptAnswer::Ok);
    QSignalSpy ended(windows.main.get(), &TMainForm::terminateRequested);
    windows.main->mExit->trigger();
    QCOMPARE(ended.count(), 1);
    QCOMPARE(prompts.messages().size(), 1);
    // Unlike in refusedWriteAtTheEnd(), no system error text follows the name: the message ends
    // right after it.
    QCOMPARE(prompts.messages().constFirst().text,
             QStringLiteral("Unable to write to ") + name + QLatin1Char('.'));
    QCOMPARE(fileKind(name), before);
    if (kind == QLatin1String("huge"))
        QCOMPARE(QFileInfo(name).size(), HugeSize);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
