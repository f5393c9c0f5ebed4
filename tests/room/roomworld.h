#pragma once

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "game/game.h"
#include "game/randomsource.h"
#include "room/simulatedroom.h"
#include "support/fakegamedisplay.h"

#include <QTemporaryDir>

#include <memory>

// The console's game on the simulated room, without the console's window:
// the real link, reader and game, a waiter that does not wait, and the
// scratch file in a directory of its own.
struct RoomWorld
{
    explicit RoomWorld(RoomOptions options, std::unique_ptr<RandomSource> random = steppingClock());

    static RoomOptions options(const QStringList &players, quint64 seed = 1, const QString &person = {});
    // Reseeds from a clock that moves on at every throw, so the throws vary
    // yet every run throws the same.
    static std::unique_ptr<RandomSource> steppingClock();

    QTemporaryDir dir;
    SimulatedRoom room;
    ChatLink chat;
    ChatLogReader reader;
    std::unique_ptr<RandomSource> random;
    FakeGameDisplay window;
    Game game;

    // REGS, "Continue to Select Odds", the odds, "Continue to Game".
    void startGame(bool easy);
    QStringList lines() const { return room.transcript().lines(); }
    // The host's public lines, without the "Host: " in front.
    QStringList hostSaid() const;
};
