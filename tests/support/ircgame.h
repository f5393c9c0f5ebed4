#pragma once

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/transcript.h"
#include "game/game.h"
#include "irc/ircbackend.h"
#include "support/fakegamedisplay.h"
#include "support/ircroom.h"
#include "support/scriptedrandom.h"
#include "support/teewadapi.h"

#include <QTemporaryDir>

// The console's side of a game in a real IRC room: the IRC backend, the
// chat link with the console's lag wait (the event loop runs, so the link
// works), the reader and the game, with scripted throws and a window without
// a window. What the console sends passes a tee that keeps it.
struct IrcGame
{
    explicit IrcGame(IrcSettings hostSettings);

    // How often the host's chat text holds this ESP.
    qsizetype espsFrom(const QString &from, QStringView text) const;
    // Waits until the host has read this ESP line from the room.
    bool sawEsp(const QString &from, QStringView text, int timeoutMs = IrcRoom::kWaitMs) const;

    Transcript transcript;
    IrcBackend backend;
    TeeWadapi tee;
    ChatLink chat;
    QTemporaryDir dir;
    ChatLogReader reader;
    ScriptedRandom random;
    FakeGameDisplay window;
    Game game;
};
