#pragma once

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/transcript.h"
#include "irc/ircbackend.h"
#include "support/ircroom.h"
#include "support/scriptedrandom.h"
#include "support/teewadapi.h"

#include <QTemporaryDir>

// The console's side of the chat in a real IRC room: the IRC backend, the
// chat link with the console's lag wait (the event loop runs, so the link
// works), the reader and scripted throws. What the console sends passes a
// tee that keeps it. What plays the game on it is the test's.
struct IrcChat
{
    explicit IrcChat(IrcSettings hostSettings);

    // How often the host's chat text holds this ESP.
    qsizetype espsFrom(const QString &from, QStringView text) const;
    // Waits until the host's chat text holds this ESP more than `after`
    // times: a word sent again is waited for as the one more it makes.
    bool sawEsp(const QString &from, QStringView text, qsizetype after = 0, int timeoutMs = IrcRoom::kWaitMs) const;

    // Runs at each lag wait of the chat link with its milliseconds, before
    // the event loop runs: where a test moves its own time or acts in the
    // middle of a wait. None by default.
    ChatLink::Waiter onWait;

    Transcript transcript;
    IrcBackend backend;
    TeeWadapi tee;
    ChatLink chat;
    QTemporaryDir dir;
    ChatLogReader reader;
    ScriptedRandom random;
};
