#pragma once

#include "doorprizes.h"
#include "game/actionhold.h"
#include "game/game.h"
#include "game/gamedisplay.h"
#include "game/gamelistener.h"
#include "game/gamerecorder.h"
#include "rostermodel.h"
#include "rostertools.h"

#include <QObject>
#include <QVariantMap>

#include <functional>

class ChatLink;
class ChatLogReader;
class RandomSource;

// The host of one game: the one owner of the game, its record, the hold on
// what an action says, the roster tools, the door prizes and the settings.
// A window is a view of it: it calls the host's actions and shows what the
// host tells it. Each action runs to its end before another starts; one
// asked for meanwhile is refused, since nothing re-enters a running action.
class GameHost : public QObject, private GameDisplay
{
    Q_OBJECT
public:
    using Stage = GameState::Stage;
    using Odds = GameState::Odds;

    GameHost(ChatLink &chat, ChatLogReader &reader, RandomSource &random, QObject *parent = nullptr);
    ~GameHost() override;

    Game &game() { return m_game; }
    const GameState &state() const { return m_game.state(); }
    ChatLink &chat() { return m_chat; }
    // Keeps every action in the journal it is given and tells the listeners.
    GameRecorder &recorder() { return m_recorder; }
    // The roster as the room has heard of it, for every list that shows it.
    RosterModel &rosterModel() { return m_rosterModel; }
    const RosterTools &rosterTools() const { return m_rosterTools; }
    bool isActionRunning() const { return m_running; }

    // The stages, forward only.
    void startHosting();      // START: registration opens
    void takeRegistrations(); // REGS
    void closeRegistration(); // "Continue to Select Odds"
    void chooseOdds(Odds odds);
    void startGame(); // "Continue to Game"
    void playStep();  // PIGS
    // Registration may close once registrations have been taken.
    bool canCloseRegistration() const { return m_registrationsTaken; }
    bool canStartGame() const { return state().odds != Odds::None; }

    void listPlayers();
    void listScores();
    void drawDoorPrize();
    void listDoorPrizeWinners();

    // The fixes: opening the panel clears the selection.
    void openFixes();
    void selectFix(qsizetype row);
    void clearFixSelection();
    void skipTurn();
    void removeSelected();
    void reregisterSelected();
    // Takes roster entry k out, with the line that says so.
    void removePlayer(qsizetype k);

    // The amount exactly as typed, as it is typed; kept once the typing is
    // done.
    void setAlertAmount(const QString &typed);
    void keepAlertAmount();
    // The lag delay setting, 1 to 25; kept when keep is true.
    void setDelay(int value, bool keep);
    // What the window keeps of its own changed: kept, and the listeners told.
    void setView(const QVariantMap &view);

    // A fresh host comes back to a kept state, saying nothing.
    void restore(const GameState &kept);
    // Back to the start stage, ready for START, with an empty roster and the
    // game's fields as at the start; the door-prize winners, the alert
    // amount and the delay stay for the run, and the round numbers go on, so
    // no marker of the new game repeats one the room has seen. Says nothing.
    // Waits for an action in progress to end.
    void startNewGame();
    // The console closes: a game whose alert has been raised ends.
    void closeConsole();

Q_SIGNALS:
    // The stage, or whether the stage's buttons may be pressed, changed.
    void stageChanged();
    void pigsShown(int pigOne, int pigTwo);
    void rollShown(const QString &playername, const QString &rollTotal, const QString &saved);
    // The fixes are in reach: the game had its first press of PIGS.
    void fixesReached();
    // The fixes list's selection or the fixes' enabled state changed.
    void fixesChanged();
    // The alert amount, the delay or the odds changed from the host's side.
    void settingsChanged();
    // Back at the start stage for a new game.
    void returnedToStart();
    // Why the games are not being kept; empty when they are.
    void storeProblem(const QString &problem);
    // An action has ended, its lines out.
    void actionEnded();
    // A private message to the host has arrived.
    void privateMessage(const QString &sender, const QString &text);

private:
    // Runs an action unless one is running; true when it ran.
    bool act(const std::function<void()> &action);
    void record(GameRecorder::Action kind, const std::function<void()> &decide,
                const std::function<QString()> &player = {});
    void viewChanged(const std::function<void()> &change);
    void returnToStart();
    // Private messages came: answered once no action runs.
    void heardPrivateMessage();

    void selectPigs(int pigOne, int pigTwo) override;
    void fixesInReach() override;
    void registrationsTaken() override;
    void showRoll(const QString &playername, const QString &rollTotal, const QString &saved) override;
    void showRoster(const QStringList &plyrlist) override;

    ChatLink &m_chat;
    ActionHold m_hold;
    Game m_game;
    RosterModel m_rosterModel;
    // A bank's total shows in the standings as soon as the bank is made,
    // while the action's lines still wait their turn to go out to the room.
    class RosterFollower final : public GameListener
    {
    public:
        explicit RosterFollower(RosterModel &roster)
            : m_roster(roster)
        {}
        void actionCommitted(const GameState &, const JournalEvent &) override { m_roster.followTotals(); }
        void viewChanged(const GameState &) override {}

    private:
        RosterModel &m_roster;
    };
    RosterFollower m_rosterFollower{m_rosterModel};
    RosterTools m_rosterTools;
    DoorPrizes m_doorPrizes;
    GameRecorder m_recorder;
    bool m_running = false;
    bool m_newGamePending = false;
    bool m_restoring = false;
    bool m_registrationsTaken = false;
    bool m_arrivalsPending = false;
};
