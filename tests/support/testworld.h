#pragma once

#include "chatlink/chatlogreader.h"
#include "chatlink/pigshost.h"
#include "chatlink/recordingwadapi.h"
#include "fakegamewindow.h"
#include "game/game.h"
#include "game/randomsource.h"

#include <QList>
#include <QTemporaryDir>

// A whole game without a window: the recording backend, a waiter that only
// notes what it was asked, scripted draws and the scratch file in a
// directory of its own.
struct TestWorld
{
    TestWorld();

    QTemporaryDir dir;
    RecordingWadapi link;
    QList<int> waits;
    PigsHost host;
    ChatLogReader reader;
    ScriptedRandom random;
    FakeGameWindow window;
    Game game;

    // Registers these players from one chat text, closes registration and
    // starts the game in the given odds, then forgets the calls so far.
    void startWith(const QStringList &players, bool easy = true);
    // Draws that make the easy throw land on these two codes.
    void scriptEasyThrow(int pigOne, int pigTwo);
    // An ESP from a player as the client shows it.
    static QString esp(const QString &sender, const QString &message);
};
