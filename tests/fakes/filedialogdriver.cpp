// SPDX-License-Identifier: MIT
#include "filedialogdriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>

// Drives a Qt file dialog from timer ticks, so that the code under test can sit in the dialog's
// own event loop. Ticks of the main timer move the stage from Find to Listing to Done: the dialog
// is found as the active modal widget, its listing is polled, then a name is typed or clicked.
// Either action may open a nested question box and block, so a second timer runs around it to
// answer the box. The public fields set the script before the start and hold the results
// afterwards.
void FileDialogDriver::start()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    m_stage = Stage::Find;
    m_clock.start();
    connect(&m_timer, &QTimer::timeout, this, &FileDialogDriver::tick);
    connect(&m_questionTimer, &QTimer::timeout, this, &FileDialogDriver::answerQuestion);
    m_timer.start(10);
}

QStringList FileDialogDriver::listing() const
{
    QStringList names;
    const auto *view = m_dialog->findChild<QListView *>(QStringLiteral("listView"));
    if (!view || !view->model())
        return names;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (model->flags(index) & Qt::ItemIsEnabled)
            names << index.data().toString();
    }
    return names;
}

void FileDialogDriver::tick()
{
    QWidget *modal = QApplication::activeModalWidget();
    switch (m_stage) {
    case Stage::Find:
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            m_dialog = dialog;
            found = true;
            filters = dialog->nameFilters();
            if (!filter.isEmpty())
                dialog->selectNameFilter(filter);
            m_stage = Stage::Listing;
            // The wait for the listing counts from the moment the dialog was found, not from the
            // start.
            m_clock.restart();
        } else if (m_clock.elapsed() > 10000) {
            m_timer.stop();
        }
        return;
    case Stage::Listing: {
        if (!m_dialog) {
            m_timer.stop();
            return;
        }
        listed = listing();
        bool ready = true;
        // An empty `waitFor` leaves `ready` true, so the driver acts on its first tick in this
        // stage.
        for (const QString &name : std::as_const(waitFor))
            ready = ready && listed.contains(name);
        // After five seconds the driver goes on with whatever is listed, so a missing name cannot
        // hang the test.
        if (!ready && m_clock.elapsed() < 5000)
            return;
        auto *field = m_dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!clicked.isEmpty()) {
            m_timer.stop();
            // The row may be listed before the view has laid it out.
            if (!clickName() && m_clock.elapsed() < 5000) {
                // Restarts with the earlier 10 ms interval, and the stage stays Listing, so the
                // next tick tries the click again.
                m_timer.start();
                return;
            }
            m_stage = Stage::Done;
        } else if (field) {
            m_stage = Stage::Done;
            m_timer.stop();
            field->setText(typed);
            // Must run before the key press: Return can open a modal box, and keyClick then comes
            // back only once that box is closed.
            m_questionTimer.start(10);
            QTest::keyClick(field, Qt::Key_Return);
            m_questionTimer.stop();
        } else {
            m_stage = Stage::Done;
            m_timer.stop();
        }
        // Accepting may have closed or deleted the dialog; the QPointer is null in the latter
        // case.
        if (m_dialog && m_dialog->isVisible()) {
            stayedOpen = true;
            filterAfter = m_dialog->selectedNameFilter();
            m_dialog->reject();
        }
        return;
    }
    case Stage::Done:
        return;
    }
}

bool FileDialogDriver::clickName()
{
    // The view the dialog shows: its list or its detail view.
    QAbstractItemView *view = nullptr;
    for (const char *name : {"listView", "treeView"}) {
        auto *candidate = m_dialog->findChild<QAbstractItemView *>(QLatin1String(name));
        if (candidate && candidate->isVisible())
            view = candidate;
    }
    if (!view || !view->model())
        return false;
    const QAbstractItemModel *model = view->model();
    QModelIndex row;
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        const QModelIndex index = model->index(r, 0, view->rootIndex());
        if (index.data().toString() == clicked)
            row = index;
    }
    // A row that is missing or not yet laid out gives an empty rectangle, which tells tick() to
    // try again.
    const QRect place = row.isValid() ? view->visualRect(row) : QRect();
    if (place.isEmpty())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
    // Read before the accept button is pressed, while the dialog is still there.
    if (auto *field = m_dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        fieldAfterClick = field->text();
    QAbstractButton *accept = nullptr;
    if (auto *buttons = m_dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))) {
        for (QAbstractButton *button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                accept = button;
        }
    }
    if (accept) {
        m_questionTimer.start(10);
        QTest::mouseClick(accept, Qt::LeftButton);
        m_questionTimer.stop();
    }
    return true;
}

void FileDialogDriver::answerQuestion()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    questions << box->text();
    // button() gives null when the box has no such button; rejecting it then still ends its event
    // loop.
    if (QAbstractButton *button = box->button(answer))
        button->click();
    else
        box->reject();
}
