#pragma once

#include "chatworld.h"
#include "fakegamedisplay.h"
#include "game/game.h"

// A whole game without a window, on the chat world of a test.
struct TestWorld : ChatWorld
{
    TestWorld();

    FakeGameDisplay window;
    Game game;

    // Registers these players from one chat text, closes registration and
    // starts the game in the given odds, then forgets the calls so far.
    void startWith(const QStringList &players, bool easy = true);

    // The round's marker as the host says it in the room.
    static QString markerSaid(qint64 round, const QString &name);
};
