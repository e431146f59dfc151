// SPDX-License-Identifier: MIT
#include "scenario.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

constexpr int TickMs = 20;

bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

void Scenario::step(const QString &what, std::function<bool()> condition, Action action)
{
    m_steps.push_back({what, std::move(condition), std::move(action)});
}

void Scenario::then(const QString &what,
                    std::function<bool()> condition,
                    std::function<void()> action)
{
    step(what, std::move(condition), [action = std::move(action)] {
        action();
        return true;
    });
}

void Scenario::start(int stepTimeoutMs)
{
    m_timeoutMs = stepTimeoutMs;
    m_next = 0;
    m_finished = m_steps.empty();
    m_failure.clear();
    connect(&m_timer, &QTimer::timeout, this, &Scenario::tick, Qt::UniqueConnection);
    m_clock.start();
    m_timer.start(TickMs);
}

void Scenario::fail(const QString &why)
{
    if (m_finished)
        return;
    m_failure = why;
    m_finished = true;
    m_timer.stop();
    screenshot(QStringLiteral("failure-%1").arg(m_next + 1));
    // A dialog left open would keep the test waiting on it.
    for (int i = 0; i < 5; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        modal->close();
    }
}

void Scenario::screenshot(const QString &name) const
{
    // What the screen showed, for the one who reads a failure or looks at the walk: set
    // ZELMAR_TEST_SCREENSHOTS to a folder to keep it.
    const QString shots = qEnvironmentVariable("ZELMAR_TEST_SCREENSHOTS");
    if (!shots.isEmpty() && QGuiApplication::primaryScreen())
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(shots).filePath(name + QStringLiteral(".png")));
}

void Scenario::tick()
{
    if (m_finished || m_next >= m_steps.size())
        return;
    Step &step = m_steps[m_next];
    if (!step.condition()) {
        if (m_clock.elapsed() > m_timeoutMs)
            fail(QStringLiteral("timed out waiting to: %1").arg(step.what));
        return;
    }
    // The action may run a nested event loop (a dialog, a tool run): the timer must not enter
    // this step again meanwhile.
    m_timer.stop();
    const bool done = step.action();
    if (m_finished)
        return;
    if (QTest::currentTestFailed()) {
        fail(QStringLiteral("a check failed in: %1").arg(step.what));
        return;
    }
    if (done) {
        screenshot(QStringLiteral("step-%1").arg(m_next + 1, 2, 10, QLatin1Char('0')));
        ++m_next;
        m_clock.restart();
    }
    if (m_next >= m_steps.size())
        m_finished = true;
    else
        m_timer.start(TickMs);
}

bool RealInput::keys(const QStringList &keys)
{
    return xdotool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

bool RealInput::type(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
}

bool RealInput::click(const QWidget *widget)
{
    return click(widget, widget->rect());
}

bool RealInput::click(const QWidget *widget, const QRect &rect)
{
    // No --sync: it waits for the pointer to move, for ever when it is already there. The X
    // server takes the move and the click in their order anyway.
    const QPoint at = widget->mapToGlobal(rect.center());
    // A click meant for a widget that something covers would land elsewhere: say so instead.
    const QWidget *under = QApplication::widgetAt(at);
    if (under != widget && !widget->isAncestorOf(under)) {
        qWarning("cannot click %s: %s covers it",
                 qPrintable(widget->objectName()),
                 under ? qPrintable(under->window()->windowTitle()) : "nothing of ours");
        return false;
    }
    return xdotool({QStringLiteral("mousemove"),
                    QString::number(at.x()),
                    QString::number(at.y()),
                    QStringLiteral("click"),
                    QStringLiteral("1")});
}
