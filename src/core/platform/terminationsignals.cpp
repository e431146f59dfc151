// SPDX-License-Identifier: MIT
#include "terminationsignals.h"

#include "core/platform/terminationsignals_platform.h"

#include <memory>

// Counts the holds and decides when a request ends the program: with no hold arrived() ends it
// directly, otherwise the number waits in m_pending until release() brings the count to zero.
struct TerminationSignals::Private
{
    std::shared_ptr<void> installed;
};

TerminationSignals::TerminationSignals()
    : d(std::make_unique<Private>())
{}

TerminationSignals::~TerminationSignals() = default;

TerminationSignals &TerminationSignals::instance()
{
    static TerminationSignals watcher;
    return watcher;
}

void TerminationSignals::install()
{
    if (!d->installed)
        d->installed = TerminationPlatform::install([this](int signal) { arrived(signal); });
}

void TerminationSignals::hold()
{
    ++m_holds;
}

void TerminationSignals::release()
{
    if (m_holds > 0 && --m_holds == 0 && m_pending != 0)
        TerminationPlatform::endBy(m_pending);
}

void TerminationSignals::arrived(int signal)
{
    if (m_holds == 0)
        TerminationPlatform::endBy(signal);
    // The first request decides the ending: SIGINT followed by SIGTERM under one hold still ends
    // as SIGINT.
    if (m_pending == 0)
        m_pending = signal;
    emit received();
}
