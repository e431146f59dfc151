// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <cstdint>

class QWidget;

namespace startbench {

/// The option by which the runner passes the moment it launched the program: nanoseconds on
/// CLOCK_MONOTONIC, taken just before fork().
inline constexpr char LaunchOption[] = "--launched-at-ns=";

/// Takes the launch option out of the argument list, so that the program sees the arguments a
/// real start would give it. Returns the stamp, or -1 when the program was started by hand.
std::int64_t takeLaunchStamp(int &argc, char **argv);

/// Watches a main window and its central widget for their first paint. On it the watcher
/// notes the time since process start, lets the frame finish, prints one line
///   first_paint_us=N frame_us=N hwm_kib=N clock=launch|procstat
/// on standard output and ends the event loop.
/// first_paint_us: the first paint event of the window or its central widget;
/// frame_us: the event loop's return after that paint, i.e. the whole first frame painted and
/// handed to the platform; hwm_kib: the process's peak resident size at that moment.
class FirstPaintWatcher : public QObject
{
public:
    /// `launchStamp` from takeLaunchStamp(); without one, the kernel's start time of the
    /// process is used, which is only as exact as the clock tick (10 ms as a rule).
    FirstPaintWatcher(QWidget &window, std::int64_t launchStamp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();

    std::int64_t m_launchStamp;
    bool m_painted = false;
    std::int64_t m_firstPaintUs = -1;
};

} // namespace startbench
