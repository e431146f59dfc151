// SPDX-License-Identifier: MIT
#include "terminationsignals_platform.h"

#include <QSocketNotifier>

#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Carries signals into the event loop: handler() writes the signal's number to one end of a socket
// pair, and the notifier on the other end reads it and passes it to the callback, which so runs as
// ordinary code.
constexpr int Caught[] = {SIGTERM, SIGINT, SIGHUP};
// The write end of the pipe from the handler to the event loop.
int g_writeEnd = -1;

void handler(int signal)
{
    // Only what is safe in a signal handler: one byte, the signal's number.
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
}

struct Installed
{
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous[std::size(Caught)] = {};

    ~Installed()
    {
        // The previous actions go back before the descriptors close; otherwise a signal in between
        // would have the handler write to a closed one.
        for (std::size_t i = 0; i < std::size(Caught); ++i)
            ::sigaction(Caught[i], &previous[i], nullptr);
        notifier.reset();
        g_writeEnd = -1;
        ::close(fds[0]);
        ::close(fds[1]);
    }
};

} // namespace

std::shared_ptr<void> TerminationPlatform::install(std::function<void(int)> arrived)
{
    auto installed = std::make_shared<Installed>();
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, installed->fds) != 0)
        return {};
    ::fcntl(installed->fds[1], F_SETFL, O_NONBLOCK);
    // Set before any sigaction() below, since a signal may arrive as soon as its handler is in
    // place.
    g_writeEnd = installed->fds[1];
    installed->notifier
        = std::make_unique<QSocketNotifier>(installed->fds[0], QSocketNotifier::Read);
    const int readEnd = installed->fds[0];
    QObject::connect(installed->notifier.get(),
                     &QSocketNotifier::activated,
                     [readEnd, arrived = std::move(arrived)] {
                         // One byte per activation is enough: the notifier fires again while more
                         // are waiting.
                         char byte = 0;
                         if (::read(readEnd, &byte, 1) == 1)
                             arrived(int(byte));
                     });
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Caught); ++i)
        ::sigaction(Caught[i], &action, &installed->previous[i]);
    return installed;
}

void TerminationPlatform::endBy(int signal)
{
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal);
}
