// SPDX-License-Identifier: MIT
#include "tooloutputwindow.h"

#include "core/toolchain/messages/runmessages.h"
#include "core/toolchain/messages/runoutcome.h"
#include "core/toolchain/toolrun.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

/// Output lines shown besides the command line and the status line.
constexpr qsizetype MaxOutputLines = ToolOutputWindow::MaxLines - 2;
/// How often, at most, newly arrived output reaches the view.
constexpr int RefreshMs = 50;
/// How long the window's place must stay unchanged by the window manager before it is checked.
constexpr int SettleMs = 200;
/// How often, at most, the place is set again after the window manager put the window elsewhere.
constexpr int MaxPlaceTries = 5;
/// The frame taken for a window whose frame the window manager has not told yet.
const QMargins UnknownFrame(6, 40, 6, 6);

const QString Title = QStringLiteral("Вывод программы");

/// A label of one line that never widens its window: a text too long for it is cut at the right
/// with "…", and shown whole in its tool tip.
class LineLabel : public QLabel
{
public:
    LineLabel()
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setContentsMargins(2, 0, 2, 0);
        hide();
    }

    void setLine(const QString &text, const QString &detail = QString())
    {
        setText(text);
        setToolTip(detail.isEmpty() ? text : text + u'\n' + detail);
        setVisible(!text.isEmpty());
    }

    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(room,
                         Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

} // namespace

ToolOutputWindow::ToolOutputWindow(QWidget *parent, RunMessages *messages)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ToolOutput"));
    setWindowTitle(Title);
    // The keyboard stays in the page the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(640, 360);
    m_wish = size();
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ToolOutputWindow::confirmPlacement);

    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("ToolOutputText"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->document()->setUndoRedoEnabled(false);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    m_stop = new QPushButton(QStringLiteral("Остановить"), this);
    m_stop->setObjectName(QStringLiteral("ToolOutputStop"));
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &ToolOutputWindow::stopRequested);

    // The view follows the newest line, also when a scroll bar that appears later takes room
    // from it, until the user scrolls away from the end.
    QScrollBar *bar = m_view->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followEnd)
            bar->setValue(maximum);
    });
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar] {
        m_followEnd = bar->sliderPosition() >= bar->maximum();
    });

    m_refresh.setSingleShot(true);
    m_refresh.setInterval(RefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &ToolOutputWindow::showKept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_stop);
    auto *layout = new QVBoxLayout(this);
    if (messages) {
        createMessageList(messages);
        m_listPart = new QWidget;
        auto *listLayout = new QVBoxLayout(m_listPart);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->addWidget(m_list);
        listLayout->addWidget(m_notListed);
        listLayout->addWidget(m_jumpFailure);
        listLayout->addWidget(m_explanation);
        // A run without messages leaves the whole window to the output.
        m_listPart->hide();
        auto *splitter = new QSplitter(Qt::Vertical, this);
        splitter->setChildrenCollapsible(false);
        splitter->addWidget(m_listPart);
        splitter->addWidget(m_view);
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
        layout->addWidget(splitter);
    } else {
        layout->addWidget(m_view);
    }
    layout->addLayout(buttons);
}

void ToolOutputWindow::createMessageList(RunMessages *messages)
{
    m_messages = messages;
    m_list = new QTreeView;
    m_list->setObjectName(QStringLiteral("ToolMessages"));
    m_list->setModel(messages);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionsMovable(false);
    // Columns fit the messages in view and twenty more, not every one of a long list: each row
    // measured costs a layout of its texts.
    m_list->header()->setResizeContentsPrecision(20);
    m_list->installEventFilter(this);
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        emit messageActivated(index.row());
    });
    connect(m_list->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex &current) { showExplanation(current.row()); });
    // The last column takes what is left of the width whenever the window is resized; only
    // the others are the user's to resize.
    connect(m_list->header(), &QHeaderView::sectionResized, this, [this](int section) {
        if (!m_fittingColumns && section != RunMessages::ExplanationColumn)
            m_columnsResizedByUser = true;
    });
    // The columns fit the first messages as soon as they are listed, and all of them at the end.
    connect(
        messages, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first) {
            if (first != 0)
                return;
            m_listPart->show();
            fitColumns();
            showExplanation(currentMessage());
        });
    connect(messages, &QAbstractItemModel::modelReset, this, [this] {
        m_listPart->hide();
        showExplanation(-1);
        showJumpFailure(QString());
    });
    connect(messages, &RunMessages::notListedChanged, this, &ToolOutputWindow::showNotListed);

    auto *notListed = new LineLabel;
    notListed->setObjectName(QStringLiteral("ToolMessagesNotListed"));
    m_notListed = notListed;
    auto *jumpFailure = new LineLabel;
    jumpFailure->setObjectName(QStringLiteral("ToolMessageJumpFailure"));
    m_jumpFailure = jumpFailure;

    m_explanation = new QLabel;
    m_explanation->setObjectName(QStringLiteral("ToolMessageExplanation"));
    m_explanation->setWordWrap(true);
    m_explanation->setTextFormat(Qt::RichText);
    m_explanation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_explanation->setContentsMargins(2, 0, 2, 0);
    // A word longer than the window (a long name, a text cut at its bound) is cut at the
    // window's edge rather than widening the window.
    m_explanation->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_explanation->hide();
}

void ToolOutputWindow::fitColumns()
{
    if (!m_list || m_columnsResizedByUser)
        return;
    m_fittingColumns = true;
    for (int column : {RunMessages::KindColumn, RunMessages::FileColumn, RunMessages::LineColumn})
        m_list->resizeColumnToContents(column);
    // The message's text as far as it goes, but the explanation keeps a part of the width.
    m_list->resizeColumnToContents(RunMessages::TextColumn);
    const int most = std::max(m_list->viewport()->width() / 2, 120);
    if (m_list->columnWidth(RunMessages::TextColumn) > most)
        m_list->setColumnWidth(RunMessages::TextColumn, most);
    m_fittingColumns = false;
}

void ToolOutputWindow::showExplanation(int row)
{
    if (!m_explanation)
        return;
    // Until the user picks a message, the first one: the one to fix first.
    if (row < 0 && m_messages->rowCount() > 0)
        row = 0;
    if (row < 0) {
        m_explanation->clear();
        m_explanation->hide();
        return;
    }
    // The message's whole text, which the list may have to cut, and its explanation.
    QString text = QStringLiteral("<b>%1</b>").arg(m_messages->text(row).toHtmlEscaped());
    const QString explanation = m_messages->explanation(row);
    if (!explanation.isEmpty())
        text += QStringLiteral("<br>") + explanation.toHtmlEscaped();
    m_explanation->setText(text);
    m_explanation->show();
}

void ToolOutputWindow::showNotListed()
{
    static_cast<LineLabel *>(m_notListed)->setLine(notListedText(m_messages->notListed()));
}

void ToolOutputWindow::showJumpFailure(const QString &reason, const QString &detail)
{
    if (m_jumpFailure)
        static_cast<LineLabel *>(m_jumpFailure)->setLine(reason, detail);
}

int ToolOutputWindow::currentMessage() const
{
    if (!m_list)
        return -1;
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ToolOutputWindow::setCurrentMessage(int row)
{
    if (!m_list || row < 0 || row >= m_messages->rowCount())
        return;
    const QModelIndex index = m_messages->index(row, 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

bool ToolOutputWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_list->currentIndex().isValid())
                emit messageActivated(m_list->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

/// Where the window may lie, and the place it would take there if the room let it.
struct Room
{
    QRect area;
    QPoint wanted;
};

/// The window in `room`: its size cut to the room's, as near the place it wants as the room
/// lets it lie.
QRect fitted(const Room &room, const QSize &frame)
{
    const QSize size = frame.boundedTo(room.area.size());
    QRect r(room.wanted, size);
    r.moveLeft(std::clamp(r.left(), room.area.left(), room.area.right() + 1 - size.width()));
    r.moveTop(std::clamp(r.top(), room.area.top(), room.area.bottom() + 1 - size.height()));
    return r;
}

qint64 areaOf(const QRect &r)
{
    return qint64(r.width()) * r.height();
}

/// The room where the window keeps most of its size, the first of them when several keep as
/// much; only rooms that give it at least `least`.
std::optional<QRect>
roomiest(const std::vector<Room> &rooms, const QSize &frame, const QSize &least)
{
    std::optional<QRect> best;
    for (const Room &room : rooms) {
        if (room.area.isEmpty())
            continue;
        const QRect r = fitted(room, frame);
        if (r.width() < least.width() || r.height() < least.height())
            continue;
        if (!best || areaOf(r) > areaOf(*best))
            best = r;
    }
    return best;
}

/// A window's frame margins as Qt knows them, or nothing while they cannot be right: while the
/// window manager is still framing a window, Qt may take the frame's first 1x1 size for its
/// frame, and keep that.
std::optional<QMargins> knownMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (!frame.contains(client))
        return std::nullopt;
    return QMargins(client.left() - frame.left(),
                    client.top() - frame.top(),
                    frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

/// Tells when the window it watches is exposed: the window manager has shown it.
class ExposeWatch : public QObject
{
public:
    ExposeWatch(QWindow *window, std::function<void()> exposed)
        : QObject(window)
        , m_exposed(std::move(exposed))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            m_exposed();
        return false;
    }

private:
    std::function<void()> m_exposed;
};

} // namespace

QRect ToolOutputWindow::placement(const QRect &owner,
                                  const QRect &keepClear,
                                  const QSize &frame,
                                  const QSize &least,
                                  const QRect &screen)
{
    // The part of the screen between two corners; none where they are the wrong way round.
    auto area = [&screen](const QPoint &topLeft, const QPoint &bottomRight) {
        if (bottomRight.x() < topLeft.x() || bottomRight.y() < topLeft.y())
            return QRect();
        return QRect(topLeft, bottomRight) & screen;
    };
    // The screen's parts beside the owner, each with the place that lines the window up with it.
    const std::vector<Room> beside = {
        {area(QPoint(owner.right() + 1, screen.top()), screen.bottomRight()),
         QPoint(owner.right() + 1, owner.top())},
        {area(QPoint(screen.left(), owner.bottom() + 1), screen.bottomRight()),
         QPoint(owner.left(), owner.bottom() + 1)},
        {area(screen.topLeft(), QPoint(owner.left() - 1, screen.bottom())),
         QPoint(owner.left() - frame.width(), owner.top())},
        {area(screen.topLeft(), QPoint(screen.right(), owner.top() - 1)),
         QPoint(owner.left(), owner.top() - frame.height())},
    };
    if (const auto r = roomiest(beside, frame, least))
        return *r;
    // No side has room: at its whole size against a side, slid onto the screen, where it covers
    // least of the owner but nothing of what must stay in view.
    std::optional<QRect> best;
    qint64 bestCover = 0;
    for (const Room &room : beside) {
        const QRect r = fitted({screen, room.wanted}, frame);
        const qint64 cover = areaOf(r & owner);
        if (!r.intersects(keepClear) && (!best || cover < bestCover)) {
            best = r;
            bestCover = cover;
        }
    }
    if (best)
        return *best;
    // Or else over the owner's top right, as far as that stays clear of what must stay in view.
    const QPoint overOwner(owner.right() + 1 - frame.width(), owner.top());
    const std::vector<Room> clear = {
        {area(screen.topLeft(), QPoint(screen.right(), keepClear.top() - 1)), overOwner},
        {area(QPoint(screen.left(), keepClear.bottom() + 1), screen.bottomRight()), overOwner},
        {area(screen.topLeft(), QPoint(keepClear.left() - 1, screen.bottom())), overOwner},
        {area(QPoint(keepClear.right() + 1, screen.top()), screen.bottomRight()), overOwner},
    };
    if (const auto r = roomiest(clear, frame, least))
        return *r;
    // A screen too small for the least size: the most that can be had clear of it.
    std::vector<Room> all = beside;
    all.insert(all.end(), clear.begin(), clear.end());
    if (const auto r = roomiest(all, frame, QSize(0, 0)))
        return *r;
    return QRect(screen.topLeft(), frame.boundedTo(screen.size()));
}

void ToolOutputWindow::placeBeside(const QWidget *owner, const QRect &keepClear)
{
    // A window the user maximised stays so.
    if (!owner || isMaximized() || isFullScreen())
        return;
    const QScreen *screen = owner->screen() ? owner->screen() : this->screen();
    if (!screen)
        return;
    m_owner = owner;
    m_ownerClient = owner->geometry();
    m_ownerMargins = knownMargins(owner);
    m_screen = screen->availableGeometry();
    m_keepClear = keepClear;
    m_placeTries = 0;
    m_placing = true;
    applyPlacement(placementTarget());
    // A hidden window is checked once the window manager has shown it, however late that is; one
    // on the screen already is not shown again.
    m_settle.stop();
    if (isVisible() && windowHandle() && windowHandle()->isExposed())
        m_settle.start();
}

QMargins ToolOutputWindow::decoration(bool *known) const
{
    // Both are framed by the same window manager; the owner's frame is known first.
    for (const std::optional<QMargins> &margins : {m_ownerMargins, knownMargins(this)}) {
        if (margins && !margins->isNull()) {
            if (known)
                *known = true;
            return *margins;
        }
    }
    // Neither frame is known yet (a window manager still framing both under load): a frame
    // larger than window managers draw, so that the window keeps clear of the main window rather
    // than reaching over it by its own title bar.
    if (known)
        *known = false;
    return UnknownFrame;
}

QRect ToolOutputWindow::placementTarget() const
{
    const QMargins frame = decoration();
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());
    return placement(m_ownerClient.marginsAdded(frame),
                     m_keepClear,
                     m_wish + margins,
                     LeastFrame.expandedTo(minimumSizeHint() + margins),
                     m_screen);
}

void ToolOutputWindow::applyPlacement(const QRect &frame)
{
    m_placedClient = frame.marginsRemoved(decoration());
    move(frame.topLeft());
    resize(m_placedClient.size());
}

void ToolOutputWindow::confirmPlacement()
{
    if (!m_placing)
        return;
    // Aimed again with what is known of the frames now that the window has one, and at where the
    // owner is now: under load the window manager may place or move the main window only after
    // the run began, and the buttons move with it. While neither frame is known, looked at
    // again a little later.
    if (m_owner) {
        const QRect owner = m_owner->geometry();
        m_keepClear.translate(owner.topLeft() - m_ownerClient.topLeft());
        m_ownerClient = owner;
        if (const std::optional<QMargins> margins = knownMargins(m_owner))
            m_ownerMargins = margins;
    }
    bool known = false;
    decoration(&known);
    const QRect target = placementTarget();
    if ((known && geometry() == target.marginsRemoved(decoration()))
        || ++m_placeTries > MaxPlaceTries) {
        m_placing = false;
        return;
    }
    applyPlacement(target);
    m_settle.start();
}

void ToolOutputWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWindow *handle = windowHandle();
    if (handle && handle != m_watchedHandle) {
        m_watchedHandle = handle;
        new ExposeWatch(handle, [this] {
            if (m_placing)
                m_settle.start();
        });
    }
}

void ToolOutputWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The check waits until the window manager has done moving the window.
    if (m_placing && m_settle.isActive())
        m_settle.start();
}

void ToolOutputWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_placing) {
        if (m_settle.isActive())
            m_settle.start();
        return;
    }
    // A size the user gives the window is the size it is placed at from then on.
    if (event->spontaneous() && size() != m_placedClient.size()
        && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_wish = size();
}

void ToolOutputWindow::beginRun(const QString &commandLine)
{
    m_refresh.stop();
    m_commandLine = commandLine;
    m_kept.clear();
    m_keptChars = 0;
    m_arrived = m_shownEnd = m_shown = 0;
    m_followEnd = true;
    m_view->setPlainText(commandLine);
    m_stop->setEnabled(true);
    setWindowTitle(Title);
    show();
    raise();
    showEnd();
}

void ToolOutputWindow::appendLines(const QStringList &lines)
{
    // Lines that would scroll away at once are counted, never kept.
    const qsizetype skipped = std::max<qsizetype>(0, lines.size() - MaxOutputLines);
    m_arrived += skipped;
    for (qsizetype i = skipped; i < lines.size(); ++i) {
        m_kept.push_back(lines.at(i));
        m_keptChars += lines.at(i).size();
        ++m_arrived;
    }
    while (qsizetype(m_kept.size()) > MaxOutputLines
           || (m_keptChars > MaxChars && m_kept.size() > 1)) {
        m_keptChars -= m_kept.front().size();
        m_kept.pop_front();
    }
    if (!m_refresh.isActive())
        m_refresh.start();
}

void ToolOutputWindow::showKept()
{
    if (m_shownEnd == m_arrived)
        return;
    const qint64 firstKept = m_arrived - qint64(m_kept.size());
    const qint64 stale = firstKept - (m_shownEnd - m_shown);
    const qint64 fresh = m_arrived - m_shownEnd;
    QString text;
    if (stale >= m_shown) {
        // Nothing in the view is kept any more: it is written afresh.
        qsizetype size = m_commandLine.size() + m_keptChars + qsizetype(m_kept.size());
        text.reserve(size);
        text += m_commandLine;
        for (const QString &line : m_kept)
            text += QLatin1Char('\n') + line;
        m_view->setPlainText(text);
    } else {
        QTextCursor cursor(m_view->document());
        // In one edit block, so that the cursor lays out none of the lines it passes: a line
        // that scrolls away is never laid out.
        cursor.beginEditBlock();
        if (stale > 0) {
            // The lines that scrolled away, below the command line.
            cursor.movePosition(QTextCursor::NextBlock);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, int(stale));
            cursor.removeSelectedText();
        }
        cursor.movePosition(QTextCursor::End);
        qsizetype size = 0;
        for (auto line = m_kept.end() - fresh; line != m_kept.end(); ++line)
            size += line->size() + 1;
        text.reserve(size);
        for (auto line = m_kept.end() - fresh; line != m_kept.end(); ++line)
            text += QLatin1Char('\n') + *line;
        cursor.insertText(text);
        cursor.endEditBlock();
    }
    m_shownEnd = m_arrived;
    m_shown = qint64(m_kept.size());
    showEnd();
}

void ToolOutputWindow::showEnd()
{
    if (!m_followEnd)
        return;
    // The newest line in view from its first column, whatever the width of the lines above it.
    m_view->setTextCursor(QTextCursor(m_view->document()->lastBlock()));
    m_view->ensureCursorVisible();
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
    m_view->horizontalScrollBar()->setValue(0);
}

void ToolOutputWindow::endRun(const QString &status)
{
    m_refresh.stop();
    showKept();
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QLatin1Char('\n') + status);
    m_stop->setEnabled(false);
    // How the run ended is always in view at its end.
    m_followEnd = true;
    showEnd();
}

void ToolOutputWindow::showOutcome(const RunOutcome &outcome)
{
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QLatin1Char('\n') + outcome.text);
    setWindowTitle(Title + QStringLiteral(" — ") + outcome.text);
    fitColumns();
    showEnd();
}

QString ToolOutputWindow::text() const
{
    return m_view->toPlainText();
}

void ToolOutputWindow::closeEvent(QCloseEvent *event)
{
    // Closing must not leave a tool running behind a main window that waits for it.
    if (m_stop->isEnabled())
        emit stopRequested();
    QWidget::closeEvent(event);
}

void connectToolOutput(ToolRun &run, ToolOutputWindow &window)
{
    QObject::connect(&run, &ToolRun::runStarted, &window, &ToolOutputWindow::beginRun);
    QObject::connect(&run, &ToolRun::outputLines, &window, &ToolOutputWindow::appendLines);
    QObject::connect(&run, &ToolRun::runFinished, &window, &ToolOutputWindow::endRun);
    QObject::connect(&window, &ToolOutputWindow::stopRequested, &run, &ToolRun::stop);
}
