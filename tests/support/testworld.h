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

    // The room shows the host's public lines as the host's client would,
    // under the name Hoster. What the host sent so far is returned and
    // forgotten, for the next step's check.
    QStringList echoSaid();
    // The round's marker as the host says it in the room.
    static QString markerSaid(qint64 round, const QString &name);
};
