// SPDX-License-Identifier: MIT
#include "scriptedprompts.h"

#include <QDialog>
#include <QTest>

// Plays the user for the program's prompts, with answers a test queues beforehand. The answer
// functions append to m_answers; each overridden prompt first records its question in m_asked and
// then calls take(), which hands over the front answer if its kind fits. Answers must therefore be
// queued in the order the questions will come. A question that does not fit fails the test and
// gets the cancelling result. The destructor reports answers left over, but not outside a test
// function or after a failure, where they would only hide the first cause.
ScriptedPrompts::~ScriptedPrompts()
{
    if (!m_answers.empty() && QTest::currentTestFunction() && !QTest::currentTestFailed())
        QTest::qFail(
            qPrintable(
                QStringLiteral("answers queued but never asked for: %1").arg(m_answers.size())),
            __FILE__,
            __LINE__);
}

void ScriptedPrompts::answerMessage(PromptAnswer answer)
{
    Answer a;
    a.kind = Kind::Message;
    a.message = answer;
    m_answers.push_back(a);
}

void ScriptedPrompts::answerOpen(const QString &fileName)
{
    Answer a;
    a.kind = Kind::Open;
    a.fileName = fileName;
    m_answers.push_back(a);
}

void ScriptedPrompts::answerSave(const QString &fileName)
{
    Answer a;
    a.kind = Kind::Save;
    a.fileName = fileName;
    m_answers.push_back(a);
}

void ScriptedPrompts::answerFont(const std::optional<QFont> &font)
{
    Answer a;
    a.kind = Kind::Font;
    a.font = font;
    m_answers.push_back(a);
}

void ScriptedPrompts::answerPrint(std::function<bool(QPrinter &)> answer)
{
    Answer a;
    a.kind = Kind::Print;
    a.print = std::move(answer);
    m_answers.push_back(a);
}

void ScriptedPrompts::answerDialog(std::function<int(QDialog &)> answer)
{
    Answer a;
    a.kind = Kind::Dialog;
    a.dialog = std::move(answer);
    m_answers.push_back(a);
}

QList<ScriptedPrompts::Asked> ScriptedPrompts::messages() const
{
    QList<Asked> out;
    for (const Asked &a : m_asked) {
        if (a.kind == Kind::Message)
            out << a;
    }
    return out;
}

QStringList ScriptedPrompts::messageTexts() const
{
    QStringList out;
    for (const Asked &a : m_asked) {
        if (a.kind == Kind::Message)
            out << a.caption + QLatin1Char('|') + a.text;
    }
    return out;
}

// Drops the waiting answers too, so the destructor has nothing left to report about them.
void ScriptedPrompts::clear()
{
    m_answers.clear();
    m_asked.clear();
}

// On a mismatch the front answer stays queued and *answer is untouched. With Open then Save
// queued, a save dialog asked first fails the test, yet a following open dialog still gets its
// answer.
bool ScriptedPrompts::take(Kind kind, Answer *answer, const QString &what)
{
    if (m_answers.empty() || m_answers.front().kind != kind) {
        QTest::qFail(
            qPrintable(QStringLiteral("unexpected question: ") + what), __FILE__, __LINE__);
        return false;
    }
    *answer = m_answers.front();
    m_answers.pop_front();
    return true;
}

PromptAnswer ScriptedPrompts::message(const QString &text,
                                      const QString &caption,
                                      PromptIcon icon,
                                      PromptButtons buttons)
{
    // Recorded before take(), so that an unexpected message also appears in messages() and
    // messageTexts().
    m_asked << Asked{Kind::Message, text, caption, icon, buttons, {}};
    Answer a;
    if (!take(Kind::Message, &a, caption + QStringLiteral(": ") + text))
        return PromptAnswer::Cancel;
    return a.message;
}

QString ScriptedPrompts::openFileName(const FileDialogRequest &request)
{
    m_asked << Asked{Kind::Open, {}, {}, PromptIcon::Information, PromptButtons::Ok, request};
    Answer a;
    if (!take(Kind::Open, &a, QStringLiteral("open dialog")))
        return {};
    return a.fileName;
}

QString ScriptedPrompts::saveFileName(const FileDialogRequest &request)
{
    m_asked << Asked{Kind::Save, {}, {}, PromptIcon::Information, PromptButtons::Ok, request};
    Answer a;
    if (!take(Kind::Save, &a, QStringLiteral("save dialog")))
        return {};
    return a.fileName;
}

bool ScriptedPrompts::chooseFont(QFont &font)
{
    m_asked << Asked{Kind::Font, font.family(), {}, PromptIcon::Information, PromptButtons::Ok, {}};
    m_asked.last().font = font;
    Answer a;
    // A wrong kind and a queued answer without a font both end here as a cancelled dialog, with
    // the caller's font unchanged.
    if (!take(Kind::Font, &a, QStringLiteral("font dialog")) || !a.font)
        return false;
    font = *a.font;
    return true;
}

bool ScriptedPrompts::choosePrinter(QPrinter &printer)
{
    m_asked << Asked{Kind::Print, {}, {}, PromptIcon::Information, PromptButtons::Ok, {}};
    Answer a;
    // An empty function counts as cancelling; calling it would throw std::bad_function_call.
    if (!take(Kind::Print, &a, QStringLiteral("print dialog")) || !a.print)
        return false;
    return a.print(printer);
}

int ScriptedPrompts::execDialog(QDialog &dialog)
{
    m_asked << Asked{Kind::Dialog,
                     dialog.objectName(),
                     dialog.windowTitle(),
                     PromptIcon::Information,
                     PromptButtons::Ok,
                     {}};
    Answer a;
    if (!take(Kind::Dialog, &a, QStringLiteral("dialog ") + dialog.objectName()) || !a.dialog)
        return QDialog::Rejected;
    // The dialog is not executed here: the queued function works on it directly, and what it
    // returns becomes the dialog's result code.
    return a.dialog(dialog);
}
