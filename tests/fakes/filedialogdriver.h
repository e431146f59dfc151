// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QFileDialog;

/// Drives the next of Qt's own file dialogs as a user would: once it is shown, picks a filter,
/// waits until the folder's listing shows the names asked for, notes what it lists, types a name
/// into the name field and presses Enter, or clicks a name in the listing with the mouse and
/// then the dialog's accept button. A question box on the way is noted and answered. A dialog
/// still open after that is noted and then closed, so that no test is left waiting on it.
/// Qt's own dialogs are used (Qt::AA_DontUseNativeDialogs) from `start` on.
class FileDialogDriver : public QObject
{
public:
    QString filter;      ///< the filter to pick, as the dialog shows it; empty keeps the first
    QStringList waitFor; ///< names to wait for in the listing (five seconds at most) before typing
    QString typed;       ///< the text typed into the name field
    QString clicked;     ///< with it, nothing is typed: this name is clicked in the listing
    QMessageBox::StandardButton answer = QMessageBox::No; ///< how question boxes are answered

    bool found = false;      ///< a file dialog was shown
    QStringList filters;     ///< its filters
    QStringList listed;      ///< the names it listed just before the name was typed
    QString fieldAfterClick; ///< the name field's text once `clicked` was clicked
    QStringList questions;   ///< the texts of the question boxes it asked
    bool stayedOpen = false; ///< it was still open after the name was typed
    QString filterAfter;     ///< the filter selected after the name was typed

    /// Starts watching for the dialog; call it before the code that shows it.
    void start();

private:
    enum class Stage { Find, Listing, Done };
    void tick();
    /// Answers a question box; runs from its own timer, since Qt does not run a timer's handler
    /// again while it is still running (the box opens inside the typing tick).
    void answerQuestion();
    QStringList listing() const;
    /// Clicks `clicked` in the listing and then the accept button; false while the listing does
    /// not show it yet.
    bool clickName();

    QTimer m_timer;
    QTimer m_questionTimer;
    QElapsedTimer m_clock;
    Stage m_stage = Stage::Find;
    QPointer<QFileDialog> m_dialog;
};
