#pragma once

#include "host/gamehost.h"
#include "support/ircchat.h"

// The host of a game, as the console's window drives it, on the console's
// side of a real IRC room.
struct IrcGameHost : IrcChat
{
    explicit IrcGameHost(IrcSettings hostSettings)
        : IrcChat(std::move(hostSettings))
        , host(chat, reader, random)
    {}

    GameHost host;
};
