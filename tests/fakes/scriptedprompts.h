// SPDX-License-Identifier: MIT
#pragma once

#include "gui/platform/prompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

/// The tests' stand-in for every message box and dialog: answers from a queue that the test
/// fills beforehand and records what was asked. A question the test did not expect, or of
/// another kind than the next queued answer, is answered Cancel and fails the test.
class ScriptedPrompts : public Prompts
{
public:
    enum class Kind { Message, Open, Save, Font, Print, Dialog };

    /// One question as the program asked it.
    struct Asked
    {
        Kind kind;
        QString text;
        QString caption;
        PromptIcon icon = PromptIcon::Information;
        PromptButtons buttons = PromptButtons::Ok;
        FileDialogRequest file;
        QFont font = QFont(); ///< the font a font dialog was opened on
    };

    /// Fails the current test when answers it queued were never asked for.
    ~ScriptedPrompts() override;

    void answerMessage(PromptAnswer answer);
    /// An empty name cancels the dialog.
    void answerOpen(const QString &fileName);
    void answerSave(const QString &fileName);
    /// No font cancels the dialog.
    void answerFont(const std::optional<QFont> &font);
    void answerPrint(std::function<bool(QPrinter &)> answer);
    void answerDialog(std::function<int(QDialog &)> answer);

    const QList<Asked> &asked() const { return m_asked; }
    /// The message boxes only.
    QList<Asked> messages() const;
    /// The message boxes shown, each as "caption|text".
    QStringList messageTexts() const;
    int pending() const { return int(m_answers.size()); }
    void clear();

    PromptAnswer message(const QString &text,
                         const QString &caption,
                         PromptIcon icon,
                         PromptButtons buttons) override;
    QString openFileName(const FileDialogRequest &request) override;
    QString saveFileName(const FileDialogRequest &request) override;
    bool chooseFont(QFont &font) override;
    bool choosePrinter(QPrinter &printer) override;
    int execDialog(QDialog &dialog) override;

private:
    struct Answer
    {
        Kind kind = Kind::Message;
        PromptAnswer message = PromptAnswer::Cancel;
        QString fileName;
        std::optional<QFont> font;
        std::function<bool(QPrinter &)> print;
        std::function<int(QDialog &)> dialog;
    };
    /// Takes the next answer; returns false (after failing the test) when it is of another kind.
    bool take(Kind kind, Answer *answer, const QString &what);

    std::deque<Answer> m_answers;
    QList<Asked> m_asked;
};
