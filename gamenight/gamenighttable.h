#pragma once

#include <QString>

// What a game night needs of the game's owner, and no more: the turn that
// stands, and the steps the host's own buttons take.
class GameNightTable
{
public:
    virtual ~GameNightTable() = default;

    // The game is in its gameplay stage.
    virtual bool inPlay() const = 0;
    // An action runs; nothing may start another until it has ended.
    virtual bool isActionRunning() const = 0;
    // The round marker said last: a new one is a new prompt.
    virtual qint64 markerRound() const = 0;
    // Whose turn it is, and their banked total.
    virtual QString currentPlayer() const = 0;
    virtual qint64 currentTotal() const = 0;
    // The player last chose with a word and is answered in words.
    virtual bool repliesInWords(const QString &player) const = 0;
    // The current player's ROLL from an earlier prompt of this turn stands:
    // a press rolls again without a new choice.
    virtual bool rollStands() const = 0;
    // Someone has raised the alert in this game.
    virtual bool alertRaised() const = 0;

    // One step as a press of PIGS plays it, kept like one.
    virtual void playStep() = 0;
    // The current turn skipped as the roster tools' Skip Current Turn does.
    virtual void skipCurrentTurn() = 0;
    virtual void sendPrivate(const QString &nick, const QString &text) = 0;
};
