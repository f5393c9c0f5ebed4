#pragma once

#include <QString>

// The named fields of the game, each a text as the room and the cards see it;
// the numeric ones hold plain decimal integers.
struct GameState
{
    QString playstate = QStringLiteral("0"); // 0 passed, 1 pigged out, 2 rolled, 3 no choice yet
    QString playerchoice = QStringLiteral("NONE");
    QString playernumber = QStringLiteral("-1");
    QString playername = QStringLiteral("Player");
    QString totalplayers = QStringLiteral("0");
    QString roundcounter = QStringLiteral("0");
    QString marker = QStringLiteral("<name>");
    QString RollTotal = QStringLiteral("0");
    QString Saved = QStringLiteral("0");
    QString bugfix = QStringLiteral("0");
    QString pone = QStringLiteral("0");
    QString ptwo = QStringLiteral("0");
    QString valueOne = QStringLiteral("0");
    QString ValueTwo = QStringLiteral("0");
};

// Position codes: where one pig landed.
enum PigPosition : int { Side = 0, Back = 1, Trotter = 2, Snout = 3, Leaning = 4, OtherSide = 5 };
