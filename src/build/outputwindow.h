// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QPlainTextEdit;
class ToolRun;
class QPushButton;

/// The tool output window: the command line at its top, the tool's output as it arrives, then
/// how it ended. It opens on every tool run, stays open until the user closes it and is reused
/// by the next run. Its "Остановить" button ends a tool that does not end.
class ToolOutputWindow : public QWidget
{
    Q_OBJECT

public:
    /// At most this many lines are kept; older ones scroll away.
    static constexpr int MaxLines = 10000;

    explicit ToolOutputWindow(QWidget *parent = nullptr);

    void beginRun(const QString &commandLine);
    void appendLines(const QStringList &lines);
    void endRun(const QString &status);

    /// The whole text shown.
    QString text() const;
    QPushButton *stopButton() const { return m_stop; }

signals:
    void stopRequested();

private:
    QPlainTextEdit *m_view = nullptr;
    QPushButton *m_stop = nullptr;
};

/// Shows every run of `run` in `window`, and lets its stop button end the tool.
void connectToolOutput(ToolRun &run, ToolOutputWindow &window);
