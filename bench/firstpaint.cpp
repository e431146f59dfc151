// SPDX-License-Identifier: MIT
#include "firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <time.h>
#include <unistd.h>

namespace startbench {

static std::int64_t clockNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The kernel's start time of this process, in nanoseconds on CLOCK_BOOTTIME: field 22 of
// /proc/self/stat, counted in clock ticks since boot. -1 when it cannot be read.
static std::int64_t processStartBootNs()
{
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line))
        return -1;
    // The command name (field 2) is in parentheses and may itself hold blanks or ')'.
    const std::string::size_type close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Field 3 (the state) comes first after the name; the start time is field 22.
    for (int i = 3; i < 22; ++i)
        fields >> field;
    unsigned long long ticks = 0;
    if (!(fields >> ticks))
        return -1;
    const long hz = sysconf(_SC_CLK_TCK);
    if (hz <= 0)
        return -1;
    return std::int64_t(ticks / hz) * 1000000000 + std::int64_t(ticks % hz) * 1000000000 / hz;
}

static long peakResidentKiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

std::int64_t takeLaunchStamp(int &argc, char **argv)
{
    const std::size_t prefix = std::strlen(LaunchOption);
    std::int64_t stamp = -1;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], LaunchOption, prefix) == 0)
            stamp = std::strtoll(argv[i] + prefix, nullptr, 10);
        else
            argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
    return stamp;
}

FirstPaintWatcher::FirstPaintWatcher(QWidget &window, std::int64_t launchStamp)
    : QObject(&window)
    , m_launchStamp(launchStamp)
{
    window.installEventFilter(this);
    if (auto *mainWindow = qobject_cast<QMainWindow *>(&window)) {
        if (QWidget *central = mainWindow->centralWidget())
            central->installEventFilter(this);
    }
}

// Microseconds since the process was started, by the runner's stamp when there is one.
static std::int64_t elapsedUs(std::int64_t launchStamp)
{
    if (launchStamp >= 0)
        return (clockNs(CLOCK_MONOTONIC) - launchStamp) / 1000;
    const std::int64_t start = processStartBootNs();
    if (start < 0)
        return -1;
    return (clockNs(CLOCK_BOOTTIME) - start) / 1000;
}

bool FirstPaintWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        m_firstPaintUs = elapsedUs(m_launchStamp);
        // Posted now, run once the event that paints the frame has returned: by then every
        // widget of the frame is painted and the frame is flushed to the platform.
        QMetaObject::invokeMethod(this, &FirstPaintWatcher::finish, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintWatcher::finish()
{
    const std::int64_t frameUs = elapsedUs(m_launchStamp);
    std::printf("first_paint_us=%lld frame_us=%lld hwm_kib=%ld clock=%s\n",
                static_cast<long long>(m_firstPaintUs),
                static_cast<long long>(frameUs),
                peakResidentKiB(),
                m_launchStamp >= 0 ? "launch" : "procstat");
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace startbench
