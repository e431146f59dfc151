// SPDX-License-Identifier: MIT
#include "filedialogdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>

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
        for (const QString &name : std::as_const(waitFor))
            ready = ready && listed.contains(name);
        if (!ready && m_clock.elapsed() < 5000)
            return;
        auto *field = m_dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        m_stage = Stage::Done;
        m_timer.stop();
        if (field) {
            field->setText(typed);
            m_questionTimer.start(10);
            QTest::keyClick(field, Qt::Key_Return);
            m_questionTimer.stop();
        }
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

void FileDialogDriver::answerQuestion()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    questions << box->text();
    if (QAbstractButton *button = box->button(answer))
        button->click();
    else
        box->reject();
}
