// SPDX-License-Identifier: MIT
#pragma once

#include "gui/commands/editingaids.h"
#include "gui/platform/commandguard.h"
#include "gui/platform/prompts.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class BuildCommands;
class CaretPanels;
class EncodingCommands;
class FileCommands;
class HandedFiles;
class HelpCommands;
class MessageCommands;
class MessageSigns;
class PageCommands;
class PageSlots;
class PrintCommand;
class QAction;
class SearchCommands;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class RecentFilesMenu;
class TfrmAbout;
class TfrmOptions;
class ToolSetup;

/// The program's main window: it creates the twelve page slots, the menus, the tool buttons, the
/// status panels and the clock, and routes every menu item, button and key to the command that
/// does it. Each handler is named after its control and event and does its work through the page
/// model and the command groups; the window's own part is its life: creation, showing, resizing,
/// the clock, the settings and the end of the program.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    /// `arguments` is the process's argument list, the program's own name first.
    TMainForm(Prompts &prompts, const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    /// The about box and the options dialog, which are made after the main window; the start-up
    /// hands them over once they exist, and takes them back (nulls) before they go.
    void setDialogs(TfrmAbout *about, TfrmOptions *options);

    // The page model and the command groups.
    PageSlots &pages() const { return *m_pages; }
    FileCommands &fileCommands() const { return *m_files; }
    EditingAids &editingAids() const { return *m_aids; }
    BuildCommands &buildCommands() const { return *m_build; }
    MessageCommands &messageCommands() const { return *m_messages; }
    PrintCommand &printCommand() const { return *m_print; }
    HelpCommands &helpCommands() const { return *m_help; }
    EncodingCommands &encodingCommands() const { return *m_encoding; }
    RecentFilesMenu &recentFiles() const { return *m_recent; }
    SearchCommands &searchCommands() const { return *m_search; }

    /// The file named on the command line, made absolute; empty for none.
    const QString &paramFileName() const { return ParamFileName; }
    /// The clock panel's last text.
    const QString &clockText() const { return ClockText; }

    // Controls, in tab order.
    QTabWidget *PageControl1 = nullptr;
    QLabel *Panel1 = nullptr;
    QLabel *Panel2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QLabel *Panel3 = nullptr;
    QTextEdit *RichEdit1 = nullptr;

    // Components without a place on the screen; the open, save and font dialogs' settings are
    // the file commands' and the editing aids' own.
    QTimer *Timer1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;

    // Main menu items.
    QAction *mNew = nullptr, *mNewPage = nullptr, *mPageClose = nullptr, *mOpen = nullptr,
            *mSave = nullptr, *mSaveAs = nullptr, *mPrint = nullptr, *mExit = nullptr,
            *mMain = nullptr, *mCopy = nullptr, *mCut = nullptr, *mPaste = nullptr,
            *mSelAll = nullptr, *mFont = nullptr, *mHomePage = nullptr, *mSupport = nullptr,
            *mHelpContent = nullptr, *mAbout = nullptr;
    // Main menu items of the editor: undo and redo, find, replace and go to line.
    QAction *mUndo = nullptr, *mRedo = nullptr, *mFind = nullptr, *mFindNext = nullptr,
            *mFindPrevious = nullptr, *mReplace = nullptr, *mGoToLine = nullptr;
    // Pop-up menu items of the memos and of the page tabs.
    QAction *pmUndo = nullptr, *pmCut = nullptr, *pmCopy = nullptr, *pmPaste = nullptr,
            *pmSelAll = nullptr, *pmOpenFile = nullptr, *pmClear = nullptr, *pmClose = nullptr;
    // Keys of the window that no menu shows: F8 and F7, the next and the previous message of
    // the last tool run.
    QAction *nextMessageAction = nullptr, *previousMessageAction = nullptr;

    // Lifecycle.
    void FormCreate();
    void FormShow();
    void FormResize();
    void Timer1Timer();
    void tsEdit_1Show();
    /// Offers every modified page for saving; true when the program may end.
    bool CheckUnsavedPages();
    void mExitClick();
    /// The main window's outer size W x H as mainLayout and the settings file count it: the
    /// central widget's size plus OuterExtraWidth by OuterExtraHeight.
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
    void mUndoClick();
    void mRedoClick();
    void mFindClick();
    void mFindNextClick();
    void mFindPreviousClick();
    void mReplaceClick();
    void mGoToLineClick();
    /// A key pressed in a memo: the caret panels, then the page keys and Ctrl+Enter.
    void Memo1KeyDown(int key, Qt::KeyboardModifiers shift);
    /// A character typed in a memo; set `key` to Escape (27) to keep it out of the text.
    void Memo1KeyPress(QChar &key);
    void Memo1KeyUp(int key, Qt::KeyboardModifiers shift);
    void Memo1Click();

    // Printing.
    void mPrintClick();

    // Build pipeline.
    void BitBtn3Click();
    void BitBtn4Click();
    /// A double-click or Enter on a message in the tool output window's list.
    void goToToolMessage(int row);
    void nextMessageClick();
    void previousMessageClick();

    // Options dialog.
    void mMainClick();

    /// On a start with no tool path set: offers the TASM, TLINK and TD found where courses put
    /// them.
    void offerCourseTools();
    /// What a second copy of the program asked for: "open" with a file's absolute name, or
    /// "raise"; either way the window comes to the front.
    void secondCopyRequest(const QStringList &request);
    /// The manual's sample program in a page of its own, bound to no file.
    void openSample(const QString &text);

    // About and help.
    void mHomePageClick();
    void mSupportClick();
    void mHelpContentClick();
    void mAboutClick();

signals:
    /// The exit command ends the application at once, without the close handler.
    void terminateRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void createCommands();
    void createMenus();
    void createMessageKeys();
    /// The "Сборка" menu: the two tool buttons' commands and "Выполнить" with keys of their own,
    /// and the message keys.
    void createBuildMenu();
    /// The memo that `watched` is, or whose viewport it is; null for anything else.
    const QWidget *memoOf(const QObject *watched) const;
    /// The memos' shared event handlers; true when the event was consumed.
    bool memoEvent(QEvent *event);

    QString ParamFileName;
    QString ClockText;
    CommandGuard m_guard;
    QStringList m_arguments;
    QWidget *m_central = nullptr;
    bool m_placed = false;
    TfrmOptions *m_options = nullptr;

    PageSlots *m_pages = nullptr;
    std::unique_ptr<CaretPanels> m_caret;
    std::unique_ptr<FileCommands> m_files;
    std::unique_ptr<PageCommands> m_pageCommands;
    std::unique_ptr<EditingAids> m_aids;
    std::unique_ptr<PrintCommand> m_print;
    std::unique_ptr<BuildCommands> m_build;
    std::unique_ptr<MessageCommands> m_messages;
    std::unique_ptr<HelpCommands> m_help;
    std::unique_ptr<ToolSetup> m_toolSetup;
    std::unique_ptr<HandedFiles> m_handedFiles;
    std::unique_ptr<EncodingCommands> m_encoding;
    std::unique_ptr<RecentFilesMenu> m_recent;
    std::unique_ptr<SearchCommands> m_search;
    std::unique_ptr<MessageSigns> m_signs;
};
