// SPDX-License-Identifier: MIT
#include "options.h"

#include "core/platform/paths.h"
#include "core/settings/inifile.h"
#include "core/settings/settingsrules.h"
#include "gui/dialogs/updown.h"
#include "gui/platform/commandguard.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

/// Passes of the assembler's /m: the spin buttons' range and where they start.
constexpr int PassesMin = 0;
constexpr int PassesMax = 100;
constexpr int PassesStart = 5;

// The rows touch each other by default; createRunTab widens the vertical spacing for its own panel
// afterwards.
QGridLayout *panelGrid(QWidget *panel)
{
    auto *g = new QGridLayout(panel);
    g->setContentsMargins(6, 3, 6, 3);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(0);
    return g;
}

} // namespace

// Builds the controls first, then wires them, then loads the stored settings. The order matters:
// the create functions set the member pointers that the wiring uses, and FormCreate needs the
// exclusive groups in place so that stored values obey them as well.
TfrmOptions::TfrmOptions(const CommandGuard &guard, const ProcessValues &values, QWidget *parent)
    : QDialog(parent)
    , m_guard(guard)
    , m_values(values)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Настройки"));
    // A fixed dialog frame with a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPointSize(8);
    formFont.setStyleHint(QFont::SansSerif);
    setFont(formFont);

    // One request for each browse button, kept for the dialog's life; browse() sets the starting
    // folder anew on each use.
    OpenDialog1.filter = QStringLiteral("EXE файлы|*.exe");
    OpenDialog1.defaultExt = QStringLiteral("exe");
    OpenDialog2.filter = QStringLiteral("EXE файлы|*.exe");
    OpenDialog2.defaultExt = QStringLiteral("exe");
    OpenDialog3.filter = QStringLiteral("EXE файлы|*.exe|COM файлы|*.com");
    // Where programs have no extension (an assembler installed as a script "tasm"), the choosers
    // list every file as well.
    if (programsHaveNoExtension()) {
        for (FileDialogRequest *chooser : {&OpenDialog1, &OpenDialog2, &OpenDialog3})
            chooser->filter += QStringLiteral("|Все файлы|*");
    }

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    createAssemblerTab();
    createLinkerTab();
    createRunTab();
    PageControl->setCurrentIndex(0);
    // Installs the dialog's own layout, so it has to run before the size below is taken from
    // layout().
    createButtons();
    // 477 x 411, or larger where the face standing in for "MS Sans Serif" is wider, so that no
    // text is cut.
    setFixedSize(QSize(477, 411).expandedTo(layout()->minimumSize()));

    makeExclusive({cbExecute, cbDebug});
    connect(PageControl, &QTabWidget::currentChanged, this, &TfrmOptions::PageControlChange);
    m_guard.bind(bBrowse1, this, [this] { bBrowse1Click(); });
    m_guard.bind(bBrowse2, this, [this] { bBrowse2Click(); });
    m_guard.bind(bBrowse3, this, [this] { bBrowse3Click(); });
    connect(bOK, &QPushButton::clicked, this, &TfrmOptions::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &TfrmOptions::bCancelClick);

    FormCreate();
}

// Gives the wording a screen reader gets for a visible text, so "Отладчик:" is read as "Отладчик".
QString TfrmOptions::accessibleText(const QString &shown)
{
    // A label's two lines and a caption's lined-up blanks read as one phrase, without its colon.
    QString text = shown.simplified();
    // simplified() has already trimmed the end, so a colon that was followed by blanks is now the
    // last character and is found here.
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// Labels are named by a running number in order of creation, so a label inserted earlier renumbers
// the ones made after it.
QLabel *TfrmOptions::newLabel(const QString &text)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(QStringLiteral("Label%1").arg(++m_labels));
    return l;
}

QCheckBox *TfrmOptions::newCheckBox(const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit *TfrmOptions::newEdit(const char *name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton *TfrmOptions::newButton(const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    // No default button: Enter acts only on the focused button (see keyPressEvent).
    button->setAutoDefault(false);
    return button;
}

// Numbered in order of creation, like the labels.
QFrame *TfrmOptions::newPanel()
{
    auto *p = new QFrame(this);
    p->setObjectName(QStringLiteral("Panel%1").arg(++m_panels));
    p->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return p;
}

// The sheet starts without a parent; the caller has to pass it to PageControl->addTab, which takes
// ownership. Controls made by the new... helpers start as children of the dialog and move to the
// sheet when its layouts take them in.
QVBoxLayout *TfrmOptions::newSheet(QWidget *&sheet, const char *name)
{
    sheet = new QWidget;
    sheet->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    return layout;
}

// Creates both controls and stores them through the reference parameters, so the caller's pointers
// are usable only after this returns. The returned row has no parent until the caller adds it to a
// layout.
QHBoxLayout *TfrmOptions::pathRow(QLineEdit *&field,
                                  const char *fieldName,
                                  QPushButton *&browse,
                                  const char *browseName)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(field = newEdit(fieldName));
    row->addWidget(browse = newButton(browseName, QStringLiteral("...")));
    browse->setFixedWidth(24);
    return row;
}

// Puts a counter beside an existing field and ties the two together. UpDown1 holds a single
// counter, so the member can stand for one such row only; a second spin row in the tables would
// need a pointer of its own.
QHBoxLayout *TfrmOptions::passesField(QLineEdit *field, const char *spinName)
{
    auto *passes = new QHBoxLayout;
    passes->setSpacing(0);
    passes->addWidget(field);
    field->setText(QString::number(PassesStart));
    UpDown1 = new TUpDown(this);
    UpDown1->setObjectName(QLatin1String(spinName));
    // The range is set before the position, so that the start value is given to a counter that
    // already has its limits.
    UpDown1->Min = PassesMin;
    UpDown1->Max = PassesMax;
    UpDown1->Increment = 1;
    UpDown1->setPosition(PassesStart);
    UpDown1->setAssociate(field);
    UpDown1->upButton()->setAccessibleName(QStringLiteral("Больше проходов"));
    UpDown1->downButton()->setAccessibleName(QStringLiteral("Меньше проходов"));
    passes->addWidget(UpDown1);
    passes->addStretch(1);
    field->setFixedWidth(40);
    return passes;
}

// Builds a panel from a switch table in two passes: the first works out lines and label spans,
// because a span depends on rows still to come, and the second creates the controls. One entry is
// appended to controls for each table row in table order; switchesOf and setSwitches pair the two
// by index and rely on that.
QFrame *
TfrmOptions::switchPanel(const SwitchTable &table, QList<SwitchControls> &controls, int stretch)
{
    QFrame *upper = newPanel();
    QGridLayout *g = panelGrid(upper);
    // A line holds a row and the rows beside it. A label spans its own line and the lines after
    // it that have none of their own.
    QList<int> lineOf;
    QHash<int, int> labelSpan;
    // Starts before the first line, so the table's first row must not be marked besidePrevious: it
    // would stay on line -1.
    int line = -1;
    int labelled = -1;
    for (const SwitchRow &row : table.rows) {
        if (!row.besidePrevious) {
            ++line;
            if (row.label)
                labelSpan[labelled = line] = 1;
            else if (labelled >= 0)
                ++labelSpan[labelled];
        }
        lineOf.append(line);
    }
    // Keyed by the table's group number, where 0 means no group. The map is local to this call, so
    // equal numbers in the assembler's and the linker's tables do not join their boxes.
    QHash<int, QList<QCheckBox *>> groups;
    // Column 0 belongs to the labels. A box takes the next free column and its field the one
    // after, and rows beside it carry on from there until a new line starts again at 1.
    int column = 1;
    // What a screen reader says for a box: the label of its line (the box's own caption is only
    // the switch, "/3", on the linker's tab) and the caption.
    QString rowLabel;
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const SwitchRow &row = table.rows.at(i);
        line = lineOf.at(i);
        if (!row.besidePrevious)
            column = 1;
        QLabel *label = nullptr;
        if (row.label) {
            label = newLabel(QString::fromUtf8(row.label));
            g->addWidget(label, line, 0, labelSpan.value(line), 1);
            // Kept for the rows that follow without a label, so that their boxes are announced
            // under the label they stand beside.
            rowLabel = accessibleText(label->text());
        }
        SwitchControls made;
        made.box = newCheckBox(row.checkBox, QString::fromUtf8(row.caption));
        made.box->setAccessibleName(rowLabel + QStringLiteral(": ")
                                    + accessibleText(made.box->text()));
        if (label)
            label->setBuddy(made.box);
        g->addWidget(made.box, line, column++);
        if (row.field) {
            made.field = newEdit(row.field);
            made.field->setAccessibleName(
                QStringLiteral("%1: текст после %2").arg(rowLabel, QLatin1String(row.text)));
            if (row.spin)
                g->addLayout(passesField(made.field, row.spin), line, column++);
            else
                g->addWidget(made.field, line, column++);
        }
        if (row.group != 0)
            groups[row.group].append(made.box);
        controls.append(made);
    }
    // This column takes the spare width, so the caller's choice decides which side of the panel
    // the controls keep to.
    g->setColumnStretch(stretch, 1);
    // Done after the loop because makeExclusive stores the complete member list with each box.
    for (const QList<QCheckBox *> &members : std::as_const(groups))
        makeExclusive(members);
    return upper;
}

// Builds the lower panel of a tool's tab: extra parameters above, the program's path below. The
// controls come back through the reference parameters; the browse button gets its action later, in
// the constructor.
QFrame *TfrmOptions::toolPanel(const SwitchTable &table,
                               QLineEdit *&extra,
                               const QString &pathLabel,
                               QLineEdit *&path,
                               const char *pathName,
                               QPushButton *&browse,
                               const char *browseName,
                               const QString &toolNamed)
{
    QFrame *lower = newPanel();
    QGridLayout *l = panelGrid(lower);
    QLabel *extraLabel = newLabel(QStringLiteral("Дополнительные параметры:"));
    l->addWidget(extraLabel, 0, 0);
    l->addWidget(extra = newEdit(table.extraField), 1, 0);
    QLabel *toolLabel = newLabel(pathLabel);
    l->addWidget(toolLabel, 2, 0);
    // pathRow creates path and browse, so the naming below can only come after it.
    l->addLayout(pathRow(path, pathName, browse, browseName), 3, 0);
    // Both fields are named after their labels, the tool's name added to the parameters', which
    // are alike on both tabs.
    extraLabel->setBuddy(extra);
    extra->setAccessibleName(QStringLiteral("Дополнительные параметры: ") + toolNamed);
    toolLabel->setBuddy(path);
    path->setAccessibleName(accessibleText(pathLabel));
    browse->setAccessibleName(QStringLiteral("Выбрать файл: ") + toolNamed);
    browse->setToolTip(browse->accessibleName());
    return lower;
}

void TfrmOptions::createAssemblerTab()
{
    // A row label at the left, the check boxes in two columns to its right.
    QVBoxLayout *tab = newSheet(tsTasm, "tsTasm");
    // Column 2 is stretched, which leaves the label and the first box at their natural width. The
    // stretch of 1 on the panel itself gives it the tab's spare height.
    tab->addWidget(switchPanel(assemblerSwitchTable(), m_assembler, 2), 1);
    tab->addWidget(toolPanel(assemblerSwitchTable(),
                             Edit4,
                             QStringLiteral("Путь к транслятору:"),
                             eTasm,
                             "eTasm",
                             bBrowse1,
                             "bBrowse1",
                             QStringLiteral("транслятор")));
    PageControl->addTab(tsTasm, QStringLiteral("Транслятор"));
}

void TfrmOptions::createLinkerTab()
{
    // One switch a line, the box in a single column at the right.
    QVBoxLayout *tab = newSheet(tsTlink, "tsTlink");
    // Here the label column is stretched, which pushes the boxes to the right edge.
    tab->addWidget(switchPanel(linkerSwitchTable(), m_linker, 0), 1);
    tab->addWidget(toolPanel(linkerSwitchTable(),
                             Edit5,
                             QStringLiteral("Путь к компоновщику:"),
                             eTlink,
                             "eTlink",
                             bBrowse2,
                             "bBrowse2",
                             QStringLiteral("компоновщик")));
    PageControl->addTab(tsTlink, QStringLiteral("Компоновщик"));
}

// Lays the controls out in a single column, with r counting the grid rows as they are filled.
void TfrmOptions::createRunTab()
{
    // The run options, top to bottom.
    QVBoxLayout *tab = newSheet(tsAdd, "tsAdd");
    QFrame *only = newPanel();
    QGridLayout *g = panelGrid(only);
    g->setVerticalSpacing(3);
    int r = 0;
    g->addWidget(cbExecute = newCheckBox("cbExecute",
                                         QStringLiteral("Запускать откомпилированную программу")),
                 r++,
                 0);
    // Each field is named after the label above it.
    auto labelled = [&](const QString &text, QWidget *field) {
        QLabel *label = newLabel(text);
        label->setBuddy(field);
        field->setAccessibleName(accessibleText(text));
        return label;
    };
    // Created before its label, because labelled() needs the finished field to name it and make it
    // the label's buddy. The field itself goes into the row below.
    Edit6 = newEdit("Edit6");
    g->addWidget(labelled(QStringLiteral("Параметры командной строки программы:"), Edit6), r++, 0);
    g->addWidget(Edit6, r++, 0);
    g->addWidget(cbDebug
                 = newCheckBox("cbDebug", QStringLiteral("Запускать программу под отладчиком")),
                 r++,
                 0);
    // Built ahead of its label for the same reason: eDebug is set inside pathRow, and the row is
    // added to the grid only after the label.
    QHBoxLayout *debugger = pathRow(eDebug, "eDebug", bBrowse3, "bBrowse3");
    g->addWidget(labelled(QStringLiteral("Отладчик:"), eDebug), r++, 0);
    g->addLayout(debugger, r++, 0);
    bBrowse3->setAccessibleName(QStringLiteral("Выбрать файл: отладчик"));
    bBrowse3->setToolTip(bBrowse3->accessibleName());
    Edit7 = newEdit("Edit7");
    g->addWidget(labelled(QStringLiteral("Параметры отладчика:"), Edit7), r++, 0);
    g->addWidget(Edit7, r++, 0);
    // Rows 0 to 7 are filled by now, so r is 8: an empty row that takes the spare height and keeps
    // the controls at the top.
    g->setRowStretch(r, 1);
    tab->addWidget(only);
    PageControl->addTab(tsAdd, QStringLiteral("Дополнительные"));
}

// Places the tabs above the buttons; the equal stretches on both sides keep the buttons in the
// middle.
void TfrmOptions::createButtons()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOK = newButton("bOK", QStringLiteral("&OK")));
    buttons->addWidget(bCancel = newButton("bCancel", QStringLiteral("О&тмена")));
    buttons->addStretch(1);

    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(4, 4, 4, 6);
    form->setSpacing(6);
    form->addWidget(PageControl, 1);
    form->addLayout(buttons);
}

// Registers the boxes as one group and stores the whole list under each member. A box may be in
// one group only, since a second registration would replace its list.
void TfrmOptions::makeExclusive(const QList<QCheckBox *> &members)
{
    for (QCheckBox *member : members) {
        m_groups.insert(member, members);
        // toggled also fires when code changes a box, so values loaded by setSwitches and
        // FormCreate go through the group rule just like clicks.
        connect(member, &QCheckBox::toggled, this, [this, member] { GroupMemberClick(member); });
    }
}

// Reads the controls back into values. The controls must have been built from this same table,
// because row i supplies the switch text for control i; a row without a field yields an empty
// value.
ToolSwitches TfrmOptions::switchesOf(const SwitchTable &table,
                                     const QList<SwitchControls> &controls,
                                     const QLineEdit *extra)
{
    ToolSwitches values;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const SwitchControls &c = controls.at(i);
        values.switches.append({c.box->isChecked(),
                                QString::fromLatin1(table.rows.at(i).text),
                                c.field ? c.field->text() : QString()});
    }
    values.extra = extra->text();
    return values;
}

ToolSwitches TfrmOptions::assemblerSwitches() const
{
    return switchesOf(assemblerSwitchTable(), m_assembler, Edit4);
}

ToolSwitches TfrmOptions::linkerSwitches() const
{
    return switchesOf(linkerSwitchTable(), m_linker, Edit5);
}

RunOptions TfrmOptions::runOptions() const
{
    RunOptions options;
    options.execute = cbExecute->isChecked();
    options.debug = cbDebug->isChecked();
    options.programParams = Edit6->text();
    options.debuggerPath = eDebug->text();
    options.debuggerParams = Edit7->text();
    return options;
}

ToolPaths TfrmOptions::toolPaths() const
{
    // The order has to match the fields of ToolPaths: assembler, linker, debugger.
    return {eTasm->text(), eTlink->text(), eDebug->text()};
}

void TfrmOptions::setSwitches(const QList<SwitchControls> &controls,
                              QLineEdit *extra,
                              const ToolSwitches &values)
{
    // In the table's order: setting a box runs its group's rule, so of two stored members of a
    // group the later one stays.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // value() returns a default ToolSwitch when fewer values than controls are given, instead
        // of reading past the end of the list.
        const ToolSwitch value = values.switches.value(i);
        controls.at(i).box->setChecked(value.on);
        if (controls.at(i).field)
            controls.at(i).field->setText(value.value);
    }
    extra->setText(values.extra);
}

// Fills all the controls from the settings file once, at the end of construction. It only reads
// the file; nothing is stored until FormClose.
void TfrmOptions::FormCreate()
{
    const TIniFile ini(m_values.iniFileName);
    const ToolPaths paths = readToolPaths(ini);
    eTasm->setText(paths.assembler);
    eTlink->setText(paths.linker);
    eDebug->setText(paths.debugger);
    m_values.tasmPath = eTasm->text();
    m_values.tlinkPath = eTlink->text();
    setSwitches(m_assembler, Edit4, readToolSwitches(ini, assemblerSwitchTable()));
    setSwitches(m_linker, Edit5, readToolSwitches(ini, linkerSwitchTable()));
    const RunOptions run = readRunOptions(ini);
    // The two boxes form a group, so the order counts: when both are stored as on, setting cbDebug
    // second clears cbExecute.
    cbExecute->setChecked(run.execute);
    cbDebug->setChecked(run.debug);
    Edit7->setText(run.debuggerParams);
    Edit6->setText(run.programParams);
}

void TfrmOptions::writePaths(TIniFile &ini) const
{
    writeToolPaths(ini, toolPaths());
}

// Stores the switches and run options from the controls as they stand. FormClose does not call
// this; it writes the paths only.
void TfrmOptions::writeOptions(TIniFile &ini) const
{
    writeToolSwitches(ini, assemblerSwitchTable(), assemblerSwitches());
    writeToolSwitches(ini, linkerSwitchTable(), linkerSwitches());
    writeRunOptions(ini, runOptions());
}

// Focus on OK means that Enter, which acts on the focused button, closes the dialog right after it
// opens.
void TfrmOptions::FormShow()
{
    bOK->setFocus();
}

// A change of tab also moves the focus to OK, so Enter keeps the same meaning on each tab.
void TfrmOptions::PageControlChange()
{
    bOK->setFocus();
}

// Starts the chooser in the folder of the path now in the field. A cancelled choice comes back
// empty and leaves the field alone; a chosen file changes only the field, and the path is stored
// when the dialog closes.
void TfrmOptions::browse(QLineEdit *field, FileDialogRequest &chooser)
{
    chooser.initialDir = folderPart(field->text());
    const QString chosen = m_guard.prompts().openFileName(chooser);
    if (chosen.isEmpty())
        return;
    // The working folder stays where it is: it is where the sources are assembled, and moving
    // it to the tools' folder made the next run look for the source there.
    field->setText(chosen);
}

void TfrmOptions::bBrowse1Click()
{
    browse(eTasm, OpenDialog1);
}

void TfrmOptions::bBrowse2Click()
{
    browse(eTlink, OpenDialog2);
}

void TfrmOptions::bBrowse3Click()
{
    browse(eDebug, OpenDialog3);
}

// Applies the group rule after a box has changed. With three boxes and the first one on, ticking
// the second gives on, on, off; the rule answers off, on, off, and the first box is cleared.
void TfrmOptions::GroupMemberClick(QCheckBox *member)
{
    const QList<QCheckBox *> members = m_groups.value(member);
    QList<bool> checked;
    for (const QCheckBox *m : members)
        checked << m->isChecked();
    const QList<bool> result = exclusiveGroupRule(checked, members.indexOf(member));
    // Also ends the recursion: the changes made below come back here through toggled.
    if (result == checked)
        return;
    // Clearing a member runs the rule for it too, which then does nothing.
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (members.at(i) != member)
            members.at(i)->setChecked(result.at(i));
    }
    // Makes sure the box that started the change ends up on, whatever the nested calls did. For a
    // box already on, setChecked emits nothing.
    member->setChecked(true);
}

void TfrmOptions::bOKClick()
{
    // QDialog turns the close of a visible dialog into a call of done(), which runs FormClose; the
    // paths are stored there, not here.
    close();
}

void TfrmOptions::bCancelClick()
{
    close();
}

// Takes the paths from the fields into m_values and then into the settings file. It is reached
// from done() when the dialog closes and from takeToolPaths without the dialog being shown.
void TfrmOptions::FormClose()
{
    // The paths take effect for the next tool run even when the file refuses them.
    m_values.tasmPath = eTasm->text();
    m_values.tlinkPath = eTlink->text();
    // With a read-only folder the new paths last for this session only.
    if (m_values.workDirReadOnly)
        return;
    TIniFile ini(m_values.iniFileName);
    ini.beginBatch();
    writePaths(ini);
    ini.commitBatch();
}

// Replaces all three fields, so an empty path clears its field; a caller that knows only some of
// them should start from toolPaths(). FormClose is called here without the guard that done() puts
// round it.
void TfrmOptions::takeToolPaths(const ToolPaths &paths)
{
    eTasm->setText(paths.assembler);
    eTlink->setText(paths.linker);
    eDebug->setText(paths.debugger);
    FormClose();
}

void TfrmOptions::done(int result)
{
    // Read before QDialog::done hides the dialog, for setVisible to use at the next showing.
    m_place = pos();
    m_placed = true;
    // A refused write is shown, and the dialog closes all the same.
    m_guard.run([this] { FormClose(); });
    QDialog::done(result);
}

// Moves the dialog before it appears, so it does not jump on screen. The isVisible() test keeps a
// repeated show from pulling back an open dialog that the user has moved since.
void TfrmOptions::setVisible(bool visible)
{
    // Centred the first time; afterwards where it was when it last closed.
    if (visible && m_placed && !isVisible())
        move(m_place);
    QDialog::setVisible(visible);
}

void TfrmOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Handles Escape and Enter itself, so QDialog's own treatment of them, closing or pressing a
// default button, does not run.
void TfrmOptions::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape does not close this dialog.
        event->accept();
        return;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // The browse buttons count as well as OK and Cancel. With the focus in a text field or on
        // a check box, Enter does nothing in this dialog.
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget())) {
            focused->click();
            event->accept();
            return;
        }
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
