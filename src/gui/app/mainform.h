// SPDX-License-Identifier: MIT
#pragma once

#include "core/editor/pagerules.h"
#include "gui/platform/prompts.h"

#include <QFont>
#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class PrintSpooler;
class ShellOpener;
class ToolOutputWindow;
class ToolRun;
struct RunOptions;
struct ToolCommand;

/// The font dialog's state: its font is the editor font of all twelve memos.
struct TFontDialogState
{
    QFont Font;
};

/// The program's main window: the twelve page slots, the menus, the tool buttons, the status
/// panels and the clock. Every command of the program is one of its handlers; the handlers of
/// each subsystem live in that subsystem's folder.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    /// `arguments` is the process's argument list, the program's own name first.
    TMainForm(Prompts &prompts, const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    Prompts &prompts() const { return m_prompts; }

    // The page slots. Entry k-1 is slot k.
    std::array<QWidget *, SlotCount> Sheets{};
    std::array<QPlainTextEdit *, SlotCount> Memos{};
    std::array<QString, SlotCount> FileNames;
    int PageCount = 1;
    bool ParamFileLoaded = false;

    QString ParamFileName;
    QString ClockText;
    QString CmdLine;
    QString LinkCmdLine;
    QString RunCmdLine;
    QString TargetFileName;
    bool FileReadOnly = false;
    bool SuppressNextChar = false;

    // Controls, in tab order.
    QTabWidget *PageControl1 = nullptr;
    QLabel *Panel1 = nullptr;
    QLabel *Panel2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QLabel *Panel3 = nullptr;
    QTextEdit *RichEdit1 = nullptr;

    // Components without a place on the screen.
    FileDialogRequest OpenDialog1;
    FileDialogRequest SaveDialog1;
    TFontDialogState FontDialog1;
    QTimer *Timer1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;

    // Main menu items.
    QAction *mNew = nullptr, *mNewPage = nullptr, *mPageClose = nullptr, *mOpen = nullptr,
            *mSave = nullptr, *mSaveAs = nullptr, *mPrint = nullptr, *mExit = nullptr,
            *mMain = nullptr, *mCopy = nullptr, *mCut = nullptr, *mPaste = nullptr,
            *mSelAll = nullptr, *mFont = nullptr, *mHomePage = nullptr, *mSupport = nullptr,
            *mHelpContent = nullptr, *mAbout = nullptr;
    // Pop-up menu items of the memos and of the page tabs.
    QAction *pmUndo = nullptr, *pmCut = nullptr, *pmCopy = nullptr, *pmPaste = nullptr,
            *pmSelAll = nullptr, *pmOpenFile = nullptr, *pmClear = nullptr, *pmClose = nullptr;

    // The page model.
    /// Index (0..11) of the active slot: the position of the active sheet among all twelve.
    int activeIndex() const;
    QPlainTextEdit *activeMemo() const;
    bool isModified(int index) const;
    void setModified(int index, bool modified);
    bool isShown(int index) const;
    /// Shows or hides a slot's tab. A hidden tab is also disabled, so that no key, wheel or tab
    /// bar gesture of the page control can select it.
    void setShown(int index, bool shown);
    void setPageCaption(int index, const QString &caption);
    QString pageCaption(int index) const;
    /// Makes a page active as the program does it: `PageControl1Change` does not run.
    void setActivePage(int index);

    /// The box "В Редакторе не сохраненный текст. Сохранить его?".
    PromptAnswer askUnsavedText();
    /// Before the active page's text is replaced: a modified page is offered for saving (Yes
    /// saves, No gives the changes up). True when the page is no longer modified.
    bool offerToSaveActivePage();

    // Lifecycle.
    void FormCreate();
    void FormShow();
    void FormResize();
    void Timer1Timer();
    void tsEdit_1Show();
    /// Offers every modified page for saving; true when the program may end.
    bool CheckUnsavedPages();
    void mExitClick();
    /// The main window's outer size W x H as the resize rule and the settings file count it.
    QSize outerSize() const;
    void setOuterSize(int W, int H);

    // Settings file.
    void LoadSettings();
    void SaveSettings();

    // Editor pages.
    void mNewClick();
    void pmClearClick();
    void mNewPageClick();
    void mPageCloseClick();
    void pmCloseClick();
    void PageControl1Change();

    // File commands.
    void mOpenClick();
    void mSaveClick();
    void mSaveAsClick();

    // Editing aids.
    void ShowCaretPos();
    void mCopyClick();
    void mCutClick();
    void mPasteClick();
    void mSelAllClick();
    void mFontClick();
    void pmUndoClick();
    void pmCutClick();
    void pmCopyClick();
    void pmPasteClick();
    void pmSelAllClick();
    void pmOpenFileClick();
    /// The memos' shared event handlers; true when the event was consumed.
    bool memoEvent(QPlainTextEdit *memo, QEvent *event);

    // Printing.
    void mPrintClick();

    // Build pipeline.
    void BitBtn3Click();
    void BitBtn4Click();
    /// Runs the assembler or the linker in the current directory and waits for it, its output
    /// shown in the tool output window; true when it could be started.
    bool runTool(const ToolCommand &command);
    ToolOutputWindow *toolOutput() const { return m_toolOutput; }

    // Options dialog.
    void mMainClick();

    // About and help.
    void mHomePageClick();
    void mSupportClick();
    void mHelpContentClick();
    void mAboutClick();

    // Printing and shell requests: the layers they go through. Tests set their own; the form does
    // not own them, and null puts the real ones back.
    void setPrintSpooler(PrintSpooler *spooler) { m_printSpooler = spooler; }
    void setShellOpener(ShellOpener *opener) { m_shellOpener = opener; }
    /// The print command's printer, kept for the run so that its dialog offers the printer
    /// confirmed last; null until the first print command.
    QPrinter *printer() const { return m_printer.get(); }
    // File commands and editing aids: the dialogs' close handlers and the memos' shared
    // handlers, as the forms name them.
    /// The user confirms a file in the open dialog: clears the current page's modified mark.
    void OpenDialog1CanClose();
    /// The open dialog closes, confirmed or not: clears the current page's modified mark.
    void OpenDialog1Close();
    /// The user confirms a name in the save dialog: clears the current page's modified mark.
    void SaveDialog1CanClose();
    /// A key pressed in a memo: the caret panels, then the page keys and Ctrl+Enter.
    void Memo1KeyDown(int key, Qt::KeyboardModifiers shift);
    /// A character typed in a memo; set `key` to Escape (27) to keep it out of the text.
    void Memo1KeyPress(QChar &key);
    void Memo1KeyUp(int key, Qt::KeyboardModifiers shift);
    void Memo1Click();

private:
    /// Save's and Save As's branch that asks for a name; Save As also moves the dialog's folder.
    void saveUnderChosenName(bool saveAs);
    void showReadOnlyRefusal();
    /// Starts the program built from `source` as the run options say; false when there is none.
    bool startProgram(const QString &source, const RunOptions &run, bool underDebugger);
    /// Switches to page `index` from a page key: only a shown page, the focus goes with it.
    void switchToPageByKey(int index);

signals:
    /// The exit command ends the application at once, without the close handler.
    void terminateRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void createMenus();
    /// Connects a menu item or button to a handler run inside the command guard.
    void bindCommand(QAction *action, void (TMainForm::*handler)());
    void pageControlCurrentChanged(int index);

    Prompts &m_prompts;
    QStringList m_arguments;
    QWidget *m_central = nullptr;
    bool m_programChangesPage = false;
    /// The shown slot that was current last; the page control goes back to it should anything
    /// make a hidden slot current.
    int m_shownCurrent = 0;
    bool m_placed = false;

    // Printing and shell requests.
    PrintSpooler &printSpooler();
    ShellOpener &shellOpener();
    PrintSpooler *m_printSpooler = nullptr;
    ShellOpener *m_shellOpener = nullptr;
    std::shared_ptr<QPrinter> m_printer; // shared_ptr: deleted where QPrinter is known
    ToolRun *m_toolRun = nullptr;
    ToolOutputWindow *m_toolOutput = nullptr;
};
