// SPDX-License-Identifier: MIT
#include "outputwindow.h"

#include "build/toolrun.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

// Shows a tool's output in a read-only text view with a stop button, driven by a ToolRun's signals
// once connectToolOutput has joined the two. beginRun clears the view and enables the button,
// appendLines adds each batch at the end, and endRun adds the status and disables the button. The
// button only emits stopRequested; the process itself is ended by ToolRun::stop.
ToolOutputWindow::ToolOutputWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ToolOutput"));
    setWindowTitle(QStringLiteral("Вывод программы"));
    resize(640, 360);

    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("ToolOutputText"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Past this limit the view drops lines from its top, so a long run loses its command line
    // first.
    m_view->setMaximumBlockCount(MaxLines);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    m_stop = new QPushButton(QStringLiteral("Остановить"), this);
    m_stop->setObjectName(QStringLiteral("ToolOutputStop"));
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &ToolOutputWindow::stopRequested);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_stop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
}

void ToolOutputWindow::beginRun(const QString &commandLine)
{
    m_view->clear();
    m_view->appendPlainText(commandLine);
    m_stop->setEnabled(true);
    show();
    raise();
}

void ToolOutputWindow::appendLines(const QStringList &lines)
{
    // One append for the whole chunk keeps a tool that prints megabytes from flooding the view.
    m_view->appendPlainText(lines.join(QLatin1Char('\n')));
    // Jumps to the newest line, even when the user has scrolled up.
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
}

void ToolOutputWindow::endRun(const QString &status)
{
    m_view->appendPlainText(status);
    m_stop->setEnabled(false);
}

QString ToolOutputWindow::text() const
{
    return m_view->toPlainText();
}

// Call it once for each pair: a second call would connect everything again and show every line
// twice.
void connectToolOutput(ToolRun &run, ToolOutputWindow &window)
{
    QObject::connect(&run, &ToolRun::runStarted, &window, &ToolOutputWindow::beginRun);
    QObject::connect(&run, &ToolRun::outputLines, &window, &ToolOutputWindow::appendLines);
    QObject::connect(&run, &ToolRun::runFinished, &window, &ToolOutputWindow::endRun);
    QObject::connect(&window, &ToolOutputWindow::stopRequested, &run, &ToolRun::stop);
}
