// SPDX-License-Identifier: MIT
#pragma once

#include "gui/platform/prompts.h"

#include <QDialog>
#include <QHash>
#include <QPoint>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TIniFile;
class TUpDown;

/// The options dialog: tool paths, switches and run options for the whole run. Created once at
/// start, after the main window, and only hidden between showings. Its check boxes and text
/// fields are the live store of the settings: the build commands read them directly.
class TfrmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmOptions(Prompts &prompts, QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    QWidget *tsTasm = nullptr;
    QWidget *tsTlink = nullptr;
    QWidget *tsAdd = nullptr;

    // Tab "Транслятор": the assembler's switches, parameters and path.
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr,
              *CheckBox4 = nullptr, *CheckBox5 = nullptr, *CheckBox6 = nullptr,
              *CheckBox7 = nullptr, *CheckBox8 = nullptr, *CheckBox9 = nullptr,
              *CheckBox10 = nullptr, *CheckBox11 = nullptr, *CheckBox12 = nullptr,
              *CheckBox13 = nullptr, *CheckBox14 = nullptr, *CheckBox15 = nullptr,
              *CheckBox16 = nullptr;
    QLineEdit *Edit1 = nullptr; ///< text that follows /d
    QLineEdit *Edit2 = nullptr; ///< text that follows /i
    QLineEdit *Edit3 = nullptr; ///< number of passes that follows /m
    TUpDown *UpDown1 = nullptr;
    QLineEdit *Edit4 = nullptr; ///< additional assembler parameters
    QLineEdit *eTasm = nullptr;
    QPushButton *bBrowse1 = nullptr;

    // Tab "Компоновщик": the linker's switches, parameters and path.
    QCheckBox *CheckBox17 = nullptr, *CheckBox18 = nullptr, *CheckBox19 = nullptr,
              *CheckBox20 = nullptr, *CheckBox21 = nullptr;
    QCheckBox *CheckBox22 = nullptr; ///< captioned "/v": debug information in the executable
    QCheckBox *CheckBox23 = nullptr; ///< captioned "/t": build a .com file
    QCheckBox *CheckBox24 = nullptr;
    QLineEdit *Edit5 = nullptr; ///< additional linker parameters
    QLineEdit *eTlink = nullptr;
    QPushButton *bBrowse2 = nullptr;

    // Tab "Дополнительные": run options and the debugger.
    QCheckBox *cbExecute = nullptr;
    QLineEdit *Edit6 = nullptr; ///< parameters of the built program
    QCheckBox *cbDebug = nullptr;
    QLineEdit *eDebug = nullptr;
    QPushButton *bBrowse3 = nullptr;
    QLineEdit *Edit7 = nullptr; ///< debugger parameters

    QPushButton *bOK = nullptr;
    QPushButton *bCancel = nullptr;

    // The file choosers of the three browse buttons.
    FileDialogRequest OpenDialog1;
    FileDialogRequest OpenDialog2;
    FileDialogRequest OpenDialog3;

    /// Creation: the three paths and every switch and run option from the settings file.
    void FormCreate();
    /// Each showing.
    void FormShow();
    /// Another tab selected.
    void PageControlChange();
    void bBrowse1Click();
    void bBrowse2Click();
    void bBrowse3Click();
    /// The exclusive-group rule for a member of a group whose state changed.
    void GroupMemberClick(QCheckBox *member);
    void bOKClick();
    void bCancelClick();
    /// Every closing: the path fields to the settings file's Path section (unless the working
    /// folder is read-only) and to TasmPath and TlinkPath.
    void FormClose();

    /// The three path fields into the Path section.
    void writePaths(TIniFile &ini) const;
    /// Every switch and run option into the file, in the file's order.
    void writeOptions(TIniFile &ini) const;

    void setVisible(bool visible) override;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void browse(QLineEdit *field, FileDialogRequest &chooser);

    Prompts &m_prompts;
    QHash<QCheckBox *, QList<QCheckBox *>> m_groups;
    bool m_placed = false;
    QPoint m_place;
};
