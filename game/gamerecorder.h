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

    // One line that says why the record of the game is not being kept; empty
    // once writing works again.
    using ProblemHandler = std::function<void(const QString &problem)>;

    GameRecorder(Game &game, ActionHold &hold);
    ~GameRecorder();
    GameRecorder(const GameRecorder &) = delete;
    GameRecorder &operator=(const GameRecorder &) = delete;

    // Null: nothing is kept. The journal outlives the recorder's use of it.
    void setJournal(GameJournal *journal);
    GameJournal &journal() const { return *m_journal; }
    void setProblemHandler(ProblemHandler handler) { m_onProblem = std::move(handler); }
    void addListener(GameListener *listener);

    // The game as it stands now, the window's view of it included.
    GameState snapshot() const;

    // Runs one action of the host. player names whom an action that changes
    // nothing of the game's own was about (the player re-registered).
    void run(Action action, const std::function<void()> &decide, const QString &player = QString());
    // The window alone changed: a panel, the odds option, a setting while
    // no action runs.
    void viewChanged();

    // A kept state comes back, saying nothing. The game goes on as the one
    // the journal resumed.
    void restoreGame(const GameState &snapshot);

    // The console closes: a game whose alert has been raised ends.
    void closeConsole();
    // The host starts a new game: the one under way ends now, alert or not,
    // and the next press of REGS begins the next.
    void endGame();

private:
    std::optional<JournalEvent> describe(Action action, const GameState &before, const GameState &after,
                                         const QString &player, bool saidAnything) const;
    void report(bool written);
    void settleSettings();
    // Keeps a change of the window alone and tells the listeners.
    void keepView(const GameState &after);

    Game &m_game;
    ActionHold &m_hold;
    std::unique_ptr<GameJournal> m_nullJournal;
    GameJournal *m_journal = nullptr;
    ProblemHandler m_onProblem;
    QList<GameListener *> m_listeners;
    bool m_running = false;
    bool m_gameBegun = false;
    bool m_failing = false;
    // What the journal was last given, or the state resumed from.
    GameState m_last;
    bool m_alertPending = false;
    bool m_delayPending = false;
};
