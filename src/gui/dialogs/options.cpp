// SPDX-License-Identifier: MIT
#include "options.h"

#include "core/platform/paths.h"
#include "core/settings/inifile.h"
#include "core/settings/settingsrules.h"
#include "gui/app/globals.h"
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
#include <QVBoxLayout>

TfrmOptions::TfrmOptions(Prompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_prompts(prompts)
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

    createControls();
    // The client area of the original fonts; a wider fallback face makes it as large as the
    // texts need, so that none is cut.
    setFixedSize(QSize(477, 411).expandedTo(layout()->minimumSize()));

    for (const QStringList &names : exclusiveGroups()) {
        QList<QCheckBox *> members;
        for (const QString &name : names)
            members << findChild<QCheckBox *>(name);
        for (QCheckBox *member : std::as_const(members)) {
            m_groups.insert(member, members);
            connect(
                member, &QCheckBox::toggled, this, [this, member] { GroupMemberClick(member); });
        }
    }
    connect(PageControl, &QTabWidget::currentChanged, this, &TfrmOptions::PageControlChange);
    connect(bBrowse1, &QPushButton::clicked, this, [this] {
        runGuarded(m_prompts, [this] { bBrowse1Click(); });
    });
    connect(bBrowse2, &QPushButton::clicked, this, [this] {
        runGuarded(m_prompts, [this] { bBrowse2Click(); });
    });
    connect(bBrowse3, &QPushButton::clicked, this, [this] {
        runGuarded(m_prompts, [this] { bBrowse3Click(); });
    });
    connect(bOK, &QPushButton::clicked, this, &TfrmOptions::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &TfrmOptions::bCancelClick);

    FormCreate();
}

void TfrmOptions::createControls()
{
    int labelCount = 0;
    auto label = [this, &labelCount](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("Label%1").arg(++labelCount));
        return l;
    };
    auto box = [this](QCheckBox *&member, const char *name, const QString &caption) {
        member = new QCheckBox(caption, this);
        member->setObjectName(QLatin1String(name));
        return member;
    };
    auto edit = [this](QLineEdit *&member, const char *name) {
        member = new QLineEdit(this);
        member->setObjectName(QLatin1String(name));
        return member;
    };
    auto button = [this](QPushButton *&member, const char *name, const QString &caption) {
        member = new QPushButton(caption, this);
        member->setObjectName(QLatin1String(name));
        // No default button: Enter acts only on the focused button (see keyPressEvent).
        member->setAutoDefault(false);
        return member;
    };
    int panelCount = 0;
    auto panel = [this, &panelCount] {
        auto *p = new QFrame(this);
        p->setObjectName(QStringLiteral("Panel%1").arg(++panelCount));
        p->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        return p;
    };
    auto grid = [](QWidget *parent) {
        auto *g = new QGridLayout(parent);
        g->setContentsMargins(6, 3, 6, 3);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(0);
        return g;
    };
    // A path field with its browse button "..." at its right.
    auto pathRow = [&](QLineEdit *&field,
                       const char *fieldName,
                       QPushButton *&browse,
                       const char *browseName) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(edit(field, fieldName));
        row->addWidget(button(browse, browseName, QStringLiteral("...")));
        browse->setFixedWidth(24);
        return row;
    };
    // The lower panel of a tool's tab: its additional parameters, then its path.
    auto lowerPanel = [&](QLineEdit *&extra,
                          const char *extraName,
                          const QString &pathLabel,
                          QLineEdit *&path,
                          const char *pathName,
                          QPushButton *&browse,
                          const char *browseName) {
        QFrame *lower = panel();
        QGridLayout *l = grid(lower);
        l->addWidget(label(QStringLiteral("Дополнительные параметры:")), 0, 0);
        l->addWidget(edit(extra, extraName), 1, 0);
        l->addWidget(label(pathLabel), 2, 0);
        l->addLayout(pathRow(path, pathName, browse, browseName), 3, 0);
        return lower;
    };
    auto sheet = [](QWidget *&member, const char *name) {
        member = new QWidget;
        member->setObjectName(QLatin1String(name));
        auto *layout = new QVBoxLayout(member);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(4);
        return layout;
    };

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // Tab "Транслятор": a row label at the left, the check boxes in two columns to its right.
    QVBoxLayout *tasm = sheet(tsTasm, "tsTasm");
    {
        QFrame *upper = panel();
        QGridLayout *g = grid(upper);
        int r = 0;
        g->addWidget(label(QStringLiteral("Упорядочивание сегментов:")), r, 0);
        g->addWidget(box(CheckBox1, "CheckBox1", QStringLiteral("/a  По алфавиту")), r, 1);
        g->addWidget(box(CheckBox2, "CheckBox2", QStringLiteral("/s   По исходному коду")), r, 2);
        ++r;
        g->addWidget(label(QStringLiteral("Определение идентификатора:")), r, 0);
        g->addWidget(box(CheckBox3, "CheckBox3", QStringLiteral("/d")), r, 1);
        g->addWidget(edit(Edit1, "Edit1"), r, 2);
        ++r;
        g->addWidget(label(QStringLiteral("Инструкции с плавающей точкой:")), r, 0);
        g->addWidget(box(CheckBox4, "CheckBox4", QStringLiteral("/e  Эмулируемые")), r, 1);
        g->addWidget(box(CheckBox5, "CheckBox5", QStringLiteral("/r   Действительные")), r, 2);
        ++r;
        g->addWidget(label(QStringLiteral("Путь к включаемому файлу:")), r, 0);
        g->addWidget(box(CheckBox11, "CheckBox11", QStringLiteral("/i")), r, 1);
        g->addWidget(edit(Edit2, "Edit2"), r, 2);
        ++r;
        g->addWidget(label(QStringLiteral("Генерация файла листинга:")), r, 0);
        g->addWidget(box(CheckBox6, "CheckBox6", QStringLiteral("/l   Обычный")), r, 1);
        g->addWidget(box(CheckBox7, "CheckBox7", QStringLiteral("/la  Расширенный")), r, 2);
        ++r;
        g->addWidget(
            label(QStringLiteral("Различимость в регистре букв\n идентификаторов:")), r, 0, 2, 1);
        g->addWidget(box(CheckBox8, "CheckBox8", QStringLiteral("/ml   Все")), r, 1);
        g->addWidget(box(CheckBox9, "CheckBox9", QStringLiteral("/mx  Глобальные")), r, 2);
        ++r;
        g->addWidget(box(CheckBox10, "CheckBox10", QStringLiteral("/mu  Не различаются")), r, 1);
        ++r;
        g->addWidget(label(QStringLiteral("Количество проходов:")), r, 0);
        g->addWidget(box(CheckBox12, "CheckBox12", QStringLiteral("/m")), r, 1);
        {
            auto *passes = new QHBoxLayout;
            passes->setSpacing(0);
            passes->addWidget(edit(Edit3, "Edit3"));
            Edit3->setText(QStringLiteral("5"));
            UpDown1 = new TUpDown(this);
            UpDown1->setObjectName(QStringLiteral("UpDown1"));
            UpDown1->Min = 0;
            UpDown1->Max = 100;
            UpDown1->Increment = 1;
            UpDown1->setPosition(5);
            UpDown1->setAssociate(Edit3);
            passes->addWidget(UpDown1);
            passes->addStretch(1);
            Edit3->setFixedWidth(40);
            g->addLayout(passes, r, 2);
        }
        ++r;
        g->addWidget(
            label(QStringLiteral("Подавление сообщений\n при успешном ассемблировании:")), r, 0);
        g->addWidget(box(CheckBox13, "CheckBox13", QStringLiteral("/t")), r, 1);
        ++r;
        g->addWidget(
            label(QStringLiteral("Отображать вместе с ошибками \nстроки исходного кода:")), r, 0);
        g->addWidget(box(CheckBox14, "CheckBox14", QStringLiteral("/z")), r, 1);
        ++r;
        g->addWidget(label(QStringLiteral("Информация об идентификаторах\nдля отладки:")), r, 0);
        g->addWidget(box(CheckBox15, "CheckBox15", QStringLiteral("/zi  Полная")), r, 1);
        g->addWidget(box(CheckBox16, "CheckBox16", QStringLiteral("/zd Номера строк")), r, 2);
        g->setColumnStretch(2, 1);
        tasm->addWidget(upper, 1);

        tasm->addWidget(lowerPanel(Edit4,
                                   "Edit4",
                                   QStringLiteral("Путь к транслятору:"),
                                   eTasm,
                                   "eTasm",
                                   bBrowse1,
                                   "bBrowse1"));
    }
    PageControl->addTab(tsTasm, QStringLiteral("Транслятор"));

    // Tab "Компоновщик": one switch a row, the box in a single column at the right.
    QVBoxLayout *tlink = sheet(tsTlink, "tsTlink");
    {
        QFrame *upper = panel();
        QGridLayout *g = grid(upper);
        const struct
        {
            const char *text;
            QCheckBox *TfrmOptions::*member;
            const char *name;
            const char *caption;
        } rows[] = {
            // clang-format off
            {"Поддержка 32-битного кода:", &TfrmOptions::CheckBox17, "CheckBox17", "/3"},
            {"Различать строчные и прописные буквы\nв идентификаторах:",
                &TfrmOptions::CheckBox18, "CheckBox18", "/c"},
            {"Предупреждать о дублировании символов\nв компонуемых библиотеках:",
                &TfrmOptions::CheckBox19, "CheckBox19", "/d"},
            {"Создать раздел в файле карты\nс номерами строк:",
                &TfrmOptions::CheckBox20, "CheckBox20", "/l"},
            {"Включить в файл катры дополнительную\nинформацию:",
                &TfrmOptions::CheckBox21, "CheckBox21", "/s"},
            {"Создать .com файл:", &TfrmOptions::CheckBox23, "CheckBox23", "/t"},
            {"Включить отладочную информацию в\nисполняемый файл:",
                &TfrmOptions::CheckBox22, "CheckBox22", "/v"},
            {"Не создавать файл карты:", &TfrmOptions::CheckBox24, "CheckBox24", "/x"},
            // clang-format on
        };
        int r = 0;
        for (const auto &row : rows) {
            g->addWidget(label(QString::fromUtf8(row.text)), r, 0);
            g->addWidget(box(this->*row.member, row.name, QString::fromUtf8(row.caption)), r, 1);
            ++r;
        }
        g->setColumnStretch(0, 1);
        tlink->addWidget(upper, 1);

        tlink->addWidget(lowerPanel(Edit5,
                                    "Edit5",
                                    QStringLiteral("Путь к компоновщику:"),
                                    eTlink,
                                    "eTlink",
                                    bBrowse2,
                                    "bBrowse2"));
    }
    PageControl->addTab(tsTlink, QStringLiteral("Компоновщик"));

    // Tab "Дополнительные": the run options, top to bottom.
    QVBoxLayout *add = sheet(tsAdd, "tsAdd");
    {
        QFrame *only = panel();
        QGridLayout *g = grid(only);
        g->setVerticalSpacing(3);
        int r = 0;
        g->addWidget(
            box(cbExecute, "cbExecute", QStringLiteral("Запускать откомпилированную программу")),
            r++,
            0);
        g->addWidget(label(QStringLiteral("Параметры командной строки программы:")), r++, 0);
        g->addWidget(edit(Edit6, "Edit6"), r++, 0);
        g->addWidget(
            box(cbDebug, "cbDebug", QStringLiteral("Запускать программу под отладчиком")), r++, 0);
        g->addWidget(label(QStringLiteral("Отладчик:")), r++, 0);
        g->addLayout(pathRow(eDebug, "eDebug", bBrowse3, "bBrowse3"), r++, 0);
        g->addWidget(label(QStringLiteral("Параметры отладчика:")), r++, 0);
        g->addWidget(edit(Edit7, "Edit7"), r++, 0);
        g->setRowStretch(r, 1);
        add->addWidget(only);
    }
    PageControl->addTab(tsAdd, QStringLiteral("Дополнительные"));
    PageControl->setCurrentIndex(0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button(bOK, "bOK", QStringLiteral("&OK")));
    buttons->addWidget(button(bCancel, "bCancel", QStringLiteral("О&тмена")));
    buttons->addStretch(1);

    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(4, 4, 4, 6);
    form->setSpacing(6);
    form->addWidget(PageControl, 1);
    form->addLayout(buttons);
}

void TfrmOptions::FormCreate()
{
    const TIniFile ini(IniFileName);
    for (const OptionKey &k : pathKeys()) {
        findChild<QLineEdit *>(k.control)->setText(ini.ReadString(k.section, k.key, PathDefault));
    }
    TasmPath = eTasm->text();
    TlinkPath = eTlink->text();
    // Setting a box runs its group's rule, so of two stored members the later one stays.
    for (const OptionKey &k : optionKeys()) {
        if (k.kind == OptionKey::Bool)
            findChild<QCheckBox *>(k.control)->setChecked(ini.ReadBool(k.section, k.key, false));
        else
            findChild<QLineEdit *>(k.control)->setText(ini.ReadString(k.section, k.key, QString()));
    }
}

void TfrmOptions::writePaths(TIniFile &ini) const
{
    for (const OptionKey &k : pathKeys())
        ini.WriteString(k.section, k.key, findChild<QLineEdit *>(k.control)->text());
}

void TfrmOptions::writeOptions(TIniFile &ini) const
{
    for (const OptionKey &k : optionKeys()) {
        if (k.kind == OptionKey::Bool)
            ini.WriteBool(k.section, k.key, findChild<QCheckBox *>(k.control)->isChecked());
        else
            ini.WriteString(k.section, k.key, findChild<QLineEdit *>(k.control)->text());
    }
}

void TfrmOptions::FormShow()
{
    bOK->setFocus();
}

void TfrmOptions::PageControlChange()
{
    bOK->setFocus();
}

void TfrmOptions::browse(QLineEdit *field, FileDialogRequest &chooser)
{
    chooser.initialDir = folderPart(field->text());
    const QString chosen = m_prompts.openFileName(chooser);
    if (chosen.isEmpty())
        return;
    field->setText(chosen);
    followConfirmedFile(chosen);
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

void TfrmOptions::GroupMemberClick(QCheckBox *member)
{
    const QList<QCheckBox *> members = m_groups.value(member);
    QList<bool> checked;
    for (const QCheckBox *m : members)
        checked << m->isChecked();
    const QList<bool> result = exclusiveGroupRule(checked, members.indexOf(member));
    if (result == checked)
        return;
    // Clearing a member runs the rule for it too, which then does nothing.
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (members.at(i) != member)
            members.at(i)->setChecked(result.at(i));
    }
    member->setChecked(true);
}

void TfrmOptions::bOKClick()
{
    close();
}

void TfrmOptions::bCancelClick()
{
    close();
}

void TfrmOptions::FormClose()
{
    // The paths take effect for the next tool run even when the file refuses them.
    TasmPath = eTasm->text();
    TlinkPath = eTlink->text();
    if (WorkDirReadOnly)
        return;
    TIniFile ini(IniFileName);
    ini.beginBatch();
    writePaths(ini);
    ini.commitBatch();
}

void TfrmOptions::done(int result)
{
    m_place = pos();
    m_placed = true;
    // A refused write is shown, and the dialog closes all the same.
    runGuarded(m_prompts, [this] { FormClose(); });
    QDialog::done(result);
}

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

void TfrmOptions::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape does not close this dialog.
        event->accept();
        return;
    case Qt::Key_Enter:
    case Qt::Key_Return:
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
