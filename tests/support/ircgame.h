#pragma once

#include "game/game.h"
#include "support/fakegamedisplay.h"
#include "support/ircchat.h"

// The game itself on the console's side of a real IRC room, shown on a
// window without a window.
struct IrcGame : IrcChat
{
    explicit IrcGame(IrcSettings hostSettings)
        : IrcChat(std::move(hostSettings))
        , game(chat, reader, random, window)
    {}

    FakeGameDisplay window;
    Game game;
};
