// SPDX-License-Identifier: MIT
#include "mainform.h"

#include "core/shell/shellrules.h"
#include "gui/app/globals.h"
#include "gui/app/menukeys.h"
#include "gui/commands/buildcommands.h"
#include "gui/commands/encodingcommands.h"
#include "gui/commands/filecommands.h"
#include "gui/commands/handedfiles.h"
#include "gui/commands/helpcommands.h"
#include "gui/commands/messagecommands.h"
#include "gui/commands/messagesigns.h"
#include "gui/commands/pagecommands.h"
#include "gui/commands/printcommand.h"
#include "gui/commands/recentfilesmenu.h"
#include "gui/commands/searchcommands.h"
#include "gui/commands/toolsetup.h"
#include "gui/dialogs/about.h"
#include "gui/dialogs/options.h"
#include "gui/pages/caretpanels.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pageslots.h"
#include "gui/pages/pagetabbaraccessible.h"

#include <QAction>
#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

// Builds the main window and routes its events to command objects. The constructor keeps a fixed
// order: controls first, then the commands that refer to them, the menus, the clock, the smallest
// size, and FormCreate at the end. Key and mouse events of the memos pass through eventFilter to
// memoEvent, which calls the Memo1 handlers and decides whether the memo still gets the event.
// Most other handlers are single calls into a command group, while m_guard surrounds the steps
// whose errors are to be shown to the user.
TMainForm::TMainForm(Prompts &prompts, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_guard(prompts, ApplicationTitle)
    , m_arguments(arguments)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ApplicationTitle);
    QFont formFont(QStringLiteral("MS Sans Serif"));
    // Given in pixels, so the text does not grow with the screen's logical DPI while the controls
    // around it are placed by fixed rectangles.
    formFont.setPixelSize(11);
    setFont(formFont);

    createControls();
    createCommands();
    createMenus();
    createMessageKeys();
    createBuildMenu();
    new MenuKeys(this);

    // Only prepared here; FormCreate starts it, so the timer has to exist before that call.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);

    // The window starts at its smallest; the settings file then gives it its own size.
    setOuterSize(MinOuterWidth, MinOuterHeight);

    // Stays last: FormCreate starts Timer1, loads the settings and may put a file into page 1,
    // which needs the pages, the file commands and the timer made above.
    m_guard.run([this] { FormCreate(); });
}

// Defaulted here and not in the header, where most of the classes held by unique_ptr are only
// declared and could not be deleted.
TMainForm::~TMainForm() = default;

void TMainForm::createControls()
{
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("ClientArea"));
    m_central->setMinimumSize(MinOuterWidth - OuterExtraWidth, MinOuterHeight - OuterExtraHeight);
    // Lets eventFilter see the central widget's resizes, which is how FormResize comes to run.
    m_central->installEventFilter(this);
    setCentralWidget(m_central);

    // The first placement, for the smallest window; FormResize works the rectangles out again
    // whenever the central widget changes size.
    const MainLayout layout = mainLayout(MinOuterWidth, MinOuterHeight);

    PageControl1 = new QTabWidget(m_central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(layout.pageControl);
    PageControl1->setContextMenuPolicy(Qt::CustomContextMenu);
    PageControl1->setUsesScrollButtons(true);
    usePageTabBarAccessible(PageControl1->tabBar());

    m_pages = new PageSlots(PageControl1, this);
    for (QPlainTextEdit *memo : m_pages->Memos()) {
        memo->setGeometry(layout.memo);
        memo->installEventFilter(this);
        // A plain-text editor gets its keys itself but its mouse events through the viewport, so
        // both are watched; without this line Memo1Click would not run.
        memo->viewport()->installEventFilter(this);
    }
    connect(m_pages, &PageSlots::firstSheetShown, this, &TMainForm::tsEdit_1Show);
    connect(m_pages, &PageSlots::changedByUser, this, [this] {
        m_guard.run([this] { PageControl1Change(); });
    });

    // Printing lays the text out through this hidden, read-only plain-text editor.
    RichEdit1 = new QTextEdit(m_pages->Sheets()[0]);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(400, 8, 25, 25);
    RichEdit1->setReadOnly(true);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setFocusPolicy(Qt::NoFocus);
    RichEdit1->hide();

    auto makePanel = [this](const char *name, const QRect &place, const QString &caption) {
        // The central widget is the parent, so it owns the label and deletes it; the Panel
        // pointers must not be deleted by hand.
        auto *panel = new QLabel(caption, m_central);
        panel->setObjectName(QLatin1String(name));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignCenter);
        panel->setGeometry(place);
        return panel;
    };
    Panel1 = makePanel("Panel1", layout.panel1, QStringLiteral("1"));
    Panel2 = makePanel("Panel2", layout.panel2, QStringLiteral("1"));
    // The panels show bare numbers; a screen reader says what they are.
    Panel1->setAccessibleName(QStringLiteral("Столбец"));
    Panel2->setAccessibleName(QStringLiteral("Строка"));

    auto makeButton = [this](const char *name,
                             const QRect &place,
                             const QString &caption,
                             const QString &icon,
                             void (TMainForm::*handler)()) {
        auto *button = new QPushButton(QIcon(icon), caption, m_central);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(place);
        m_guard.bind(button, this, [this, handler] { (this->*handler)(); });
        return button;
    };
    BitBtn3 = makeButton("BitBtn3",
                         layout.bitBtn3,
                         QStringLiteral("Транслятор"),
                         QStringLiteral(":/icons/button-assemble.svg"),
                         &TMainForm::BitBtn3Click);
    BitBtn4 = makeButton("BitBtn4",
                         layout.bitBtn4,
                         QStringLiteral("Компоновщик"),
                         QStringLiteral(":/icons/button-link.svg"),
                         &TMainForm::BitBtn4Click);

    Panel3 = makePanel("Panel3", layout.panel3, QString());
    Panel3->setAccessibleName(QStringLiteral("Время"));

    // The two calls form one chain, PageControl1, BitBtn3, BitBtn4, and have to stay in this order
    // because the second continues from BitBtn3.
    setTabOrder(PageControl1, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
}

void TMainForm::createCommands()
{
    // Made in order of dependence: each constructor gets references to groups made earlier, so
    // moving a line up could dereference an empty pointer. For example, m_pageCommands needs
    // m_files and m_caret, m_aids needs m_pageCommands, and m_messages needs m_build. The header
    // declares the members in the same order, so they are destroyed in reverse and a group goes
    // before those it refers to; a new group has to be placed with care in both.
    m_caret = std::make_unique<CaretPanels>(*m_pages, Panel1, Panel2);
    m_files = std::make_unique<FileCommands>(*m_pages, m_guard.prompts());
    m_pageCommands = std::make_unique<PageCommands>(*m_pages, *m_files, *m_caret);
    m_aids = std::make_unique<EditingAids>(*m_pages, *m_pageCommands, m_guard, *m_caret);
    m_print = std::make_unique<PrintCommand>(*m_pages, m_guard.prompts(), RichEdit1);
    m_build = std::make_unique<BuildCommands>(
        *m_pages, *m_files, m_guard, processValues(), this, BitBtn3, BitBtn4);
    m_messages = std::make_unique<MessageCommands>(
        *m_pages, *m_pageCommands, *m_files, m_guard, *m_caret, *m_build, this);
    // MessageCommands is built on BuildCommands, so the way back, from an activated message to the
    // place it names, runs through this callback.
    m_build->setMessageActivated(
        [this](int row) { m_guard.run([this, row] { goToToolMessage(row); }); });
    m_help = std::make_unique<HelpCommands>(m_guard.prompts(), *this);
    m_toolSetup = std::make_unique<ToolSetup>(m_guard, processValues());
    m_handedFiles = std::make_unique<HandedFiles>(*m_pages, *m_pageCommands, *m_files, m_guard);
    m_help->setSampleOpener(
        [this](const QString &text) { m_guard.run([this, &text] { openSample(text); }); });
    m_encoding = std::make_unique<EncodingCommands>(*m_pages, *m_files, m_guard, PageControl1);
    m_search = std::make_unique<SearchCommands>(*m_pages);
    m_signs = std::make_unique<MessageSigns>(*m_pages, *m_build);
}

// Passes the pointers on to the command groups that use them, so a single call with nulls
// withdraws the dialogs everywhere they were given.
void TMainForm::setDialogs(TfrmAbout *about, TfrmOptions *options)
{
    m_options = options;
    m_build->setOptions(options);
    m_help->setAboutBox(about);
    m_toolSetup->setOptions(options);
}

const QWidget *TMainForm::memoOf(const QObject *watched) const
{
    for (const QPlainTextEdit *memo : m_pages->Memos()) {
        if (watched == memo || watched == memo->viewport())
            return memo;
    }
    return nullptr;
}

// A result of true stops the event here, false lets it go on to its target. The central widget's
// resize is only observed, so it still reaches the widget.
bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_central && event->type() == QEvent::Resize) {
        FormResize();
        return false;
    }
    // The central widget's events come in before the page model exists.
    const QWidget *memo = m_pages ? memoOf(watched) : nullptr;
    if (memo) {
        // Stays false when memoEvent fails before returning, so the memo then handles the event in
        // its usual way.
        bool consumed = false;
        m_guard.run([&] { consumed = memoEvent(event); });
        return consumed;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::memoEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A shortcut of the main menu runs its command before the key reaches the memo: the
        // memo would otherwise take Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+A as keys of its own.
        // Left unaccepted, the event goes on to the window's shortcuts.
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        // Holds only the actions added to the window itself; one that is found only in a menu
        // would not be matched here.
        const QList<QAction *> windowActions = actions();
        for (const QAction *action : windowActions) {
            // A disabled action does not fire on its shortcut, so its keys are left to the memo.
            if (!action->isEnabled())
                continue;
            const QList<QKeySequence> keys = action->shortcuts();
            // An action may have several shortcuts, and any of them counts. The pressed key is a
            // single chord, so a shortcut made of two chords is never an exact match.
            for (const QKeySequence &key : keys) {
                if (key.matches(pressed) == QKeySequence::ExactMatch)
                    return true;
            }
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        const Qt::KeyboardModifiers shift = keyEvent->modifiers();
        // The key's own commands, then the character it types; a failing command is shown and
        // the character step still runs, so the flag that Ctrl+Enter sets is always cleared.
        m_guard.run([&] { Memo1KeyDown(key, shift); });
        // Keys that type nothing, such as the arrows, go straight on to the memo. Enter continues
        // even with empty text and is taken as "\r", so that Memo1KeyPress still runs for it and
        // can clear the flag set by Ctrl+Enter.
        if (keyEvent->text().isEmpty() && !isEnterKey(key))
            return false;
        const QChar typed = keyEvent->text().isEmpty() ? QChar(u'\r') : keyEvent->text().at(0);
        QChar character = typed;
        Memo1KeyPress(character);
        // A changed character means the key was refused: when "\r" comes back as Escape (27), the
        // two differ and the memo never sees the key. The replacement itself is not typed; an
        // unchanged character goes on to the memo.
        if (character != typed)
            return true;
        // Shift+Enter breaks the line as Enter does; the memo would put in a line separator of
        // its own that a source file cannot hold.
        if (isEnterKey(key) && (shift & Qt::ShiftModifier))
            keyEvent->setModifiers(shift & ~Qt::ShiftModifier);
        return false;
    }
    case QEvent::KeyRelease: {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        Memo1KeyUp(keyEvent->key(), keyEvent->modifiers());
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The queued call runs after eventFilter has returned and its guard has ended, which is
        // why it takes a guard of its own.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Run once the memo has handled the release, which may still move the caret.
            QMetaObject::invokeMethod(
                this, [this] { m_guard.run([this] { Memo1Click(); }); }, Qt::QueuedConnection);
        }
        return false;
    default:
        return false;
    }
}

// Every handler routes to the page model's commands; the names follow the controls and events.

void TMainForm::mNewClick()
{
    m_pageCommands->newText();
}

// The pop-up menu's way to the same command as mNewClick. The other pm handlers that have a main
// menu twin also share its call, so a change in the command reaches both menus.
void TMainForm::pmClearClick()
{
    m_pageCommands->newText();
}

void TMainForm::mNewPageClick()
{
    m_pageCommands->newPage();
}

void TMainForm::mPageCloseClick()
{
    m_pageCommands->closePage();
}

void TMainForm::pmCloseClick()
{
    m_pageCommands->closePage();
}

// Connected to PageSlots::changedByUser in createControls, which already runs it under m_guard.
void TMainForm::PageControl1Change()
{
    m_pageCommands->pageChanged();
}

void TMainForm::mOpenClick()
{
    m_files->open();
}

void TMainForm::mSaveClick()
{
    m_files->save();
}

void TMainForm::mSaveAsClick()
{
    m_files->saveAs();
}

void TMainForm::ShowCaretPos()
{
    m_aids->showCaretPos();
}

void TMainForm::mCopyClick()
{
    m_aids->copy();
}

void TMainForm::pmCopyClick()
{
    m_aids->copy();
}

void TMainForm::mCutClick()
{
    m_aids->cut();
}

void TMainForm::pmCutClick()
{
    m_aids->cut();
}

void TMainForm::mPasteClick()
{
    m_aids->paste();
}

void TMainForm::pmPasteClick()
{
    m_aids->paste();
}

void TMainForm::mSelAllClick()
{
    m_aids->selectAll();
}

void TMainForm::pmSelAllClick()
{
    m_aids->selectAll();
}

void TMainForm::pmUndoClick()
{
    m_aids->undo();
}

void TMainForm::mFontClick()
{
    m_aids->chooseFont();
}

void TMainForm::pmOpenFileClick()
{
    m_aids->openFileUnderCaret();
}

void TMainForm::mUndoClick()
{
    m_aids->undo();
}

void TMainForm::mRedoClick()
{
    m_aids->redo();
}

void TMainForm::mFindClick()
{
    m_search->find();
}

void TMainForm::mFindNextClick()
{
    m_search->findNext();
}

void TMainForm::mFindPreviousClick()
{
    m_search->findPrevious();
}

void TMainForm::mReplaceClick()
{
    m_search->replace();
}

void TMainForm::mGoToLineClick()
{
    m_search->goToLine();
}

// Runs before Memo1KeyPress for the same stroke, so what it sets can decide the fate of the
// character.
void TMainForm::Memo1KeyDown(int key, Qt::KeyboardModifiers shift)
{
    m_aids->keyDown(key, shift);
}

void TMainForm::Memo1KeyPress(QChar &key)
{
    m_aids->keyPress(key);
}

// The key and modifiers are left unnamed because the editing aids do the same work for any
// released key.
void TMainForm::Memo1KeyUp(int, Qt::KeyboardModifiers)
{
    m_aids->keyUp();
}

void TMainForm::Memo1Click()
{
    m_aids->click();
}

void TMainForm::mPrintClick()
{
    m_print->print();
}

// The "Транслятор" button; BitBtn4 is "Компоновщик". createControls binds both through m_guard, so
// neither handler needs a guard here.
void TMainForm::BitBtn3Click()
{
    m_build->assemble();
}

void TMainForm::BitBtn4Click()
{
    m_build->link();
}

// Called from the callback set in createCommands, with the row passed on unchanged.
void TMainForm::goToToolMessage(int row)
{
    m_messages->goToMessage(row);
}

void TMainForm::nextMessageClick()
{
    m_messages->nextMessage();
}

void TMainForm::previousMessageClick()
{
    m_messages->previousMessage();
}

// Does nothing while m_options is null, which is the case before setDialogs has run and after the
// dialogs are withdrawn.
void TMainForm::mMainClick()
{
    // What the dialog returns is of no interest.
    if (m_options)
        m_guard.prompts().execDialog(*m_options);
}

void TMainForm::secondCopyRequest(const QStringList &request)
{
    // Clears the minimized bit alone, so a window that was maximized comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // A tool that runs keeps the window from every command; the file waits for the next request.
    if (request.size() == 2 && request.first() == QLatin1String("open"))
        m_guard.run([this, &request] { m_handedFiles->open(request.at(1)); });
    // Outside the guarded step, so the focus goes to the page that is current by now, whether or
    // not a file was opened.
    m_pages->currentMemo()->setFocus();
    m_caret->show();
}

void TMainForm::openSample(const QString &text)
{
    // On the current page when it is blank, else on the next free one; bound to no file, so that
    // the student saves it where the course's programs go.
    const int current = m_pages->current();
    // All three conditions have to hold: an empty page that is bound to a file, or one marked as
    // modified, is not taken over.
    const bool blank = m_pages->FileNames()[current].isEmpty() && !m_pages->isModified(current)
                       && m_pages->Memos()[current]->document()->isEmpty();
    if (!blank) {
        // Checked before newPage, so with all slots in use the sample is refused with a message
        // and no page is touched.
        if (m_pages->PageCount() >= SlotCount) {
            m_guard.prompts().message(QStringLiteral("Не хватает страницы для открытия файла"),
                                      m_guard.title(),
                                      PromptIcon::Error,
                                      PromptButtons::Ok);
            return;
        }
        m_pageCommands->newPage();
    }
    // The current page is asked for again, since newPage may have moved it; the index read at the
    // top could still name the page that was not blank, and loading there would replace its text.
    m_pages->load(m_pages->current(), text);
    // Written for the DOS console, whose code page a save keeps.
    m_pages->setFormat(m_pages->current(), SourceFormat{SourceEncoding::Cp866, false});
    raise();
    activateWindow();
    m_pages->currentMemo()->setFocus();
    m_caret->show();
}

void TMainForm::offerCourseTools()
{
    m_guard.run([this] { m_toolSetup->offerCourseTools(QDir::homePath()); });
}

void TMainForm::mHomePageClick()
{
    m_help->homePage();
}

void TMainForm::mSupportClick()
{
    m_help->support();
}

void TMainForm::mHelpContentClick()
{
    m_help->helpContents();
}

// The box is the one setDialogs handed to m_help; none is created here.
void TMainForm::mAboutClick()
{
    m_help->about();
}
