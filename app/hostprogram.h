#pragma once

#include "chatlink/chatlogreader.h"
#include "chatlink/pigshost.h"
#include "console/lagwaiter.h"
#include "game/randomsource.h"

#include <QString>

#include <functional>
#include <memory>

class ConsoleWindow;
class Wadapi;

// The console from start to end: the link opens before the window first
// shows, and closing the window closes the link.
class HostProgram
{
public:
    explicit HostProgram(Wadapi &link);
    ~HostProgram();

    // Opens the link and shows the window. When the link cannot be opened no
    // window shows, and the cause is returned.
    bool start(QString *error);

    ConsoleWindow *window() const { return m_window.get(); }
    // Runs then once the window has been painted for the first time.
    void afterFirstPaint(std::function<void()> then);
    PigsHost &host() { return m_host; }
    RandomSource &random() { return m_random; }

private:
    LagWaiter m_waiter;
    PigsHost m_host;
    ChatLogReader m_reader;
    TimeSeededRandom m_random;
    std::unique_ptr<ConsoleWindow> m_window;
};
