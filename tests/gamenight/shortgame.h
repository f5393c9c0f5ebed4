#pragma once

#include "game/gamestate.h"
#include "game/gametexts.h"

#include <QList>
#include <QString>

// A whole game that is over in five steps, for the nights that play it.
namespace ShortGame {

struct Step
{
    QString player;
    QString choice;
    int pigOne = -1; // the throw a roll makes
    int pigTwo = -1;
};

// first to 30 with an alert at 30, second pigging out between, tags and
// words.
inline QList<Step> steps(const QString &first, const QString &second)
{
    const QString roll = GameTexts::kRollTag.toString();
    const QString pass = GameTexts::kPassTag.toString();
    return {
        {first, roll, Back, Trotter},   {first, "pass"}, {second, roll, OtherSide, Side},
        {first, "roll", Leaning, Back}, {first, pass},
    };
}

} // namespace ShortGame
