#include "signalcloser.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; -1 while no closer is there. Only the handler reads them
// outside the event loop's thread of control.
volatile sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;

extern "C" void noteSignal(int signal)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds more signals than the loop needs to hear.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}

void setAction(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A wait in a system call goes on after the handler has run.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

SignalCloser::SignalCloser(std::function<void(int)> close, std::function<void(int)> endNow, QObject *parent)
    : QObject(parent)
    , m_close(std::move(close))
    , m_endNow(endNow ? std::move(endNow) : &SignalCloser::endByDefault)
{
    if (g_readEnd >= 0)
        return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = std::make_unique<QSocketNotifier>(g_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalCloser::readSignals);
    for (const int signal : kSignals)
        setAction(signal, noteSignal);
    m_active = true;
}

SignalCloser::~SignalCloser()
{
    if (!m_active)
        return;
    restoreDefaults();
    m_notifier.reset();
    ::close(g_readEnd);
    ::close(g_writeEnd);
    g_readEnd = -1;
    g_writeEnd = -1;
}

void SignalCloser::endByDefault(int signal)
{
    setAction(signal, SIG_DFL);
    ::raise(signal);
    // A signal the program has blocked does not end it: the usual status of
    // a program ended by that signal does.
    ::_exit(128 + signal);
}

void SignalCloser::restoreDefaults()
{
    for (const int signal : kSignals)
        setAction(signal, SIG_DFL);
}

void SignalCloser::readSignals()
{
    unsigned char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(g_readEnd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            const int signal = bytes[i];
            if (m_closing) {
                m_endNow(signal);
                continue;
            }
            m_closing = true;
            restoreDefaults();
            if (m_close)
                m_close(signal);
        }
    }
}
