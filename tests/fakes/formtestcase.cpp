// SPDX-License-Identifier: MIT
#include "formtestcase.h"

#include "fakes/systemfixtures.h"

#include "core/platform/processsignals.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/pages/memoedit.h"
#include "gui/pages/pageslots.h"

#include <QTest>
#include <QTextCursor>

// Sets up and tears down the world around each window test. init() builds the warning collector,
// folder, prompts and, if asked for, the windows; cleanup() takes them down with the windows
// first, then checks for process warnings and leftover children. The accessors dereference the
// windows, so they are valid only while a set of windows exists.
FormTestCase::FormTestCase(bool windows)
    : m_withWindows(windows)
{
    // The process as the program's start prepares it, so that a write past a file-size limit
    // meets what it meets in the program.
    keepRunningAtFileSizeLimit();
}

// Defined here because the header only forward-declares ZelmarWindows, and unique_ptr needs the
// full type to delete it.
FormTestCase::~FormTestCase() = default;

TMainForm &FormTestCase::form() const
{
    return *m_windows->main;
}

TfrmOptions &FormTestCase::options() const
{
    return *m_windows->options;
}

PageSlots &FormTestCase::pages() const
{
    return m_windows->main->pages();
}

void FormTestCase::restart(const QStringList &arguments)
{
    // Without this the new windows would be built while the old ones still live, since the
    // assignment destroys the old ones last.
    m_windows.reset();
    m_windows = std::make_unique<ZelmarWindows>(*m_prompts, arguments);
}

void FormTestCase::init()
{
    m_warnings = std::make_unique<ProcessWarnings>();
    m_childrenBefore = runningChildren();
    clearFakeToolSettings();
    m_folder = std::make_unique<TestFolder>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    if (m_withWindows)
        restart({QStringLiteral("zelmar")});
}

void FormTestCase::cleanup()
{
    m_windows.reset();
    m_prompts.reset();
    m_folder.reset();
    // Taken after the windows are gone, so that warnings raised while they are destroyed count
    // too.
    const QStringList warnings = m_warnings->take();
    m_warnings.reset();
    QCOMPARE(warnings, QStringList());
    QList<qint64> left;
    for (const qint64 pid : runningChildren()) {
        if (!m_childrenBefore.contains(pid))
            left << pid;
    }
    // Ended so that the next test starts clean, then reported.
    for (const qint64 pid : left)
        sendEndRequest(pid, EndRequest::Kill);
    QVERIFY2(left.isEmpty(), "a process the test started is still running");
}

TMainForm &FormTestCase::shownForm()
{
    form().show();
    // qFail records the failure but does not leave the function, so the form is returned either
    // way.
    if (!QTest::qWaitForWindowActive(&form()))
        QTest::qFail("the main window did not become active", __FILE__, __LINE__);
    return form();
}

MemoEdit *FormTestCase::place(const QString &text, int position, int anchor)
{
    auto *edit = qobject_cast<MemoEdit *>(pages().currentMemo());
    pages().load(pages().current(), text);
    QTextCursor cursor(edit->document());
    // The first move sets both ends, the second only the caret: position 4 with anchor 1 in
    // "abcdef" selects "bcd"; a negative anchor selects nothing.
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->setFocus();
    return edit;
}

void FormTestCase::windowKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // windowHandle() is null until the form has a native window, so show the form first.
    QTest::keyClick(form().windowHandle(), key, modifiers);
}

QStringList visibleTabs(const PageSlots &pages)
{
    QStringList out;
    for (int i = 0; i < SlotCount; ++i) {
        if (pages.isShown(i))
            out << pages.caption(i);
    }
    return out;
}
