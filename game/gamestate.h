#pragma once

#include "roster.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Position codes: where one pig landed. The card and the window carry the
// code as it stands here.
enum PigPosition : int { Side = 0, Back = 1, Trotter = 2, Snout = 3, Leaning = 4, OtherSide = 5 };

// The outcome of the latest step of a turn. The card carries the number, and
// the games file keeps it.
enum class PlayState : quint8 { Passed = 0, PiggedOut = 1, Rolled = 2, NoChoiceYet = 3 };

// The current player's choice in force: a ROLL holds for the rest of the turn
// until the player sends another tag. Numbered as the games file keeps it.
enum class Choice : quint8 { None = 0, Roll = 1, Pass = 2 };

// The one state of a game as the host plays it: the roster with its totals
// (the Roster it is), the stage, the turn, the odds and the settings the
// window shows. Plain values, so the game, the games file and whoever follows
// the game read the same fields. The fields turn into text only where text
// leaves: the card, the room's lines and the window's labels.
struct GameState : Roster
{
    enum class Stage : quint8 { Start = 0, Registration = 1, Odds = 2, Gameplay = 3 };
    // The odds chosen for the game: from the gameplay stage on, the odds the
    // throws use.
    enum class Odds : quint8 { None = 0, Normal = 1, Easy = 2 };
    using PlayState = ::PlayState;
    using Choice = ::Choice;

    Stage stage = Stage::Start;
    // Registration closes as the game moves on to the odds: read from the
    // stage, so that a New game or a resume opens or closes it with the rest.
    bool registrationOpen() const { return stage < Stage::Odds; }
    // "Fix" has appeared: the game has had its first press of PIGS.
    bool fixShown = false;

    // The roster's length when it last changed; the turn order wraps by it.
    qint64 totalPlayers = 0;
    // The current player's index in the roster; -1 before the first turn.
    qint64 currentPlayer = -1;
    QString currentName = QStringLiteral("Player");
    // Round markers said so far, and the marker line said last.
    qint64 roundCounter = 0;
    QString marker = QStringLiteral("<name>");
    // The running roll of the current turn.
    qint64 rollTotal = 0;
    // The current player's total when the turn began; none when the turn
    // belongs to no roster entry with a score.
    std::optional<qint64> saved = 0;
    // The new total made by the latest pass of the game; the card of that
    // pass carries it.
    qint64 lastBankTotal = 0;
    // Where the pigs of the latest throw of the game landed, and the points
    // of each without any bonus.
    int pigOne = Side;
    int pigTwo = Side;
    qint64 valueOne = 0;
    qint64 valueTwo = 0;
    PlayState playState = PlayState::Passed;
    Choice choice = Choice::None;
    Odds odds = Odds::None;

    QString alertAmount = QStringLiteral("100"); // exactly as the host typed it
    int delay = 1;                               // slider value, 1 to 25
    QStringList doorPrizeWinners;                // in the order drawn
    // Who last chose in words and is answered in words, by name; kept so a
    // resumed game answers them as before.
    QStringList wordPlayers;

    // What a window keeps of its own (which panels are open), as it gave
    // it: the game reads nothing of it, the games file keeps it.
    QVariantMap view;

    // The score of the player at index; 0 for no such player.
    qint64 scoreAt(qsizetype index) const { return index >= 0 && index < scores.size() ? scores.at(index) : 0; }

    bool operator==(const GameState &) const = default;
};

// A number as the room and the window show it; an entry that is missing
// shows as empty text.
inline QString decimalOrEmpty(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}
