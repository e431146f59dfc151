// SPDX-License-Identifier: MIT
#include "mainform.h"

#include "gui/commands/buildcommands.h"
#include "gui/commands/recentfilesmenu.h"
#include "gui/pages/pageslots.h"
#include "gui/platform/deferredicon.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

struct MenuItem
{
    QAction *TMainForm::*action; ///< null for a separator
    const char *name;
    const char *caption;
    const char *shortcut;
    const char *picture; ///< file of its picture under :/icons, or null
    void (TMainForm::*handler)();
};

struct MenuDef
{
    const char *name;
    const char *caption;
    std::initializer_list<MenuItem> items;
};

const MenuItem Separator{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

void TMainForm::createMenus()
{
    const MenuDef mainMenu[] = {
        {"mFile",
         "&Файл",
         {
             {&TMainForm::mNew, "mNew", "&Новый", "Ctrl+N", "menu00-new", &TMainForm::mNewClick},
             {&TMainForm::mNewPage,
              "mNewPage",
              "Новая страни&ца",
              "Ctrl+Alt+N",
              "menu13-newpage",
              &TMainForm::mNewPageClick},
             {&TMainForm::mPageClose,
              "mPageClose",
              "&Закрыть страницу",
              "Ctrl+Alt+C",
              "menu14-closepage",
              &TMainForm::mPageCloseClick},
             {&TMainForm::mOpen,
              "mOpen",
              "&Открыть",
              "Ctrl+O",
              "menu01-open",
              &TMainForm::mOpenClick},
             {&TMainForm::mSave,
              "mSave",
              "&Сохранить",
              "Ctrl+S",
              "menu02-save",
              &TMainForm::mSaveClick},
             {&TMainForm::mSaveAs,
              "mSaveAs",
              "Сохранить &как...",
              "Ctrl+Alt+S",
              "menu03-saveas",
              &TMainForm::mSaveAsClick},
             Separator,
             {&TMainForm::mPrint,
              "mPrint",
              "&Печать",
              "Ctrl+P",
              "menu12-print",
              &TMainForm::mPrintClick},
             Separator,
             {&TMainForm::mExit, "mExit", "&Выход", nullptr, "menu04-exit", &TMainForm::mExitClick},
         }},
        {"mOptions",
         "&Настройки",
         {
             {&TMainForm::mMain,
              "mMain",
              "&Главные",
              "Ctrl+T",
              "menu05-options",
              &TMainForm::mMainClick},
         }},
        {"mEdit",
         "&Редактирование",
         {
             {&TMainForm::mCopy,
              "mCopy",
              "&Копировать",
              "Ctrl+C",
              "menu08-copy",
              &TMainForm::mCopyClick},
             {&TMainForm::mCut, "mCut", "&Вырезать", "Ctrl+X", "menu09-cut", &TMainForm::mCutClick},
             {&TMainForm::mPaste,
              "mPaste",
              "Вс&тавить",
              "Ctrl+V",
              "menu10-paste",
              &TMainForm::mPasteClick},
             {&TMainForm::mSelAll,
              "mSelAll",
              "В&ыделить все",
              "Ctrl+A",
              nullptr,
              &TMainForm::mSelAllClick},
             Separator,
             {&TMainForm::mFont,
              "mFont",
              "&Шрифт",
              "Ctrl+F",
              "menu07-font",
              &TMainForm::mFontClick},
             Separator,
             {&TMainForm::mUndo, "mUndo", "&Отменить", "Ctrl+Z", nullptr, &TMainForm::mUndoClick},
             {&TMainForm::mRedo,
              "mRedo",
              "&Повторить",
              "Ctrl+Y; Ctrl+Shift+Z",
              nullptr,
              &TMainForm::mRedoClick},
             Separator,
             {&TMainForm::mFind,
              "mFind",
              "&Найти...",
              "Ctrl+Alt+F",
              nullptr,
              &TMainForm::mFindClick},
             {&TMainForm::mFindNext,
              "mFindNext",
              "Найти &далее",
              "F3",
              nullptr,
              &TMainForm::mFindNextClick},
             {&TMainForm::mFindPrevious,
              "mFindPrevious",
              "Найти &ранее",
              "Ctrl+F3",
              nullptr,
              &TMainForm::mFindPreviousClick},
             {&TMainForm::mReplace,
              "mReplace",
              "&Заменить...",
              "Ctrl+H",
              nullptr,
              &TMainForm::mReplaceClick},
             {&TMainForm::mGoToLine,
              "mGoToLine",
              "Перейти к &строке...",
              "Ctrl+G",
              nullptr,
              &TMainForm::mGoToLineClick},
         }},
        {"mHelp",
         "&Помощь",
         {
             {&TMainForm::mHomePage,
              "mHomePage",
              "Домашняя страница &Dorvant",
              nullptr,
              "menu16-homepage",
              &TMainForm::mHomePageClick},
             {&TMainForm::mSupport,
              "mSupport",
              "&Техническая поддержка",
              nullptr,
              "menu17-support",
              &TMainForm::mSupportClick},
             Separator,
             {&TMainForm::mHelpContent,
              "mHelpContent",
              "&Справка",
              "F1",
              "menu18-help",
              &TMainForm::mHelpContentClick},
             {&TMainForm::mAbout,
              "mAbout",
              "О програ&мме",
              "Ctrl+F1",
              "menu15-about",
              &TMainForm::mAboutClick},
         }},
    };

    const MenuDef popups[] = {
        {"PopupMenu1",
         nullptr,
         {
             {&TMainForm::pmUndo, "pmUndo", "&Отменить", nullptr, nullptr, &TMainForm::pmUndoClick},
             Separator,
             {&TMainForm::pmCut, "pmCut", "&Вырезать", nullptr, nullptr, &TMainForm::pmCutClick},
             {&TMainForm::pmCopy,
              "pmCopy",
              "&Копировать",
              nullptr,
              nullptr,
              &TMainForm::pmCopyClick},
             {&TMainForm::pmPaste,
              "pmPaste",
              "Вст&авить",
              nullptr,
              nullptr,
              &TMainForm::pmPasteClick},
             Separator,
             {&TMainForm::pmSelAll,
              "pmSelAll",
              "Выделить в&се",
              nullptr,
              nullptr,
              &TMainForm::pmSelAllClick},
             Separator,
             {&TMainForm::pmOpenFile,
              "pmOpenFile",
              "Открыть &файл под курсором",
              nullptr,
              nullptr,
              &TMainForm::pmOpenFileClick},
         }},
        {"PopupMenu2",
         nullptr,
         {
             {&TMainForm::pmClear,
              "pmClear",
              "&Очистить страницу",
              nullptr,
              nullptr,
              &TMainForm::pmClearClick},
             {&TMainForm::pmClose,
              "pmClose",
              "&Закрыть страницу",
              nullptr,
              nullptr,
              &TMainForm::pmCloseClick},
         }},
    };

    // A separator has no name of its own: it gets its kind's letter and a number (N1, N3, ...),
    // as every control without one does, so that it can be found like the items; the numbers
    // follow no order of their own, those of the undo and the search commands' separators (N13,
    // N14) come last.
    const char *separatorNames[] = {"N3", "N1", "N2", "N13", "N14", "N4", "N5", "N10", "N12"};
    int separator = 0;

    auto fill = [&](QMenu *menu, const MenuDef &def) {
        menu->setObjectName(QLatin1String(def.name));
        for (const MenuItem &item : def.items) {
            if (!item.action) {
                menu->addSeparator()->setObjectName(QLatin1String(separatorNames[separator++]));
                continue;
            }
            auto *action = new QAction(QString::fromUtf8(item.caption), this);
            action->setObjectName(QLatin1String(item.name));
            // "Ctrl+Y; Ctrl+Shift+Z": the first key is the one the menu shows.
            if (item.shortcut)
                action->setShortcuts(QKeySequence::listFromString(QLatin1String(item.shortcut)));
            // The pictures are read when a menu first shows them, not at start.
            if (item.picture)
                action->setIcon(deferredIcon(
                    QStringLiteral(":/icons/%1.svg").arg(QLatin1String(item.picture))));
            action->setIconVisibleInMenu(true);
            m_guard.bind(action, this, [this, handler = item.handler] { (this->*handler)(); });
            menu->addAction(action);
            this->*item.action = action;
        }
    };

    for (const MenuDef &def : mainMenu) {
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(def.caption));
        fill(menu, def);
        // Shortcuts work wherever the focus is in the window, also with the menu closed.
        addActions(menu->actions());
    }
    m_recent = std::make_unique<RecentFilesMenu>(
        *m_files, m_guard, findChild<QMenu *>(QStringLiteral("mFile")));
    PopupMenu1 = new QMenu(this);
    fill(PopupMenu1, popups[0]);
    PopupMenu2 = new QMenu(this);
    fill(PopupMenu2, popups[1]);

    for (QPlainTextEdit *memo : m_pages->Memos()) {
        connect(memo, &QWidget::customContextMenuRequested, this, [this, memo](const QPoint &pos) {
            PopupMenu1->popup(memo->mapToGlobal(pos));
        });
    }
    connect(PageControl1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        PopupMenu2->popup(PageControl1->mapToGlobal(pos));
    });
}

void TMainForm::createMessageKeys()
{
    // F7 for the previous message: Shift+F8, with any other modifier, is the key of page 8. The
    // keys work in the tool output window too, which lists the messages; a modal dialog still
    // keeps them from the windows behind it.
    const struct
    {
        QAction *TMainForm::*action;
        const char *name;
        Qt::Key key;
        void (TMainForm::*handler)();
    } keys[] = {
        {&TMainForm::nextMessageAction,
         "nextMessageAction",
         Qt::Key_F8,
         &TMainForm::nextMessageClick},
        {&TMainForm::previousMessageAction,
         "previousMessageAction",
         Qt::Key_F7,
         &TMainForm::previousMessageClick},
    };
    for (const auto &key : keys) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(key.name));
        action->setShortcut(QKeySequence(key.key));
        action->setShortcutContext(Qt::ApplicationShortcut);
        m_guard.bind(action, this, [this, handler = key.handler] { (this->*handler)(); });
        addAction(action);
        this->*key.action = action;
    }
}

void TMainForm::createBuildMenu()
{
    // Before "Помощь", which stays the last menu. The keys are free ones: Shift with F1 to F12,
    // whatever else is held, switches pages, and F7 and F8 step through the messages.
    QMenu *help = findChild<QMenu *>(QStringLiteral("mHelp"));
    auto *menu = new QMenu(QStringLiteral("&Сборка"), this);
    menu->setObjectName(QStringLiteral("buildMenu"));
    menuBar()->insertMenu(help ? help->menuAction() : nullptr, menu);
    const struct
    {
        const char *name;
        const char *caption;
        const char *shortcut;
        QPushButton *button;
        void (BuildCommands::*command)();
    } items[] = {
        {"assembleAction", "&Транслятор", "Alt+F9", BitBtn3, &BuildCommands::assemble},
        {"linkAction", "&Компоновщик", "Ctrl+F9", BitBtn4, &BuildCommands::link},
        {"buildAndRunAction", "&Выполнить", "F9", nullptr, &BuildCommands::buildAndRun},
    };
    for (const auto &item : items) {
        auto *action = new QAction(QString::fromUtf8(item.caption), this);
        action->setObjectName(QLatin1String(item.name));
        action->setShortcut(QKeySequence(QLatin1String(item.shortcut)));
        m_guard.bind(action, this, [this, command = item.command] { (m_build.get()->*command)(); });
        menu->addAction(action);
        addAction(action);
        // The button says which key does what it does.
        if (item.button)
            item.button->setToolTip(QStringLiteral("%1 (%2)").arg(
                item.button->text(), action->shortcut().toString(QKeySequence::NativeText)));
    }
    menu->addSeparator();
    nextMessageAction->setText(QStringLiteral("&Следующее сообщение"));
    previousMessageAction->setText(QStringLiteral("&Предыдущее сообщение"));
    menu->addAction(nextMessageAction);
    menu->addAction(previousMessageAction);
}
