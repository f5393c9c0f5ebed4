#pragma once

#include "chatgenerator.h"
#include "quietwindow.h"

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "game/game.h"
#include "game/randomsource.h"
#include "support/recordingwadapi.h"

#include <QTemporaryDir>

// The press as the program makes it, minus the lag delay: the recording
// backend hands over the chat text, the scratch file lives in a directory of
// its own, and the game is at the turn the generated text ends in.
struct BenchWorld
{
    explicit BenchWorld(const ChatGenerator::Chat &generated);

    // The current turn's choice starts over, as the start of a turn leaves it.
    void resetChoice();

    QTemporaryDir dir;
    RecordingWadapi link;
    ChatLink chat;
    ChatLogReader reader;
    TimeSeededRandom random;
    QuietWindow window;
    Game game;
};
