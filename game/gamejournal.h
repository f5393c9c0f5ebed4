#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Everything a console needs to come back exactly where it was: the window's
// stage and open panels, the roster with its scores, the turn, the odds and
// the settings. Plain values, so the game can fill it without knowing where it
// is kept. The round marker line is not kept: it is the marker of
// roundCounter for currentName.
struct GameSnapshot
{
    enum class Stage : quint8 { Start = 0, Registration = 1, Odds = 2, Gameplay = 3 };
    // The information area shows one of these at a time; the fixes panel is
    // open or closed beside it.
    enum class InfoPanel : quint8 { None = 0, HelpTabs = 1, HelpText = 2, Players = 3 };
    enum class PlayState : quint8 { Passed = 0, PiggedOut = 1, Rolled = 2, NoChoice = 3 };
    enum class Choice : quint8 { None = 0, Roll = 1, Pass = 2 };
    // The option selected in the odds panel; from the gameplay stage on, the
    // odds of the game.
    enum class Odds : quint8 { None = 0, Normal = 1, Easy = 2 };

    Stage stage = Stage::Start;
    InfoPanel infoPanel = InfoPanel::None;
    qint16 helpIndex = 0;  // the help text shown while infoPanel is HelpText
    bool fixShown = false; // "Fix" has appeared (first press of PIGS)
    bool fixesOpen = false;

    QStringList players;  // roster order
    QList<qint64> scores; // index-parallel to players; empty until registration closes
    qint64 totalPlayers = 0;
    qint64 currentPlayer = -1;
    QString currentName = QStringLiteral("Player");
    qint64 roundCounter = 0;
    qint64 rollTotal = 0;
    qint64 saved = 0;
    qint64 lastBankTotal = 0; // the total made by the latest pass of the game
    int pigOne = 0;
    int pigTwo = 0;
    qint64 valueOne = 0;
    qint64 valueTwo = 0;
    PlayState playState = PlayState::Passed;
    Choice choice = Choice::None;
    Odds odds = Odds::None;

    QString alertAmount = QStringLiteral("100"); // exactly as the host typed it
    int delay = 1;                               // slider value, 1 to 25
    QStringList doorPrizeWinners;                // in the order drawn

    // The score of the player at index; 0 for no such player.
    qint64 scoreAt(qsizetype index) const { return index >= 0 && index < scores.size() ? scores.at(index) : 0; }

    bool operator==(const GameSnapshot &) const = default;
};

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
    QString winner;        // first player who raised the alert; empty before any alert
    QString room;          // where it is played, in the host's words; empty when not known
    QDateTime lastPlayed;  // its last action; invalid when it has none
    GameSnapshot snapshot; // as of the last committed action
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
    virtual bool beginGame(const GameSnapshot &start) = 0;
    virtual bool hasGame() const = 0;
    virtual qint64 gameId() const = 0;
    // The first player who raised the alert in the current game.
    virtual QString winner() const = 0;
    // Ends this game (the current one or one left open) now.
    virtual bool endGame(qint64 id) = 0;

    // The state after the action and the action, in one transaction.
    // Before a game has begun there is nothing to keep, and nothing is kept.
    virtual bool commitOutcome(const GameSnapshot &after, const JournalEvent &event) = 0;
    // The last line of the action committed last has been said.
    virtual bool endAction() = 0;
    // A change of the window alone (a panel opened or closed, an odds option
    // clicked): the state without an event.
    virtual bool saveView(const GameSnapshot &after) = 0;

    // The console closes: a game whose alert has been raised is over, one
    // without an alert stays open to be resumed.
    bool closeConsole()
    {
        if (!hasGame() || winner().isEmpty())
            return true;
        return endGame(gameId());
    }
};
