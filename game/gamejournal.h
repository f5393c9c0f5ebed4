#pragma once

#include "gamestate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One action of the console as the journal keeps it. What the console said
// is not kept; these are the facts the statistics are made of.
struct JournalEvent
{
    // Stored by number: never renumber, only append.
    enum class Kind : quint8 {
        Registration = 1, // a REGS scan
        RegistrationClosed = 2,
        OddsChosen = 3, // "Continue to Game": the odds and the first turn
        Throw = 4,      // a throw that scored
        PigOut = 5,
        Pass = 6,     // the running roll banked
        RePrompt = 7, // a press that found no choice
        Skip = 8,
        Removal = 9,
        ReRegister = 10,
        DoorPrizeDraw = 11,
        AlertAmountSet = 12,
        DelaySet = 13,
    };

    Kind kind = Kind::Registration;
    QDateTime time;  // left invalid, the journal stamps it with its clock
    QString player;  // whose turn it was, or who was removed, re-registered or drawn
    int pigOne = -1; // position codes of a throw; -1 when the action threw nothing
    int pigTwo = -1;
    qint64 points = 0;        // of the throw, or banked by a pass
    qint64 rollTotal = 0;     // the running roll after the action
    qint64 total = 0;         // the player's banked total after the action
    bool raisedAlert = false; // this pass reached the alert amount
    QString detail;           // the alert amount or delay as set, the odds chosen

    bool operator==(const JournalEvent &) const = default;
};

// A game the journal holds that was never ended.
struct JournalGame
{
    qint64 id = 0;
    QDateTime started;
    QString winner;       // first player who raised the alert; empty before any alert
    QString room;         // where it is played, in the host's words; empty when not known
    QDateTime lastPlayed; // its last action; invalid when it has none
    GameState snapshot;   // as of the last committed action
    // The last action was committed but its last line was never said: the
    // room may have heard part of it. Its outcome is in the snapshot and is
    // never made again.
    std::optional<JournalEvent> unfinished;
};

// Where the game keeps its record. Each action decides its outcome, commits
// it with commitOutcome() before it says its first line, and calls
// endAction() after its last; a crash in between resumes after the outcome.
// A journal never stops the game: a call that cannot write returns false and
// leaves a one-line message in lastError(), which the next call that succeeds
// clears.
class GameJournal
{
public:
    virtual ~GameJournal() = default;

    // False when nothing outlives the run (the in-memory fallback).
    virtual bool isPersistent() const = 0;
    virtual QString lastError() const = 0;

    // The latest game a previous run left open, if any.
    virtual std::optional<JournalGame> unendedGame() = 0;
    // Where the games begun from now on are played ("#pigs on
    // irc.example.net:6667", "the simulated room"), kept with each.
    virtual void setRoom(const QString &room) { Q_UNUSED(room); }
    // Takes that game over: the following actions belong to it.
    virtual bool resumeGame(qint64 id) = 0;
    // Ends every game still open and begins a new one from this state: at
    // the first press of REGS, before that press commits its outcome. If
    // the start cannot be written, the game begins with the first action
    // that can be.
    virtual bool beginGame(const GameState &start) = 0;
    virtual bool hasGame() const = 0;
    virtual qint64 gameId() const = 0;
    // The first player who raised the alert in the current game.
    virtual QString winner() const = 0;
    // Ends this game (the current one or one left open) now.
    virtual bool endGame(qint64 id) = 0;

    // The state after the action and the action, in one transaction.
    // Before a game has begun there is nothing to keep, and nothing is kept.
    virtual bool commitOutcome(const GameState &after, const JournalEvent &event) = 0;
    // The last line of the action committed last has been said.
    virtual bool endAction() = 0;
    // A change of the window alone (a panel opened or closed, an odds option
    // clicked): the state without an event.
    virtual bool saveView(const GameState &after) = 0;

    // The console closes: a game whose alert has been raised is over, one
    // without an alert stays open to be resumed.
    bool closeConsole()
    {
        if (!hasGame() || winner().isEmpty())
            return true;
        return endGame(gameId());
    }
};
