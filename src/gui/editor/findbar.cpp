// SPDX-License-Identifier: MIT
#include "findbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

/// A one-line label that shortens its text with "…" where the bar is too narrow for it, the
/// whole text in its tooltip, and never makes the bar wider.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // A line's height whether it says anything or not, so that the bar keeps its height.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }
    // No preferred width either, since the label gets its room from spanning the grid's full
    // width.
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    // The text is shortened anew at each paint, so a wider bar shows more of it, while text()
    // keeps the whole message for status().
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.drawText(area,
                         Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

/// The page keys (Shift with F1 to F12, Alt with Left or Right) reach the page from the bar too.
bool isPageKey(const QKeyEvent *event)
{
    // Other modifiers may be held as well: Ctrl+Shift+F3 counts as a page key, plain F3 does not.
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return event->modifiers() & Qt::ShiftModifier;
    return (key == Qt::Key_Left || key == Qt::Key_Right) && (event->modifiers() & Qt::AltModifier);
}

} // namespace

// Builds the controls for finding, replacing and going to a line once; showRows later picks the
// ones to be seen. The bar does no searching itself: its buttons and keys become signals, and
// whoever receives them reads the texts and options through the getters and reports back through
// setStatus.
FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    setAccessibleName(QStringLiteral("Поиск и замена"));
    // A child widget paints no background of its own by default, so the page would show through
    // between the controls.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto field = [this](const char *name, const QString &accessible) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setAccessibleName(accessible);
        edit->setClearButtonEnabled(false);
        return edit;
    };
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *caption = new QLabel(text, this);
        caption->setBuddy(buddy);
        return caption;
    };
    auto button = [this](const char *name, const QString &text, const QString &tip) {
        auto *push = new QPushButton(text, this);
        push->setObjectName(QLatin1String(name));
        // Keeps a dialog around the bar from taking one of these buttons as its default; Enter is
        // handled in keyPressEvent and eventFilter instead.
        push->setAutoDefault(false);
        push->setToolTip(tip);
        push->setAccessibleName(tip);
        return push;
    };
    auto option = [this](const char *name, const QString &text) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        box->setAccessibleName(text);
        return box;
    };

    m_find = field("FindText", QStringLiteral("Найти"));
    m_findLabel = label(QStringLiteral("Найти:"), m_find);
    m_next = button("FindNext", QStringLiteral("Далее"), QStringLiteral("Найти далее"));
    m_previous = button("FindPrevious", QStringLiteral("Ранее"), QStringLiteral("Найти ранее"));
    m_replace = field("ReplaceText", QStringLiteral("Заменить на"));
    m_replaceLabel = label(QStringLiteral("Заменить на:"), m_replace);
    m_replaceOne = button("ReplaceOne",
                          QStringLiteral("Заменить"),
                          QStringLiteral("Заменить найденное и найти далее"));
    m_replaceAll = button(
        "ReplaceAll", QStringLiteral("Заменить все"), QStringLiteral("Заменить все вхождения"));
    m_line = field("LineNumber", QStringLiteral("Номер строки"));
    m_lineLabel = label(QStringLiteral("Строка:"), m_line);
    m_go = button("GoToLine", QStringLiteral("Перейти"), QStringLiteral("Перейти к строке"));
    m_case = option("MatchCase", QStringLiteral("С учётом регистра"));
    m_word = option("WholeWord", QStringLiteral("Слово целиком"));
    m_selection = option("InSelection", QStringLiteral("В выделенном"));
    m_status = new ElidedLabel(this);
    m_status->setObjectName(QStringLiteral("FindStatus"));
    m_status->setAccessibleName(QStringLiteral("Итог поиска"));
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("CloseFindBar"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Закрыть"));
    m_close->setAccessibleName(QStringLiteral("Закрыть панель поиска"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addWidget(m_findLabel, 0, 0);
    grid->addWidget(m_find, 0, 1);
    grid->addWidget(m_next, 0, 2);
    grid->addWidget(m_previous, 0, 3);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replace, 1, 1);
    grid->addWidget(m_replaceOne, 1, 2);
    grid->addWidget(m_replaceAll, 1, 3);
    grid->addWidget(m_lineLabel, 2, 0);
    grid->addWidget(m_line, 2, 1);
    grid->addWidget(m_go, 2, 2);
    auto *options = new QHBoxLayout;
    options->setSpacing(8);
    options->addWidget(m_case);
    options->addWidget(m_word);
    options->addWidget(m_selection);
    options->addStretch(1);
    // The options span all four columns, so that their captions do not widen the column of labels
    // or of buttons.
    grid->addLayout(options, 3, 0, 1, 4);
    // A line of its own, so that what the search says is read whole.
    grid->addWidget(m_status, 4, 0, 1, 4);
    // Extra width goes to the text fields, while labels and buttons keep their size.
    grid->setColumnStretch(1, 1);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 3, 2, 3);
    outer->setSpacing(2);
    outer->addLayout(grid, 1);
    outer->addWidget(m_close, 0, Qt::AlignTop);

    for (QLineEdit *edit : {m_find, m_replace, m_line})
        edit->installEventFilter(this);
    // Tab goes from field to field first, then to the options and the buttons.
    const QList<QWidget *> order = {m_find,
                                    m_replace,
                                    m_line,
                                    m_case,
                                    m_word,
                                    m_selection,
                                    m_next,
                                    m_previous,
                                    m_replaceOne,
                                    m_replaceAll,
                                    m_go,
                                    m_close};
    // Each call places one widget right after the one before it, so the pairs must be linked from
    // the front. Controls of hidden rows stay in the chain and are passed over in
    // focusNextPrevChild.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_next, &QPushButton::clicked, this, &FindBar::findNextRequested);
    connect(m_previous, &QPushButton::clicked, this, &FindBar::findPreviousRequested);
    connect(m_replaceOne, &QPushButton::clicked, this, &FindBar::replaceRequested);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAllRequested);
    connect(m_go, &QPushButton::clicked, this, &FindBar::goToLineRequested);
    // Uses clicked rather than toggled, so that setInSelection, called from code, does not send
    // inSelectionToggled back to its caller.
    connect(m_selection, &QCheckBox::clicked, this, &FindBar::inSelectionToggled);
    connect(m_close, &QToolButton::clicked, this, &FindBar::closeRequested);

    // The explicit hide keeps the bar out of sight when its parent is shown; it appears only once
    // something shows it, as open does.
    showRows(Mode::Find);
    hide();
}

// Replace mode shows the find rows as well, and going to a line shows its own row alone. Hidden
// rows take no room in the grid, so the bar's height follows the mode. The status line and the
// close button are in none of the lists and stay in every mode. The mode is kept because Enter in
// keyPressEvent depends on it.
void FindBar::showRows(Mode mode)
{
    m_mode = mode;
    const bool finding = mode != Mode::GoToLine;
    const bool replacing = mode == Mode::Replace;
    for (QWidget *w : {static_cast<QWidget *>(m_findLabel),
                       static_cast<QWidget *>(m_find),
                       static_cast<QWidget *>(m_next),
                       static_cast<QWidget *>(m_previous),
                       static_cast<QWidget *>(m_case),
                       static_cast<QWidget *>(m_word),
                       static_cast<QWidget *>(m_selection)})
        w->setVisible(finding);
    for (QWidget *w : {static_cast<QWidget *>(m_replaceLabel),
                       static_cast<QWidget *>(m_replace),
                       static_cast<QWidget *>(m_replaceOne),
                       static_cast<QWidget *>(m_replaceAll)})
        w->setVisible(replacing);
    for (QWidget *w : {static_cast<QWidget *>(m_lineLabel),
                       static_cast<QWidget *>(m_line),
                       static_cast<QWidget *>(m_go)})
        w->setVisible(!finding);
}

// Also serves a bar that is already open: it switches the rows and clears the last message, but
// keeps what the fields hold. Without takeFocus the keyboard focus is not moved into a field.
void FindBar::open(Mode mode, bool takeFocus)
{
    showRows(mode);
    setStatus(QString());
    show();
    if (!takeFocus)
        return;
    // Replace mode starts in the search field too, not in the replacement.
    QLineEdit *first = mode != Mode::GoToLine ? m_find : m_line;
    first->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it and Enter uses it again.
    first->selectAll();
}

QString FindBar::findText() const
{
    return m_find->text();
}

void FindBar::setFindText(const QString &text)
{
    m_find->setText(text);
}

QString FindBar::replaceText() const
{
    return m_replace->text();
}

QString FindBar::lineText() const
{
    return m_line->text();
}

// Carries the case and whole-word boxes only; the limit to the selection is asked for separately
// through inSelection.
SearchOptions FindBar::options() const
{
    SearchOptions options;
    options.caseSensitive = m_case->isChecked();
    options.wholeWord = m_word->isChecked();
    return options;
}

bool FindBar::inSelection() const
{
    return m_selection->isChecked();
}

void FindBar::setInSelection(bool on)
{
    m_selection->setChecked(on);
}

void FindBar::setStatus(const QString &text)
{
    m_status->setText(text);
    // The label may show a shortened message, so the tooltip carries all of it.
    m_status->setToolTip(text);
    m_status->update();
}

QString FindBar::status() const
{
    return m_status->text();
}

// The base class goes first, so that the normal handlers still run. Mouse, wheel and context menu
// events are then reported as handled whatever it answered, because Qt would otherwise offer an
// ignored one to the parent. This also stops those that a child, such as a label, has passed up to
// the bar.
bool FindBar::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        // The page under the bar is not the one clicked or scrolled.
        event->accept();
        return true;
    default:
        return handled;
    }
}

bool FindBar::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab go round the bar's own controls. Qt would ask the page the bar stands
    // on, which keeps Tab for the text, and the key would do nothing at all.
    QWidget *const from = QApplication::focusWidget();
    // With the focus outside the bar there is no place in its chain to start from, so the move is
    // declined.
    if (!from || !isAncestorOf(from))
        return false;
    QWidget *w = from;
    // The focus chain is a ring through the whole window, so widgets outside the bar turn up and
    // are skipped, and the walk ends when it is back at its start. The starting widget is tested
    // last: if it is the only one that qualifies, it keeps the focus and the key still counts as
    // used.
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // Visibility is asked relative to the bar, which leaves out the rows the current mode
        // hides.
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus)) {
            // The reason matters to a line edit, which selects its whole text when reached by Tab.
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w != from);
    return false;
}

// Sees the keys of the three text fields before the fields do. Shift turns Enter into a backward
// search in the search field only; in the other two it makes no difference.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a field does that field's step: find, replace or go.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_replace)
                emit replaceRequested();
            else if (watched == m_line)
                emit goToLineRequested();
            else if (key->modifiers() & Qt::ShiftModifier)
                emit findPreviousRequested();
            else
                emit findNextRequested();
            // Ends the key here. A line edit passes Enter on to its parent, where keyPressEvent
            // would send a second request for the same press.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// isHidden tells whether the bar itself was hidden, not whether it is merely out of sight with its
// parent. So closed follows a hide of the visible bar from whatever caller, while closeRequested
// only asks for one.
void FindBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A page that is switched away hides its children too; that is no closing of the bar.
    if (isHidden())
        emit closed();
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // Keys the fields leave come here; none goes on to the page, which would type them, but
    // the page keys.
    if (isPageKey(event)) {
        // An ignored key event is offered to the parent widget, which is how a key such as
        // Shift+F3 gets past the bar.
        event->ignore();
        return;
    }
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
        // Only asks, as the close button does; the bar does not hide itself here.
        emit closeRequested();
        break;
    // Enter from the text fields has been used up in eventFilter, so this serves the other
    // controls and the bar itself. The main step in Replace mode is finding the next match;
    // nothing is replaced unless the focus is on a replace button.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On a button, Enter presses it; on a box, it does the bar's main step.
        if (auto *push = qobject_cast<QPushButton *>(QApplication::focusWidget());
            push && push->parent() == this)
            push->click();
        else if (m_mode == Mode::GoToLine)
            emit goToLineRequested();
        else
            emit findNextRequested();
        break;
    // Other keys do nothing but were accepted above, so they stop here.
    default:
        break;
    }
}
