// SPDX-License-Identifier: MIT
#pragma once

#include "core/settings/processvalues.h"
#include "core/settings/settingsrules.h"
#include "core/settings/tooloptions.h"
#include "gui/platform/commandguard.h"
#include "gui/platform/prompts.h"

#include <QDialog>
#include <QHash>
#include <QPoint>

class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TIniFile;
class TUpDown;

/// The options dialog: tool paths, switches and run options for the whole run. Created once at
/// start, after the main window, and only hidden between showings. Its check boxes and text
/// fields are the live store of the settings: the build commands read their values at the
/// moment of a command, so what Cancel leaves in them holds.
///
/// The switch rows of the first two tabs are built from the tools' switch tables; each check box
/// and field carries the object name its table row gives.
class TfrmOptions : public QDialog, public ToolOptionsSource
{
    Q_OBJECT

public:
    /// `values` are the settings file and the tool paths the dialog reads and sets.
    TfrmOptions(const CommandGuard &guard, const ProcessValues &values, QWidget *parent = nullptr);

    /// What the controls hold now.
    ToolSwitches assemblerSwitches() const override;
    ToolSwitches linkerSwitches() const override;
    RunOptions runOptions() const override;
    ToolPaths toolPaths() const;
    /// Puts the three paths into their fields and takes them as a closing of the dialog does:
    /// into the settings file and the tool paths the build commands run.
    void takeToolPaths(const ToolPaths &paths);

    QTabWidget *PageControl = nullptr;
    QWidget *tsTasm = nullptr;
    QWidget *tsTlink = nullptr;
    QWidget *tsAdd = nullptr;

    // Tab "Транслятор": the assembler's switches, then its parameters and path.
    TUpDown *UpDown1 = nullptr; ///< the spin buttons of the number of passes
    QLineEdit *Edit4 = nullptr; ///< additional assembler parameters
    QLineEdit *eTasm = nullptr;
    QPushButton *bBrowse1 = nullptr;

    // Tab "Компоновщик": the linker's switches, then its parameters and path.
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
    /// The controls of one row of a switch table.
    struct SwitchControls
    {
        QCheckBox *box = nullptr;
        QLineEdit *field = nullptr;
    };

    void createAssemblerTab();
    void createLinkerTab();
    void createRunTab();
    void createButtons();
    /// The upper panel of a tool's tab: its switch table's rows, a label at the left of each
    /// line; the column `stretch` takes the room left.
    QFrame *switchPanel(const SwitchTable &table, QList<SwitchControls> &controls, int stretch);
    /// The lower panel of a tool's tab: its additional parameters, then its path.
    QFrame *toolPanel(const SwitchTable &table,
                      QLineEdit *&extra,
                      const QString &pathLabel,
                      QLineEdit *&path,
                      const char *pathName,
                      QPushButton *&browse,
                      const char *browseName,
                      const QString &toolNamed);
    /// A path field with its browse button "..." at its right.
    QHBoxLayout *
    pathRow(QLineEdit *&field, const char *fieldName, QPushButton *&browse, const char *browseName);
    /// The field of the number of passes with its spin buttons.
    QHBoxLayout *passesField(QLineEdit *field, const char *spinName);
    QVBoxLayout *newSheet(QWidget *&sheet, const char *name);
    QFrame *newPanel();
    /// The words a screen reader gets for a label or caption as the dialog shows it.
    static QString accessibleText(const QString &shown);
    QLabel *newLabel(const QString &text);
    QCheckBox *newCheckBox(const char *name, const QString &caption);
    QLineEdit *newEdit(const char *name);
    QPushButton *newButton(const char *name, const QString &caption);
    void setSwitches(const QList<SwitchControls> &controls,
                     QLineEdit *extra,
                     const ToolSwitches &values);
    static ToolSwitches switchesOf(const SwitchTable &table,
                                   const QList<SwitchControls> &controls,
                                   const QLineEdit *extra);
    void makeExclusive(const QList<QCheckBox *> &members);
    void browse(QLineEdit *field, FileDialogRequest &chooser);

    CommandGuard m_guard;
    ProcessValues m_values;
    QList<SwitchControls> m_assembler;
    QList<SwitchControls> m_linker;
    QHash<QCheckBox *, QList<QCheckBox *>> m_groups;
    int m_labels = 0;
    int m_panels = 0;
    bool m_placed = false;
    QPoint m_place;
};
