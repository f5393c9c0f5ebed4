#pragma once

#include "gamejournal.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ActionHold;
class Game;
class GameListener;

// Keeps every action of the console: the action decides its outcome with
// its lines held back, the outcome goes to the journal and to whoever
// listens, and only then does the room hear it; the action's end is kept
// once its last line has been said. Without a journal nothing is kept and
// the game plays exactly as it would.
class GameRecorder
{
public:
    enum class Action {
        Registration, // a press of REGS
        CloseRegistration,
        StartGame, // "Continue to Game"
        PlayStep,  // a press of PIGS
        Skip,
        Removal,
        ReRegister,
        DoorPrizeDraw,
        AlertAmount,
        Delay,
    };

    // Fills in what only the window knows: its stage and panels, the odds
    // option, the alert amount, the delay and the door prize winners.
    using ViewReader = std::function<void(GameSnapshot &)>;
    // One line that says why the record of the game is not being kept; empty
    // once writing works again.
    using ProblemHandler = std::function<void(const QString &problem)>;

    GameRecorder(Game &game, ActionHold &hold, ViewReader view);
    ~GameRecorder();
    GameRecorder(const GameRecorder &) = delete;
    GameRecorder &operator=(const GameRecorder &) = delete;

    // Null: nothing is kept. The journal outlives the recorder's use of it.
    void setJournal(GameJournal *journal);
    GameJournal &journal() const { return *m_journal; }
    void setProblemHandler(ProblemHandler handler) { m_onProblem = std::move(handler); }
    void addListener(GameListener *listener);

    // The game and the window as they stand now.
    GameSnapshot snapshot() const;

    // Runs one action of the host. player names whom an action that changes
    // nothing of the game's own was about (the player re-registered).
    void run(Action action, const std::function<void()> &decide, const QString &player = QString());
    // The window alone changed: a panel, the odds option, a setting while
    // no action runs.
    void viewChanged();

    // The game's part of a kept state comes back, saying nothing; the window
    // brings back its own. The game goes on as the one the journal resumed.
    void restoreGame(const GameSnapshot &snapshot);

    // The console closes: a game whose alert has been raised ends.
    void closeConsole();
    // The host starts a new game: the one under way ends now, alert or not,
    // and the next press of REGS begins the next.
    void endGame();

private:
    std::optional<JournalEvent> describe(Action action, const GameSnapshot &before, const GameSnapshot &after,
                                         const QString &player, bool saidAnything) const;
    void report(bool written);
    void settleSettings();
    // Keeps a change of the window alone and tells the listeners.
    void keepView(const GameSnapshot &after);

    Game &m_game;
    ActionHold &m_hold;
    ViewReader m_view;
    std::unique_ptr<GameJournal> m_nullJournal;
    GameJournal *m_journal = nullptr;
    ProblemHandler m_onProblem;
    QList<GameListener *> m_listeners;
    bool m_running = false;
    bool m_gameBegun = false;
    bool m_failing = false;
    // What the journal was last given, or the state resumed from.
    GameSnapshot m_last;
    bool m_alertPending = false;
    bool m_delayPending = false;
};
