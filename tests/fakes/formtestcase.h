// SPDX-License-Identifier: MIT
#pragma once

#include "fakes/processwarnings.h"
#include "fakes/scriptedprompts.h"
#include "fakes/testenv.h"

#include <QObject>
#include <QStringList>

#include <memory>

class MemoEdit;
class PageSlots;
class TMainForm;
class TfrmOptions;
struct ZelmarWindows;

/// The base of the tests of the program's windows. The process is prepared as the program's
/// start prepares it (keepRunningAtFileSizeLimit). Before each test function: a clean test
/// folder as the working directory, none of the fake tool's settings in the environment,
/// scripted prompts, and the program's three windows as the start makes them. After it: the
/// windows go, every answer the test queued must have been asked for (~ScriptedPrompts checks
/// that), and no child process may have been left running ("QProcess: Destroyed while process
/// ... is still running"), nor any other child process started during the test.
class FormTestCase : public QObject
{
    Q_OBJECT

public:
    /// Without windows, only the folder, the prompts and the check of child processes.
    explicit FormTestCase(bool windows = true);
    ~FormTestCase() override;

protected:
    TMainForm &form() const;
    TfrmOptions &options() const;
    PageSlots &pages() const;
    /// The main window shown and active, as the user has it.
    TMainForm &shownForm();
    /// The current memo holding `text`, the caret at `position` (a selection from `anchor`),
    /// the keyboard in it.
    MemoEdit *place(const QString &text, int position, int anchor = -1);
    /// A key as the window system delivers it: to the window, whose focus widget and shortcuts
    /// take it.
    void windowKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    ScriptedPrompts &prompts() const { return *m_prompts; }
    TestFolder &folder() const { return *m_folder; }
    /// The windows made again with this argument list (the program's own name first), in the
    /// same folder and with the same prompts.
    void restart(const QStringList &arguments);

protected slots:
    void init();
    void cleanup();

private:
    bool m_withWindows;
    std::unique_ptr<ProcessWarnings> m_warnings;
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<ZelmarWindows> m_windows;
    QList<qint64> m_childrenBefore; ///< running before the test, such as a test's X server
};

/// The captions of the shown pages, left to right.
QStringList visibleTabs(const PageSlots &pages);
