#pragma once

#include "game/game.h"

#include <QString>

// The card message the host sends a player, from its numbers: the pigs'
// positions, the play state and the score.
inline QString card(int one, int two, int state, const QString &score)
{
    return Game::cardMessage(QString::number(one), QString::number(two), QString::number(state), score);
}
