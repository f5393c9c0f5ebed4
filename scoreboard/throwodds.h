#pragma once

#include "game/gamejournal.h"

#include <array>

// The chances of each position that the throws are built to give, worked out
// from the throws' own pieces rather than written down: what one pig shows,
// by position code. The two pigs of a throw draw alike and apart, so each
// has these chances.
class ThrowOdds
{
public:
    using Chances = std::array<double, 6>;

    // The normal odds: the swap-with-any-slot shuffle of the filled table.
    static const Chances &normal();
    // The easy odds: one draw per pig.
    static const Chances &easy();
    // The chances of the odds given; the normal ones for Odds::None.
    static const Chances &of(GameState::Odds odds);
};
