// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <memory>

/// The requests that end the program from outside (SIGTERM, SIGINT and SIGHUP on POSIX
/// systems), caught so that a tool run under way is stopped and cleaned up first: its DOSBox
/// ended, its results put back, its private folder removed. Without a run the program ends at
/// once, as the request would have ended it; with one it ends as soon as the run is over, with
/// the same status.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    /// The process's one watcher (made with the application object alive).
    static TerminationSignals &instance();
    ~TerminationSignals() override;

    /// Catches the requests from now on; until then they end the program as they always did.
    void install();

    /// While a hold is kept, a request does not end the program: received() is emitted from the
    /// event loop, and the program ends once the last hold is let go.
    void hold();
    void release();
    /// A request has come and waits for the last hold.
    bool pending() const { return m_pending != 0; }

signals:
    void received();

private:
    TerminationSignals();
    void arrived(int signal);

    struct Private;
    std::unique_ptr<Private> d;
    int m_holds = 0;
    int m_pending = 0;
};

/// Keeps a hold on the termination requests for its lifetime.
class TerminationHold
{
public:
    TerminationHold() { TerminationSignals::instance().hold(); }
    ~TerminationHold() { TerminationSignals::instance().release(); }
    TerminationHold(const TerminationHold &) = delete;
    TerminationHold &operator=(const TerminationHold &) = delete;
};
