// SPDX-License-Identifier: MIT
// The options dialog: its controls, the exclusive groups, the browse buttons, the spin buttons,
// how it is shown and closed, and the path-field close step.
#include "core/platform/paths.h"
#include "core/platform/processsignals.h"
#include "core/settings/tooloptions.h"
#include "core/toolchain/commandline.h"
#include "fakes/filedialogdriver.h"
#include "fakes/scriptedprompts.h"
#include "fakes/systemfixtures.h"
#include "fakes/testenv.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/dialogs/options.h"
#include "gui/dialogs/updown.h"
#include "gui/platform/qtprompts.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <cerrno>
#include <optional>

// Checks the options dialog's controls, rules and effects with Qt Test, data tables feeding the
// tests that repeat over many cases. Tests of the dialog's contents build a TfrmOptions of their
// own, while tests of showing, focus and closing start the main windows and reach the shared
// frmOptions through runDialog. In both cases a scripted prompts object stands in for the user's
// answers, except in the one test that drives Qt's real file chooser. A TestFolder is made first
// in each of these tests, so that settings are read and written there and not in the user's own
// folder. The switch tests take their expectations from the tools' own tables and end in a
// comparison with the composed command line.
class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    /// The process as the program's start prepares it: a write past a file-size limit fails
    /// and the test sees what the program sees.
    void initTestCase() { keepRunningAtFileSizeLimit(); }
    // Qt Test calls a slot whose name ends in _data before the slot it belongs to, then runs that
    // slot once for each row. The pair must therefore keep matching names.
    void controls_data();
    void controls();
    void switchRows_data();
    void switchRows();
    void switchesAsTheUserReadsThem_data();
    void switchesAsTheUserReadsThem();
    void formAndLabels();
    void groupRule_data();
    void groupRule();
    void closeStep_data();
    void closeStep();
    void refusedWriteOnClose_data();
    void refusedWriteOnClose();
    void keys();
    void focusOnOk();
    void keepsPlaceAndTab();
    void browse_data();
    void browse();
    void realChooserTakesProgramsAsNamed_data();
    void realChooserTakesProgramsAsNamed();
    void spinButtons();
};

/// The choosers' entry for every file, where programs have no extension of their own.
static QString everyFile()
{
    // The leading bar lets the entry be appended straight to another filter: "EXE файлы|*.exe"
    // becomes "EXE файлы|*.exe|Все файлы|*". Where programs do have an extension, the empty string
    // leaves the filter as it was.
    return programsHaveNoExtension() ? QStringLiteral("|Все файлы|*") : QString();
}

/// Opens the dialog through "&Главные" and runs `drive` while it is shown, as the modal
/// showing would. A dialog that never becomes active fails the test.
static void runDialog(ScriptedPrompts &prompts, const std::function<void(TfrmOptions &)> &drive)
{
    // The answer is queued before the menu action is triggered, because the dialog comes up during
    // trigger(). The cast to TfrmOptions is unchecked, so this answer may only ever meet the
    // options dialog.
    prompts.answerDialog([drive](QDialog &dialog) {
        dialog.show();
        if (QTest::qWaitForWindowActive(&dialog)) {
            drive(static_cast<TfrmOptions &>(dialog));
        } else {
            // qFail records the failure but does not leave the function, so the dialog is closed
            // here by hand. Callers ask QTest::currentTestFailed() afterwards, since a failed
            // check inside the lambda returns from the lambda only.
            QTest::qFail("the options dialog did not become active", __FILE__, __LINE__);
            dialog.close();
        }
        // Hands back what a modal showing would have returned, so the code that opened the dialog
        // carries on in the usual way.
        return dialog.result();
    });
    // MainForm has to exist by now, which is why the callers construct ZelmarWindows first. They
    // inspect the results as soon as this returns.
    MainForm->mMain->trigger();
}

void TestOptions::controls_data()
{
    // For an "edit" row the caption is not compared. For a "check" or "button" row it must match
    // exactly, including the & that marks the shortcut letter.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("caption");

    // The control's object name also serves as the row's name, so a failure names the control.
    // Names are plain Latin-1, but captions arrive as QString because they hold Cyrillic text.
    auto row = [](const char *name, const char *kind, const char *tab, const QString &caption) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind)
                            << QString::fromLatin1(tab) << caption;
    };
    // The switches' own controls come from the tools' tables (switchRows); these are the rest.
    row("Edit4", "edit", "tsTasm", "");
    row("eTasm", "edit", "tsTasm", "");
    row("bBrowse1", "button", "tsTasm", "...");
    row("Edit5", "edit", "tsTlink", "");
    row("eTlink", "edit", "tsTlink", "");
    row("bBrowse2", "button", "tsTlink", "...");
    row("cbExecute", "check", "tsAdd", "Запускать откомпилированную программу");
    row("Edit6", "edit", "tsAdd", "");
    row("cbDebug", "check", "tsAdd", "Запускать программу под отладчиком");
    row("eDebug", "edit", "tsAdd", "");
    row("bBrowse3", "button", "tsAdd", "...");
    row("Edit7", "edit", "tsAdd", "");
    // An empty tab name means that the control must stand outside the tab widget, where it stays
    // in view on each tab.
    row("bOK", "button", "", "&OK");
    row("bCancel", "button", "", "О&тмена");
}

void TestOptions::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, tab);
    QFETCH(QString, caption);
    TestFolder folder;
    ScriptedPrompts prompts;
    TfrmOptions dialog(CommandGuard(prompts, ApplicationTitle), processValues());
    // The lookup goes by object name, so renaming a control in the dialog breaks its row here even
    // if nothing visible changes.
    auto *w = dialog.findChild<QWidget *>(name);
    QVERIFY(w);
    if (tab.isEmpty()) {
        QVERIFY(!dialog.PageControl->isAncestorOf(w));
    } else {
        auto *sheet = dialog.findChild<QWidget *>(tab);
        QVERIFY(sheet && sheet->isAncestorOf(w));
    }
    if (kind == QLatin1String("check")) {
        // qobject_cast gives null for a control of another class, so the check that follows also
        // verifies the kind of control.
        auto *box = qobject_cast<QCheckBox *>(w);
        QVERIFY(box);
        QCOMPARE(box->text(), caption);
        QVERIFY(!box->isChecked()); // no settings file: every switch is off
    } else if (kind == QLatin1String("edit")) {
        auto *edit = qobject_cast<QLineEdit *>(w);
        QVERIFY(edit);
        QVERIFY(edit->text().isEmpty()); // also the number of passes: the empty default wins
        QVERIFY(!edit->isReadOnly());
    } else if (kind == QLatin1String("button")) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // field would then press one of them. Both properties must be off for the behaviour that
        // keys() expects.
        auto *button = qobject_cast<QPushButton *>(w);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

/// The texts of the labels on a tab, top to bottom.
static QStringList labelsOf(const QWidget *tab)
{
    QList<QLabel *> labels = tab->findChildren<QLabel *>();
    // Dropping the first five characters leaves a number, so a name such as Label10 sorts as 10,
    // after Label9, where plain text order would put it before Label2. The order comes from the
    // names and not from positions, so the dialog need not have been shown or laid out.
    std::sort(labels.begin(), labels.end(), [](const QLabel *a, const QLabel *b) {
        return a->objectName().mid(5).toInt() < b->objectName().mid(5).toInt();
    });
    QStringList out;
    for (const QLabel *l : labels)
        out << l->text();
    return out;
}

/// The tools' switch tables, each with the tab its switches are on.
struct ToolTab
{
    // Begins the test row's name, so that a failure tells which tool's table it came from.
    const char *tool;
    // Only a reference is kept, so the table has to outlive this entry.
    const SwitchTable &table;
    // A pointer to member, because the list is shared while each test builds its own dialog.
    // Writing d.*tab.tab picks the page of that particular dialog.
    QWidget *TfrmOptions::*tab;
    // UTF-8 text of the last label on the tab, below the labels that belong to switches.
    const char *pathLabel;
};

static const QList<ToolTab> &toolTabs()
{
    // Built once, on the first call. The order is a contract: tests pass around the index, and
    // index 0 selects assemblerSwitches() while 1 selects linkerSwitches().
    static const QList<ToolTab> tabs{
        {"assembler", assemblerSwitchTable(), &TfrmOptions::tsTasm, "Путь к транслятору:"},
        {"linker", linkerSwitchTable(), &TfrmOptions::tsTlink, "Путь к компоновщику:"}};
    return tabs;
}

/// Clicks a check box with the mouse on its box, where a click always takes.
static void clickBox(QCheckBox *box)
{
    // The option is filled from the box's current size and state, and the style then says where it
    // draws the indicator. The box should already be shown and laid out, or the computed point may
    // miss it.
    QStyleOptionButton option;
    option.initFrom(box);
    QTest::mouseClick(
        box,
        Qt::LeftButton,
        {},
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

/// Where a control stands on its tab.
static QRect placeOn(const QWidget *tab, const QWidget *control)
{
    // The tab must be an ancestor of the control for mapTo to work. Coordinates relative to the
    // tab let controls in different nested parents be compared directly.
    return QRect(control->mapTo(tab, QPoint()), control->size());
}

/// The texts of the labels of a tab shown on the screen, from the top.
static QStringList labelsFromTheTop(const QWidget *tab)
{
    QList<QLabel *> labels = tab->findChildren<QLabel *>();
    // Only the top edges are compared, so two labels at the same height would come out in no
    // particular order.
    std::sort(labels.begin(), labels.end(), [tab](const QLabel *a, const QLabel *b) {
        return placeOn(tab, a).top() < placeOn(tab, b).top();
    });
    QStringList out;
    for (const QLabel *l : labels)
        out << l->text();
    return out;
}

/// The dialog shown on a tool's tab.
static bool showTab(TfrmOptions &d, QWidget *tab)
{
    // Returns false in place of using QVERIFY, which needs a function returning void. The caller
    // wraps the call in QVERIFY itself.
    d.show();
    if (!QTest::qWaitForWindowExposed(&d))
        return false;
    // Controls on a page that is not current report isVisible() as false, so the page has to be
    // switched before visibility or mouse clicks are tested.
    d.PageControl->setCurrentWidget(tab);
    return QTest::qWaitFor([tab] { return tab->isVisible(); });
}

void TestOptions::switchRows_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("index");
    // One test row for each switch of each tool, so a switch added to a table is tested without a
    // change here.
    for (int tool = 0; tool < toolTabs().size(); ++tool) {
        const SwitchTable &table = toolTabs().at(tool).table;
        for (int index = 0; index < table.rows.size(); ++index) {
            const SwitchRow &row = table.rows.at(index);
            // Tool, switch and check box name together keep the row names apart even if both tools
            // have a switch of the same spelling.
            const QByteArray name
                = QByteArray(toolTabs().at(tool).tool) + ' ' + row.text + ' ' + row.checkBox;
            QTest::newRow(name.constData()) << tool << index;
        }
    }
}

// Follows a single table row from the screen to the command line. A fresh dialog for each row
// guarantees that no other box is ticked, so the final line can hold this one switch alone.
void TestOptions::switchRows()
{
    QFETCH(int, tool);
    QFETCH(int, index);
    const ToolTab &tab = toolTabs().at(tool);
    const SwitchRow &row = tab.table.rows.at(index);
    TestFolder folder;
    ScriptedPrompts prompts;
    TfrmOptions d(CommandGuard(prompts, ApplicationTitle), processValues());
    QWidget *sheet = d.*tab.tab;
    QVERIFY(showTab(d, sheet));

    // The row's box, with its caption, unticked while no settings file says otherwise; its
    // caption begins with the switch the tool gets.
    auto *box = d.findChild<QCheckBox *>(QLatin1String(row.checkBox));
    QVERIFY(box && sheet->isAncestorOf(box) && box->isVisible());
    QCOMPARE(box->text(), QString::fromUtf8(row.caption));
    QVERIFY(!box->isChecked());
    // section() with the range 0 to 0 takes the text before the first space, so the caption's
    // first word must equal the switch exactly.
    QCOMPARE(box->text().section(QLatin1Char(' '), 0, 0), QString::fromLatin1(row.text));
    // The row's label stands at the left of its line.
    if (row.label) {
        // The table gives a label's text and no object name, so the label is searched for by what
        // it shows. If two labels had the same text, the later one found would be used.
        QLabel *label = nullptr;
        for (QLabel *l : sheet->findChildren<QLabel *>()) {
            if (l->text() == QString::fromUtf8(row.label))
                label = l;
        }
        QVERIFY(label && label->isVisible());
        const QRect labelPlace = placeOn(sheet, label);
        const QRect boxPlace = placeOn(sheet, box);
        // The strict comparison demands that the label end before the box begins, so the two
        // cannot overlap.
        QVERIFY(labelPlace.right() < boxPlace.left());
        // It is enough that the box's vertical centre falls within the label's height. Labels and
        // boxes may differ in height, so equal tops would be too strict a test of standing on one
        // line.
        QVERIFY(labelPlace.top() <= boxPlace.center().y()
                && boxPlace.center().y() <= labelPlace.bottom());
    }
    // The field that follows the switch, editable and empty, right of the box on its line.
    QLineEdit *field = nullptr;
    // A null field name in the table means that the switch takes no value, and field then stays
    // null for the rest of the test.
    if (row.field) {
        field = d.findChild<QLineEdit *>(QLatin1String(row.field));
        QVERIFY(field && field->isVisible() && !field->isReadOnly());
        QVERIFY(field->text().isEmpty()); // also the number of passes: the empty default wins
        QVERIFY(placeOn(sheet, box).right() < placeOn(sheet, field).left());
        // A missing control and one of the wrong class both give null here, so either fails the
        // check.
        if (row.spin)
            QVERIFY(qobject_cast<TUpDown *>(d.findChild<QWidget *>(QLatin1String(row.spin))));
    }

    // Ticked, it puts its switch, with what its field holds, on the tool's command line.
    clickBox(box);
    QVERIFY(box->isChecked());
    if (field) {
        // The value is typed through mouse and keyboard, which also proves that the field is
        // enabled and can be reached, as setText would not.
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("7"));
    }
    // The tool index decides which set is asked for, in the order fixed by toolTabs().
    const ToolSwitches switches = tool == 0 ? d.assemblerSwitches() : d.linkerSwitches();
    // A switch /a without a field must give "tool /a prog.asm". With a field, the typed 7 follows
    // the switch directly, with no space between them.
    QCOMPARE(
        composeToolCommand(
            QStringLiteral("tool"), switches.switches, switches.extra, QStringLiteral("prog.asm"))
            .commandLine,
        QStringLiteral("tool ") + QString::fromLatin1(row.text)
            + (field ? QStringLiteral("7") : QString()) + QStringLiteral(" prog.asm"));
}

/// The check boxes of a tab in the order a reader meets them: line by line from the top, left
/// to right on a line.
static QList<QCheckBox *> inReadingOrder(const QWidget *tab)
{
    QList<QCheckBox *> boxes = tab->findChildren<QCheckBox *>();
    // Centres are compared because controls on one line may differ in height. Boxes share a line
    // only if their centres have exactly the same y; x then decides between them.
    std::sort(boxes.begin(), boxes.end(), [tab](const QCheckBox *a, const QCheckBox *b) {
        const QPoint pa = placeOn(tab, a).center();
        const QPoint pb = placeOn(tab, b).center();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return boxes;
}

void TestOptions::switchesAsTheUserReadsThem_data()
{
    // The number is an index into toolTabs() and also chooses between the two switch getters, so 0
    // must stay the assembler.
    QTest::addColumn<int>("tool");
    QTest::newRow("assembler") << 0;
    QTest::newRow("linker") << 1;
}

// Compares the tab as a whole with its table: first lines and labels as laid out, then the command
// line after a click on each box. Reading order, table order and command line order have to agree.
void TestOptions::switchesAsTheUserReadsThem()
{
    QFETCH(int, tool);
    const ToolTab &tab = toolTabs().at(tool);
    TestFolder folder;
    ScriptedPrompts prompts;
    TfrmOptions d(CommandGuard(prompts, ApplicationTitle), processValues());
    QWidget *sheet = d.*tab.tab;
    QVERIFY(showTab(d, sheet));

    // The boxes' captions line by line, as the table puts its rows: a row beside the one before
    // stands on that one's line.
    QList<QStringList> tableLines;
    QStringList tableLabels;
    // A row opens a new line unless it stands beside the previous one. Rows A, B beside A, and C
    // give the lines [A, B] and [C]. The table's first row may not be marked as beside, as there
    // would be no line to add it to.
    for (const SwitchRow &row : tab.table.rows) {
        if (!row.besidePrevious)
            tableLines << QStringList();
        tableLines.last() << QString::fromUtf8(row.caption);
        if (row.label)
            tableLabels << QString::fromUtf8(row.label);
    }
    const QList<QCheckBox *> boxes = inReadingOrder(sheet);
    QList<QStringList> shownLines;
    // The starting value is only a placeholder, since the empty list already forces the first box
    // to open a line.
    int lineY = -1;
    for (const QCheckBox *box : boxes) {
        QVERIFY(box->isVisible());
        const int y = placeOn(sheet, box).center().y();
        if (shownLines.isEmpty() || y != lineY)
            shownLines << QStringList();
        lineY = y;
        shownLines.last() << box->text();
    }
    // Comparing lists of lines, and not one flat list, also catches a box that has slipped to the
    // line above or below.
    QCOMPARE(shownLines, tableLines);
    // The labels from the top: the rows' own, then the lower panel's.
    const QStringList lowerLabels{QStringLiteral("Дополнительные параметры:"),
                                  QString::fromUtf8(tab.pathLabel)};
    QCOMPARE(labelsFromTheTop(sheet), tableLabels + lowerLabels);

    // Every box clicked in that order (each group keeps the last one clicked) and the fields of
    // the ticked ones filled in: the command line holds the ticked switches, each with its
    // field, in the order they are read.
    for (QCheckBox *box : boxes)
        clickBox(box);
    QStringList expected{QStringLiteral("tool")};
    // Runs only after the last click, because a later click can clear an earlier box of the same
    // group. Typing and collecting during the clicks would include switches that end up unticked.
    for (const QCheckBox *box : boxes) {
        if (!box->isChecked())
            continue;
        QString word = box->text().section(QLatin1Char(' '), 0, 0);
        // The table row is found through the box's object name. Only a row with a field gets the
        // 7, both on the screen and in the expected word.
        for (const SwitchRow &row : tab.table.rows) {
            if (box->objectName() == QLatin1String(row.checkBox) && row.field) {
                auto *field = d.findChild<QLineEdit *>(QLatin1String(row.field));
                QTest::mouseClick(field, Qt::LeftButton);
                QTest::keyClicks(field, QStringLiteral("7"));
                word += QStringLiteral("7");
            }
        }
        expected << word;
    }
    // Guards against a test that passes because almost nothing was ticked: with "tool" itself
    // counted, more than five words means at least five switches.
    QVERIFY(expected.size() > 5);
    expected << QStringLiteral("prog.asm");
    const ToolSwitches switches = tool == 0 ? d.assemblerSwitches() : d.linkerSwitches();
    // The whole line is compared at once, so a missing, extra or misplaced switch fails, as does a
    // field's value attached to the wrong switch.
    QCOMPARE(
        composeToolCommand(
            QStringLiteral("tool"), switches.switches, switches.extra, QStringLiteral("prog.asm"))
            .commandLine,
        expected.join(QLatin1Char(' ')));
}

void TestOptions::formAndLabels()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    TfrmOptions d(CommandGuard(prompts, ApplicationTitle), processValues());
    QCOMPARE(d.objectName(), QStringLiteral("frmOptions"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Настройки"));
    // QFont::family() returns the family that was asked for, so this holds even on a system where
    // another font is substituted.
    QCOMPARE(d.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(d.font().pointSize(), 8);
    // A fixed-size frame with a close box only, at least 477 x 411.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(d.width() >= 477 && d.height() >= 411);
    QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);
    // Neither flag may be set: the mask is nonzero as soon as one of the two is present.
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // The page order matters beyond looks, as focusOnOk() clicks the tab at index 1 and expects
    // the linker's page.
    QCOMPARE(d.PageControl->count(), 3);
    QCOMPARE(d.PageControl->widget(0), d.tsTasm);
    QCOMPARE(d.PageControl->widget(1), d.tsTlink);
    QCOMPARE(d.PageControl->widget(2), d.tsAdd);
    QCOMPARE(d.PageControl->tabText(0), QStringLiteral("Транслятор"));
    QCOMPARE(d.PageControl->tabText(1), QStringLiteral("Компоновщик"));
    QCOMPARE(d.PageControl->tabText(2), QStringLiteral("Дополнительные"));
    QCOMPARE(d.PageControl->currentWidget(), d.tsTasm);

    QCOMPARE(labelsOf(d.tsAdd),
             (QStringList{
                 "Параметры командной строки программы:", "Отладчик:", "Параметры отладчика:"}));
    // The run options in their order.
    d.show();
    // Positions are read only after the window is exposed and the page is current, when the layout
    // has placed the controls.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.PageControl->setCurrentWidget(d.tsAdd);
    QTRY_VERIFY(d.cbExecute->isVisible());
    // Both points are mapped to the dialog, their common ancestor, so the y values can be compared
    // whatever the nesting.
    QVERIFY(d.cbExecute->mapTo(&d, QPoint()).y() < d.Edit6->mapTo(&d, QPoint()).y());
    QVERIFY(d.Edit6->mapTo(&d, QPoint()).y() < d.cbDebug->mapTo(&d, QPoint()).y());
}

void TestOptions::groupRule_data()
{
    QTest::addColumn<QStringList>("steps"); // "+x" clicks x on, "-x" clicks it off, "=x" the
                                            // program checks it
    QTest::addColumn<QStringList>("checked");

    // The last click wins: CheckBox2 is ticked first, and ticking CheckBox1 clears it.
    QTest::newRow("/a clears /s") << QStringList{"+CheckBox2", "+CheckBox1"}
                                  << QStringList{"CheckBox1"};
    // Unlike radio buttons, a group may be empty. Clearing CheckBox1 must not bring back
    // CheckBox2, which it had replaced.
    QTest::newRow("unchecking checks nothing")
        << QStringList{"+CheckBox2", "+CheckBox1", "-CheckBox1"} << QStringList();
    QTest::newRow("/mu clears /ml")
        << QStringList{"+CheckBox8", "+CheckBox10"} << QStringList{"CheckBox10"};
    // Shows that the group has at least three members and that each new choice clears the one
    // before it.
    QTest::newRow("/mx then clears /mu")
        << QStringList{"+CheckBox8", "+CheckBox10", "+CheckBox9"} << QStringList{"CheckBox9"};
    QTest::newRow("run mode, program after debugger")
        << QStringList{"+cbDebug", "+cbExecute"} << QStringList{"cbExecute"};
    QTest::newRow("run mode, debugger after program")
        << QStringList{"+cbExecute", "+cbDebug"} << QStringList{"cbDebug"};
    QTest::newRow("/zi and /zd never both")
        << QStringList{"+CheckBox15", "+CheckBox16"} << QStringList{"CheckBox16"};
    QTest::newRow("/e and /r") << QStringList{"+CheckBox5", "+CheckBox4"}
                               << QStringList{"CheckBox4"};
    QTest::newRow("/l and /la") << QStringList{"+CheckBox7", "+CheckBox6"}
                                << QStringList{"CheckBox6"};
    // These two boxes are not rivals although their switches look alike, so both stay ticked.
    QTest::newRow("/zi with /z") << QStringList{"+CheckBox15", "+CheckBox14"}
                                 << QStringList{"CheckBox14", "CheckBox15"};
    QTest::newRow("one of each group and the free boxes") << QStringList{"+CheckBox12",
                                                                         "+CheckBox1",
                                                                         "+CheckBox4",
                                                                         "+CheckBox6",
                                                                         "+CheckBox8",
                                                                         "+CheckBox15",
                                                                         "+cbExecute",
                                                                         "+CheckBox17",
                                                                         "+CheckBox22",
                                                                         "+CheckBox23"}
                                                          << QStringList{"CheckBox1",
                                                                         "CheckBox12",
                                                                         "CheckBox15",
                                                                         "CheckBox17",
                                                                         "CheckBox22",
                                                                         "CheckBox23",
                                                                         "CheckBox4",
                                                                         "CheckBox6",
                                                                         "CheckBox8",
                                                                         "cbExecute"};
    // Here the state is set with no click at all, so the rule must hang on the change of state and
    // not on the mouse or the clicked signal.
    QTest::newRow("set by the program")
        << QStringList{"=CheckBox8", "=CheckBox9", "=CheckBox10"} << QStringList{"CheckBox10"};
}

void TestOptions::groupRule()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, checked);
    TestFolder folder;
    ScriptedPrompts prompts;
    TfrmOptions d(CommandGuard(prompts, ApplicationTitle), processValues());
    for (const QString &step : std::as_const(steps)) {
        // The first character is the kind of step, and the rest is the box's object name.
        auto *box = d.findChild<QCheckBox *>(step.mid(1));
        QVERIFY(box);
        if (step.startsWith(QLatin1Char('='))) {
            box->setChecked(true);
        } else {
            // click() toggles, so the box must be in the opposite state beforehand: unticked for
            // "+", ticked for "-". Without this check, a step on a box that had changed
            // unexpectedly would do the reverse of what the row says.
            QCOMPARE(box->isChecked(), step.startsWith(QLatin1Char('-')));
            box->click();
        }
    }
    QStringList actual;
    // The whole dialog is searched, so a box ticked by mistake outside the tested group also fails
    // the row.
    for (const QCheckBox *box : d.findChildren<QCheckBox *>()) {
        if (box->isChecked())
            actual << box->objectName();
    }
    // findChildren follows the object tree, so both lists are sorted as text before comparing. In
    // that order CheckBox12 comes before CheckBox4.
    actual.sort();
    checked.sort();
    QCOMPARE(actual, checked);
}

void TestOptions::closeStep_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("readOnly");
    // Each way of closing runs with a writable and with a read-only folder, eight rows in all.
    for (const char *way : {"OK", "Cancel", "close box", "Enter"}) {
        tableRow(way, QString::fromLatin1(way), false);
        tableRow(qPrintable(QStringLiteral("%1, read-only folder").arg(QLatin1String(way))),
                 QString::fromLatin1(way),
                 true);
    }
}

void TestOptions::closeStep()
{
    QFETCH(QString, way);
    QFETCH(bool, readOnly);
    TestFolder folder;
    const QByteArray before = "[Path]\r\nTasm=old\r\nTlink=oldlink\r\n[TasmOptions]\r\na=0\r\n";
    // The settings file has to be in place before the windows are made, because they load the
    // paths from it; the check of TasmPath below confirms that.
    folder.write(QStringLiteral("zelmar.ini"), before);
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    QCOMPARE(TasmPath, QStringLiteral("old"));
    // Set after the windows have started but before the dialog opens, so the closing step is what
    // meets it.
    WorkDirReadOnly = readOnly;

    runDialog(prompts, [&](TfrmOptions &d) {
        // Two paths and two switch settings are changed, while the linker path is left alone. The
        // checks below can then tell apart what is saved at once, what waits, and what must keep
        // its old value.
        d.eTasm->setText(QStringLiteral("C:\\NEW\\TASM.EXE"));
        d.eDebug->setText(QStringLiteral("td"));
        control<QCheckBox>(d, "CheckBox1")->click();
        d.Edit4->setText(QStringLiteral("/w2"));
        if (way == QLatin1String("OK")) {
            QTest::mouseClick(d.bOK, Qt::LeftButton);
        } else if (way == QLatin1String("Cancel")) {
            QTest::mouseClick(d.bCancel, Qt::LeftButton);
        } else if (way == QLatin1String("close box")) {
            d.close();
        } else {
            // Enter is sent to whichever widget has the focus, so it presses OK because the button
            // is focused and not because it is a default button.
            d.bOK->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    });
    QVERIFY(!QTest::currentTestFailed());
    // Nothing pending means that the queued answer was used, so the menu command really opened the
    // dialog.
    QCOMPARE(prompts.pending(), 0);
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().constFirst().text, QStringLiteral("frmOptions"));
    QCOMPARE(prompts.asked().constFirst().caption, QStringLiteral("Настройки"));

    // frmOptions still exists after closing and is only hidden, so its fields can be read here and
    // keep their contents for the next showing.
    QVERIFY(frmOptions->isHidden());
    // Nothing is undone, whichever way the dialog closed.
    QVERIFY(control<QCheckBox>(*frmOptions, "CheckBox1")->isChecked());
    QCOMPARE(frmOptions->Edit4->text(), QStringLiteral("/w2"));
    // The path in memory changes even for Cancel and for a read-only folder. The folder's state
    // decides only whether the file is written.
    QCOMPARE(TasmPath, QStringLiteral("C:\\NEW\\TASM.EXE"));
    QCOMPARE(TlinkPath, QStringLiteral("oldlink"));
    // Only the paths are written at once; the switches wait for the end of the program.
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")),
             readOnly
                 ? before
                 : QByteArray("[Path]\r\nTasm=C:\\NEW\\TASM.EXE\r\nTlink=oldlink\r\nDebug=td\r\n"
                              "[TasmOptions]\r\na=0\r\n"));
}

void TestOptions::refusedWriteOnClose_data()
{
    QTest::addColumn<bool>("diskFull"); // else the settings file is under a regular file
    QTest::newRow("no such folder") << false;
    QTest::newRow("disk full") << true;
}

void TestOptions::refusedWriteOnClose()
{
    QFETCH(bool, diskFull);
    TestFolder folder;
    // A regular file that the first row uses as if it were a folder: opening "file.txt/zelmar.ini"
    // must fail with ENOTDIR.
    folder.write(QStringLiteral("file.txt"), "plain");
    const QByteArray before = "[Path]\r\nTasm=tasm\r\n";
    folder.write(QStringLiteral("zelmar.ini"), before);
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    if (!diskFull)
        IniFileName = folder.filePath(QStringLiteral("file.txt/zelmar.ini"));
    {
        // The optional lets one block serve both rows, and its end lifts the limit before the
        // results are read.
        std::optional<FileSizeLimit> limit;
        // The limit equals the present size, 8 + 11 = 19 bytes, so the old contents fit but the
        // file with an added Tlink line does not. The && keeps the limit from being set in the
        // other row. On POSIX systems such a write also raises SIGXFSZ, which ends the process by
        // default, hence initTestCase().
        if (diskFull && !limit.emplace(before.size()).isActive())
            QSKIP("this system limits no file sizes");
        runDialog(prompts, [&prompts](TfrmOptions &d) {
            d.eTlink->setText(QStringLiteral("/opt/tlink"));
            // Queued from inside the shown dialog and before close(), because the error message
            // appears while the dialog is closing.
            prompts.answerMessage(PromptAnswer::Ok);
            d.close();
        });
    }
    QCOMPARE(prompts.messages().size(), 1);
    // The message must name the file that was tried and carry the system's own text for the error:
    // EFBIG for the full disk, ENOTDIR for the impossible folder.
    QCOMPARE(prompts.messages().constFirst().text,
             QStringLiteral("Unable to write to ") + IniFileName + QStringLiteral(". ")
                 + systemErrorText(diskFull ? EFBIG : ENOTDIR) + '.');
    QCOMPARE(prompts.messages().constFirst().caption, QStringLiteral("Zelmar"));
    // A refused write must leave the old settings byte for byte, neither cut short nor partly
    // replaced.
    QCOMPARE(folder.read(QStringLiteral("zelmar.ini")), before);
    // The dialog closes all the same, and the next tool run uses the new path.
    QVERIFY(frmOptions->isHidden());
    QCOMPARE(TlinkPath, QStringLiteral("/opt/tlink"));
}

void TestOptions::keys()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    runDialog(prompts, [](TfrmOptions &d) {
        QTRY_COMPARE(QApplication::focusWidget(), d.bOK);
        // Escape does nothing; Enter in a text field neither, as no button is the default.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // QDialog normally closes on Escape, so the dialog has to suppress this itself.
        QVERIFY(d.isVisible());
        d.Edit4->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), d.Edit4);
        // QLineEdit lets Enter travel on to the dialog, which would click a default button if
        // there were one.
        QTest::keyClick(d.Edit4, Qt::Key_Return);
        QTest::keyClick(d.Edit4, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        // Enter on the focused Cancel button presses it.
        d.bCancel->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), d.bCancel);
        QTest::keyClick(d.bCancel, Qt::Key_Enter);
        QVERIFY(!d.isVisible());
    });
    QVERIFY(frmOptions->isHidden());
}

void TestOptions::focusOnOk()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    // Two rounds, because the same dialog object is shown again and would otherwise keep the focus
    // where the first round left it.
    for (int showing = 0; showing < 2; ++showing) {
        runDialog(prompts, [](TfrmOptions &d) {
            // Focus moves through the event loop, so the check is retried until it holds or times
            // out.
            QTRY_COMPARE(QApplication::focusWidget(), d.bOK);
            d.eDebug->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), d.eDebug);
            auto *tabs = d.PageControl->findChild<QTabBar *>();
            // tabRect() is in the tab bar's own coordinates, so the click goes to the bar and not
            // to the tab widget.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            QCOMPARE(d.PageControl->currentWidget(), d.tsTlink);
            QTRY_COMPARE(QApplication::focusWidget(), d.bOK);
            d.Edit5->setFocus();
            // The page is now changed by the program and not by the mouse; the focus must go to OK
            // either way.
            d.PageControl->setCurrentIndex(0);
            QTRY_COMPARE(QApplication::focusWidget(), d.bOK);
            d.Edit4->setFocus(); // the next showing starts on OK again
            d.close();
        });
        // A failed check inside the lambda leaves only the lambda, so the second showing is
        // stopped here.
        QVERIFY(!QTest::currentTestFailed());
    }
}

void TestOptions::keepsPlaceAndTab()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    runDialog(prompts, [](TfrmOptions &d) {
        // Centred on the screen the first time.
        const QRect screen = d.screen()->availableGeometry();
        // The horizontal and vertical offsets are added together: 2 and 2 pass, 3 and 2 do not.
        // The few pixels leave room for rounding and for the window frame.
        QVERIFY((d.frameGeometry().center() - screen.center()).manhattanLength() <= 4);
        QCOMPARE(d.PageControl->currentWidget(), d.tsTasm);
        // Moved as the user moves it, through the window system.
        d.windowHandle()->setFramePosition(QPoint(30, 40));
        // The window system answers a move later, so the position is polled. Closing sooner could
        // leave the old position in place.
        QTRY_COMPARE(d.pos(), QPoint(30, 40));
        d.PageControl->setCurrentWidget(d.tsAdd);
        d.close();
    });
    // The second showing must neither centre the dialog again nor return to the first tab, yet the
    // focus still starts on OK.
    runDialog(prompts, [](TfrmOptions &d) {
        QCOMPARE(d.pos(), QPoint(30, 40));
        QCOMPARE(d.PageControl->currentWidget(), d.tsAdd);
        QTRY_COMPARE(QApplication::focusWidget(), d.bOK);
        d.close();
    });
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(prompts.asked().size(), 2);
}

void TestOptions::browse_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("startDir");
    QTest::addColumn<QString>("answer"); // relative to the test folder; empty cancels
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("defaultExt");

    // The start folder is the field's text up to and including the last slash, so
    // "/opt/TASM/BIN/TASM.EXE" gives "/opt/TASM/BIN/".
    tableRow("assembler",
             "bBrowse1",
             "eTasm",
             "/opt/TASM/BIN/TASM.EXE",
             "/opt/TASM/BIN/",
             "tools/tasm.exe",
             "EXE файлы|*.exe" + everyFile(),
             "exe");
    tableRow("assembler, empty field",
             "bBrowse1",
             "eTasm",
             "",
             "",
             "tools/tasm.exe",
             "EXE файлы|*.exe" + everyFile(),
             "exe");
    // A bare file name has no folder part, so the chooser gets an empty start folder. Cancelling
    // must leave "tlink.exe" in the field.
    tableRow("linker, cancelled",
             "bBrowse2",
             "eTlink",
             "tlink.exe",
             "",
             "",
             "EXE файлы|*.exe" + everyFile(),
             "exe");
    // The debugger may be an EXE or a COM file, so there are two patterns, and no default
    // extension is passed.
    tableRow("debugger",
             "bBrowse3",
             "eDebug",
             "/usr/bin/td",
             "/usr/bin/",
             "tools/td.com",
             "EXE файлы|*.exe|COM файлы|*.com" + everyFile(),
             "");
}

void TestOptions::browse()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, startDir);
    QFETCH(QString, answer);
    QFETCH(QString, filter);
    QFETCH(QString, defaultExt);
    TestFolder folder;
    QVERIFY(QDir().mkdir(folder.filePath(QStringLiteral("tools"))));
    ScriptedPrompts prompts;
    TfrmOptions d(CommandGuard(prompts, ApplicationTitle), processValues());
    auto *edit = d.findChild<QLineEdit *>(field);
    edit->setText(before);
    // An empty answer becomes a null string, which stands for a cancelled chooser; filePath()
    // would have turned it into a path.
    const QString chosen = answer.isEmpty() ? QString() : folder.filePath(answer);
    prompts.answerOpen(chosen);
    d.findChild<QPushButton *>(button)->click();

    QCOMPARE(prompts.asked().size(), 1);
    // The recorded request shows what the dialog asked of the chooser, which the text in the field
    // alone would not reveal.
    const FileDialogRequest &asked = prompts.asked().constFirst().file;
    QCOMPARE(asked.initialDir, startDir);
    QCOMPARE(asked.filter, filter);
    QCOMPARE(asked.defaultExt, defaultExt);
    QCOMPARE(edit->text(), answer.isEmpty() ? before : chosen);
    // The working folder stays where the sources are, whatever the chooser confirmed.
    QCOMPARE(QDir::currentPath(), folder.path());
}

void TestOptions::realChooserTakesProgramsAsNamed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // in the assembler path, relative to the test folder
    // The test creates a file named tasm, and a name that exists is taken as typed. No file tasm32
    // exists, so the next row gets ".exe" added.
    tableRow("a program without extension", "tasm", "tasm");
    tableRow("a new name gets the default extension", "tasm32", "tasm32.exe");
    // An empty result means that the chooser refuses the text and stays open, and the path field
    // keeps its old value.
    tableRow("a pattern is no name", "*", "");
}

void TestOptions::realChooserTakesProgramsAsNamed()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TestFolder folder;
    folder.write(QStringLiteral("tasm"), "#!/bin/sh\n");
    folder.write(QStringLiteral("tlink.exe"), "MZ");
    // The real prompts are used here, so Qt's own chooser appears and the handling of typed names
    // is tested for real.
    QtPrompts prompts;
    TfrmOptions d(CommandGuard(prompts, ApplicationTitle), processValues());
    // The trailing slash makes the whole text the folder part, so the chooser opens in the test
    // folder.
    const QString before = folder.path() + QLatin1Char('/');
    d.eTasm->setText(before);

    FileDialogDriver driver;
    // Both files can be listed together only under the filter for every file, which is offered
    // only where programs have no extension. Elsewhere waitFor stays empty and the listing check
    // below has nothing to do.
    if (programsHaveNoExtension()) {
        driver.filter = QStringLiteral("Все файлы (*)");
        driver.waitFor = QStringList{QStringLiteral("tasm"), QStringLiteral("tlink.exe")};
    }
    driver.typed = typed;
    // The driver must be running before the click, since the chooser is opened and finished within
    // it.
    driver.start();
    d.bBrowse1->click();

    // Checked first, because the other results would mean nothing if no dialog had been found.
    QVERIFY2(driver.found, "Qt's own file dialog was not shown");
    for (const QString &name : std::as_const(driver.waitFor))
        QVERIFY2(driver.listed.contains(name), qPrintable(name));
    QCOMPARE(d.eTasm->text(), stored.isEmpty() ? before : folder.filePath(stored));
    QCOMPARE(driver.stayedOpen, stored.isEmpty());
}

void TestOptions::spinButtons()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    TfrmOptions d(CommandGuard(prompts, ApplicationTitle), processValues());
    QToolButton *up = d.UpDown1->upButton();
    QToolButton *down = d.UpDown1->downButton();
    QLineEdit *passes = control<QLineEdit>(d, "Edit3");
    QVERIFY(passes->text().isEmpty());
    up->click(); // from the starting position 5
    QCOMPARE(passes->text(), QStringLiteral("6"));
    // The step starts from the text in the field and not from the previous position, 6: one step
    // from 99 gives 100. That is the upper limit, so the next click changes nothing.
    passes->setText(QStringLiteral("99"));
    up->click();
    QCOMPARE(passes->text(), QStringLiteral("100"));
    up->click();
    QCOMPARE(passes->text(), QStringLiteral("100"));
    // The same at the lower end: 1 goes to 0 and then stays there, never below.
    passes->setText(QStringLiteral("1"));
    down->click();
    QCOMPARE(passes->text(), QStringLiteral("0"));
    down->click();
    QCOMPARE(passes->text(), QStringLiteral("0"));
    // Text that is no number: the step starts from the last position.
    passes->setText(QStringLiteral("many"));
    up->click();
    QCOMPARE(passes->text(), QStringLiteral("1"));
    // The arrow keys in the field do the work of the buttons. From 1, Up gives 2; three times Down
    // then gives 1, 0 and 0 again, as the limit holds for keys too.
    QTest::keyClick(passes, Qt::Key_Up);
    QCOMPARE(passes->text(), QStringLiteral("2"));
    QTest::keyClick(passes, Qt::Key_Down);
    QTest::keyClick(passes, Qt::Key_Down);
    QTest::keyClick(passes, Qt::Key_Down);
    QCOMPARE(passes->text(), QStringLiteral("0"));
}

// Creates the QApplication that widgets need and runs the test slots. The moc output is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
