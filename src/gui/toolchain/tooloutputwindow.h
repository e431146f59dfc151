// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class QWindow;
class RunMessages;
class ToolRun;
struct RunOutcome;

/// The tool output window: the command line at its top, the tool's output as it arrives, then
/// how it ended. It opens on every tool run without taking the keyboard from the page, stays open
/// until the user closes it and is reused by the next run. Its "Остановить" button ends a tool
/// that does not end; closing the window while a tool runs stops it the same way.
///
/// Only a bounded tail of the output is kept, by lines and by characters, and only what is kept
/// reaches the view, a few times a second at most: a tool that floods its output costs little
/// more than reading it.
///
/// Given the run's messages, the window lists them above the output as they arrive (a run
/// without any shows no list), with the current one's whole text and explanation below the list
/// (the first one's until the user picks another); a double-click or Enter on a message asks for
/// it to be shown in its page. Under the list a line says how many messages were counted but not
/// listed, and another why the last message asked for could not be shown. At the end of a run the
/// outcome follows the output's last line and stands in the window's title.
class ToolOutputWindow : public QWidget
{
    Q_OBJECT

public:
    /// At most this many lines are shown: the command line, the newest output lines, the status.
    static constexpr int MaxLines = 10000;
    /// At most this many characters of output are kept; older lines scroll away.
    static constexpr qsizetype MaxChars = 1024 * 1024;

    /// `messages`, when given, is the model of the run's messages, which the window lists.
    explicit ToolOutputWindow(QWidget *parent = nullptr, RunMessages *messages = nullptr);

    /// The least frame size the window is shrunk to in order to stay clear of its owner: room
    /// for a few messages with the explanation below them, a few lines of output and the button.
    static constexpr QSize LeastFrame{360, 300};

    /// On every run: puts the window beside `owner` (the main window, where it is now) where the
    /// screen has room, shrunk to the room at a side rather than over the owner, and never over
    /// `keepClear` (in screen coordinates). The place is checked again once the window manager
    /// has shown the window, and set again where the manager put it elsewhere; a place or size
    /// the user gives the window after that is left alone until the next run, and the size the
    /// user gave it is the size it is placed at from then on.
    void placeBeside(const QWidget *owner, const QRect &keepClear);
    /// The frame rectangle that rule gives a window of frame size `frame` that needs at least
    /// `least`, beside the frame `owner` on `screen` (all in screen coordinates): the side where
    /// the window keeps most of its size (the first of right, below, left and above when two
    /// keep the same), or else, where no side has the least room, where it covers least of the
    /// owner, and never over `keepClear`.
    static QRect placement(const QRect &owner,
                           const QRect &keepClear,
                           const QSize &frame,
                           const QSize &least,
                           const QRect &screen);
    /// From placeBeside until its place has been checked after the window manager showed it.
    bool placementPending() const { return m_placing; }

    void beginRun(const QString &commandLine);
    void appendLines(const QStringList &lines);
    void endRun(const QString &status);
    /// After endRun: the run's outcome as the output's last line and in the title.
    void showOutcome(const RunOutcome &outcome);

    /// The whole text shown.
    QString text() const;
    QPushButton *stopButton() const { return m_stop; }
    QPlainTextEdit *view() const { return m_view; }
    /// The message list; null without messages.
    QTreeView *messageList() const { return m_list; }
    /// The current message's text and explanation; null without messages.
    QLabel *explanation() const { return m_explanation; }
    /// The line that counts the messages not listed; null without messages.
    QLabel *notListedLine() const { return m_notListed; }
    /// The line that says why a message could not be shown in its page; null without messages.
    QLabel *jumpFailureLine() const { return m_jumpFailure; }

    /// Says under the list, in one line, why the message asked for leads nowhere (`detail`, when
    /// given, in the line's tool tip); an empty text takes the line away, as the next run does.
    void showJumpFailure(const QString &reason, const QString &detail = QString());

    /// The list's current message, or -1 when none is.
    int currentMessage() const;
    /// Makes a message the list's current one and scrolls it into view.
    void setCurrentMessage(int row);

signals:
    void stopRequested();
    /// The user double-clicked a message or pressed Enter on it.
    void messageActivated(int row);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createMessageList(RunMessages *messages);
    /// Widens the list's first columns to what they hold, unless the user has resized them.
    void fitColumns();
    void showExplanation(int row);
    void showNotListed();

    /// The frame placeBeside aims at, from what is known of the frames now.
    QRect placementTarget() const;
    void applyPlacement(const QRect &frame);
    /// Once the window manager has had its say: sets the place again where it is not the aim.
    void confirmPlacement();
    /// The frame margins the window manager gives its windows: the owner's, or this window's
    /// own where Qt could not know the owner's, or else a generous guess; `known` tells whether
    /// they are real ones.
    QMargins decoration(bool *known = nullptr) const;

    /// Brings the view up to the kept tail and shows its newest line from its start.
    void showKept();
    void showEnd();

    QPlainTextEdit *m_view = nullptr;
    QPushButton *m_stop = nullptr;
    RunMessages *m_messages = nullptr;
    QWidget *m_listPart = nullptr; ///< the list with the explanation below it
    QTreeView *m_list = nullptr;
    QLabel *m_explanation = nullptr;
    QLabel *m_notListed = nullptr;
    QLabel *m_jumpFailure = nullptr;
    bool m_columnsResizedByUser = false;
    bool m_fittingColumns = false;
    QTimer m_refresh;
    bool m_followEnd = true;
    QString m_commandLine;

    // Placement: the owner, its place and the buttons at the run (read again at each check, the
    // window manager may still be placing the owner), the client size the window is placed at
    // (its first size, or the user's), the client rectangle last set, and the check that follows
    // the window manager's showing of it.
    QPointer<const QWidget> m_owner;
    QRect m_ownerClient;
    std::optional<QMargins> m_ownerMargins;
    QRect m_screen;
    QRect m_keepClear;
    QSize m_wish;
    QRect m_placedClient;
    QTimer m_settle;
    int m_placeTries = 0;
    bool m_placing = false;
    QPointer<QWindow> m_watchedHandle;

    // The run's output lines, numbered from 0 as they arrive: those kept are the last ones,
    // those in the view a run of them ending at m_shownEnd.
    std::deque<QString> m_kept;
    qsizetype m_keptChars = 0;
    qint64 m_arrived = 0;
    qint64 m_shownEnd = 0;
    qint64 m_shown = 0;
};

/// Shows every run of `run` in `window`, and lets its stop button end the tool.
void connectToolOutput(ToolRun &run, ToolOutputWindow &window);
