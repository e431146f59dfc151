// SPDX-License-Identifier: MIT
#include "tooloutputwindow.h"

#include "core/toolchain/runmessages.h"
#include "core/toolchain/runoutcome.h"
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

#include <algorithm>
#include <optional>

namespace {

/// Output lines shown besides the command line and the status line.
constexpr qsizetype MaxOutputLines = ToolOutputWindow::MaxLines - 2;
/// How often, at most, newly arrived output reaches the view.
constexpr int RefreshMs = 50;
/// The least height the window is given where it has to share the owner's place.
constexpr int MinPlacedHeight = 120;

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

QRect ToolOutputWindow::placement(const QRect &owner,
                                  const QRect &keepClear,
                                  const QSize &frame,
                                  const QRect &screen)
{
    // Slid as little as needed to lie on the screen (as far as it can).
    auto onScreen = [&](QRect r) {
        r.moveLeft(std::clamp(
            r.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - r.width())));
        r.moveTop(std::clamp(
            r.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - r.height())));
        return r;
    };
    const QRect beside[] = {
        QRect(QPoint(owner.right() + 1, owner.top()), frame),
        QRect(QPoint(owner.left(), owner.bottom() + 1), frame),
        QRect(QPoint(owner.left() - frame.width(), owner.top()), frame),
        QRect(QPoint(owner.left(), owner.top() - frame.height()), frame),
    };
    for (const QRect &candidate : beside) {
        const QRect r = onScreen(candidate);
        if (screen.contains(r) && !r.intersects(owner))
            return r;
    }
    // No room beside the owner: where it covers least of it, but never what must stay in view.
    std::optional<QRect> best;
    qint64 bestCover = 0;
    for (const QRect &candidate : beside) {
        const QRect r = onScreen(candidate);
        const QRect cover = r.intersected(owner);
        const qint64 area = qint64(cover.width()) * cover.height();
        if (!r.intersects(keepClear) && (!best || area < bestCover)) {
            best = r;
            bestCover = area;
        }
    }
    if (best)
        return *best;
    // Or else over its top right, ending above what must stay in view.
    QRect r = onScreen(QRect(QPoint(owner.right() + 1 - frame.width(), owner.top()), frame));
    if (r.intersects(keepClear) && keepClear.top() > r.top())
        r.setBottom(std::max(r.top() + MinPlacedHeight, keepClear.top()) - 1);
    return r;
}

void ToolOutputWindow::placeBeside(const QRect &owner, const QRect &keepClear)
{
    if (m_placed)
        return;
    m_placed = true;
    QWidget *ownerWindow = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *screen = ownerWindow ? ownerWindow->screen() : this->screen();
    if (!screen)
        return;
    // The frame is not known before the window is first shown; the owner's is the best guess.
    const QSize decoration
        = ownerWindow ? ownerWindow->frameGeometry().size() - ownerWindow->size() : QSize(0, 0);
    const QRect frame
        = placement(owner, keepClear, size() + decoration, screen->availableGeometry());
    move(frame.topLeft());
    resize(frame.size() - decoration);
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
