#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C in a terminal, a logout) end the
// program the way the console's close box does, so the game is settled and
// the games file let go of. The handler only writes the signal's number into
// a pipe; the event loop reads it and asks for the close. A second signal
// while the close is under way ends the program at once: from the first on,
// the signals have their default action again, so even a program stuck
// outside its event loop goes.
//
// One at a time: the handler has nowhere to find a second one.
class SignalCloser : public QObject
{
public:
    // close asks for the close once, at the first signal. endNow ends the
    // program at a second signal that came before the first was read;
    // empty, the signal's default action does.
    explicit SignalCloser(std::function<void(int signal)> close, std::function<void(int signal)> endNow = {},
                          QObject *parent = nullptr);
    ~SignalCloser() override;
    SignalCloser(const SignalCloser &) = delete;
    SignalCloser &operator=(const SignalCloser &) = delete;

    // False when the pipe or the handlers could not be set up; the signals
    // then keep the action they had.
    bool isActive() const { return m_active; }
    // A signal has asked for the close.
    bool closeRequested() const { return m_closing; }

    // The signal's own default action, as if no handler had been there.
    static void endByDefault(int signal);

private:
    void readSignals();
    void restoreDefaults();

    std::function<void(int)> m_close;
    std::function<void(int)> m_endNow;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_active = false;
    bool m_closing = false;
};
