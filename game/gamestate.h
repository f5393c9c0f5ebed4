#pragma once

#include <QString>

#include <optional>

// Position codes: where one pig landed. The card and the window carry the
// code as it stands here.
enum PigPosition : int { Side = 0, Back = 1, Trotter = 2, Snout = 3, Leaning = 4, OtherSide = 5 };

// The outcome of the latest step of a turn. The card carries the number.
enum class PlayState : int { Passed = 0, PiggedOut = 1, Rolled = 2, NoChoiceYet = 3 };

// The current player's choice in force: a ROLL holds for the rest of the turn
// until the player sends another tag.
enum class Choice { None = 0, Roll = 1, Pass = 2 }; // numbered as a snapshot keeps it

// The game's fields. They turn into text only where text leaves: the card,
// the room's lines and the window's labels.
struct GameState
{
    PlayState playstate = PlayState::Passed;
    Choice playerchoice = Choice::None;
    // The current player's index in the roster; -1 before the first turn.
    qsizetype playernumber = -1;
    QString playername = QStringLiteral("Player");
    // The roster's length when it last changed; the turn order wraps by it.
    qsizetype totalplayers = 0;
    // Round markers said so far in the game.
    qint64 roundcounter = 0;
    // The round marker line said last.
    QString marker = QStringLiteral("<name>");
    // The running roll of the current turn.
    qint64 RollTotal = 0;
    // The current player's total when the turn began; none when the turn
    // belongs to no roster entry with a score.
    std::optional<qint64> Saved = 0;
    // The new total made by the latest pass of the game; the card of that
    // pass carries it.
    qint64 bugfix = 0;
    // Where the pigs of the latest throw of the game landed.
    int pone = Side;
    int ptwo = Side;
    // The points of each pig of the latest throw, without any bonus.
    int valueOne = 0;
    int ValueTwo = 0;
};

// A number as the room and the window show it; an entry that is missing
// shows as empty text.
inline QString decimalOrEmpty(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}
