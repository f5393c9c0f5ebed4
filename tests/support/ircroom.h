#pragma once

#include "irc/ircsettings.h"

// What the live tests share about their room on the test server.
namespace IrcRoom {

inline const QString kChannel = QStringLiteral("#pigs");
inline const QString kHostNick = QStringLiteral("hoster");
// How long a test waits for what the room carries: ample for a machine busy
// with other tests, as a passing wait ends as soon as its condition holds.
constexpr int kWaitMs = 20000;

// Settings for one link of a test. No test here wants the link's own
// timeouts: on a busy machine they would only drop links the tests rely on.
inline IrcSettings settingsFor(quint16 port, const QString &nick)
{
    IrcSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.nick = nick;
    s.channel = kChannel;
    s.hostNick = kHostNick;
    s.loginTimeoutMs = kWaitMs;
    s.pongTimeoutMs = kWaitMs;
    s.backoffInitialMs = 50;
    s.backoffMaxMs = 200;
    s.burst = 20;
    s.linesPerSecond = 100;
    s.drainTimeoutMs = kWaitMs;
    return s;
}

} // namespace IrcRoom
