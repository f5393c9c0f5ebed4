#pragma once

#include "fuzzwindow.h"

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "game/game.h"
#include "game/randomsource.h"
#include "support/recordingwadapi.h"

// Appends to the chat text what the room would show of the host's sends
// since the call at echoed, and moves echoed past them: the host's public
// lines under hostName and its ESPs.
void echoHostSends(RecordingWadapi &link, qsizetype &echoed, const QString &hostName);

// The console without its window for one input: the recording backend, no
// lag, throws seeded from a clock that only counts, and the scratch file in a
// directory the process keeps for all inputs.
struct FuzzWorld
{
    FuzzWorld();

    // Appends to the chat text what the room would show of the sends since
    // the last call: the host's public lines and its ESPs.
    void echoSends(const QString &hostName);

    static QString scratchPath();

    RecordingWadapi link;
    ChatLink chat;
    ChatLogReader reader;
    double clock = 0.0;
    TimeSeededRandom random;
    FuzzWindow window;
    Game game;
    qsizetype echoed = 0;
};
