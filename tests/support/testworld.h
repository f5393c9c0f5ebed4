#pragma once

#include "chatworld.h"
#include "fakegamedisplay.h"
#include "game/game.h"

// A whole game without a window, on the chat world of a test.
struct TestWorld : ChatWorld
{
    // The waiter is asked for every lag wait, as the chat link's own is.
    explicit TestWorld(ChatLink::Waiter waiter = {});

    FakeGameDisplay window;
    Game game;

    // Registers these players from one chat text, closes registration and
    // starts the game in the given odds, then forgets the calls so far.
    void startWith(const QStringList &players, bool easy = true);

    // The round's marker as the host says it in the room.
    static QString markerSaid(qint64 round, const QString &name);

    // One press of PIGS in a story told as a table: the ESP its player
    // sends before it (none when sender is empty), the throw it makes
    // (none when pigOne is negative), and what the room and the players
    // hear of it.
    struct Press
    {
        QString sender;
        QString message;
        int pigOne = -1;
        int pigTwo = -1;
        QStringList said;
    };
    // Plays the presses in turn and gives what each said, after a line that
    // numbers it; heardIn gives what the table says they say, alike, so the
    // two compare press by press.
    QStringList play(const QList<Press> &presses);
    static QStringList heardIn(const QList<Press> &presses);
};
