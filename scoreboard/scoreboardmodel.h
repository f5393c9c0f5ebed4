#pragma once

#include "game/gamelistener.h"
#include "game/roomlistener.h"
#include "game/roster.h"
#include "gamecourse.h"
#include "host/rostermodel.h"
#include "standingsmodel.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

// What the scoreboard shows, followed from the game's own state and actions
// and from what the chat link reports, never from the chat text. No widgets:
// the window only draws it.
class ScoreboardModel : public QObject, public GameListener, public RoomListener
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    using Landings = std::array<qint64, 6>; // by position code

    static inline const QString &kLeftMark = StandingsModel::kLeftMark;

    struct Standing
    {
        int place = 0; // equal totals share a place
        QString name;
        qint64 total = 0;
        qint64 turns = 0;
        qint64 pigOuts = 0;
        qint64 bestTurn = 0;
        bool current = false; // the player whose turn it is
        QString mark;         // left the room, changed name; empty otherwise
        QString account;      // the services account the player is logged in to; empty for none or not known
        bool operator==(const Standing &) const = default;
    };

    struct Registrations
    {
        int scans = 0;        // REGS presses of this game
        qsizetype count = 0;  // on the roster after the latest one
        QStringList newNames; // that the latest one added
    };

    explicit ScoreboardModel(Clock clock = {}, QObject *parent = nullptr);

    void actionCommitted(const GameState &after, const JournalEvent &event) override;
    void viewChanged(const GameState &after) override;
    void gameBegun(const GameState &start) override;
    void gameEnded(const QString &winner) override;
    // A game taken up where a previous run left it: its state, the turns
    // the games file kept of it, whoever had raised the alert and how its
    // pigs had landed, in the game's odds.
    void resume(const GameState &now, const GameCourse &course, const QString &winner, const Landings &landed);

    void linkStateChanged(const QString &text) override;
    void memberJoined(const QString &name) override;
    void memberLeft(const QString &name) override;
    void memberRenamed(const QString &oldName, const QString &newName) override;
    void memberAccount(const QString &name, const QString &account) override;

    // The standings follow this roster model, the one the console's lists
    // show, from now on; without one, or when it goes, they follow the
    // game's state as it is reported (as for a game read from the games
    // file).
    void setRoster(RosterModel *roster);
    // Highest total first; the roster's order between equal totals.
    QList<Standing> standings() const;
    StandingsModel &standingsModel() { return m_standings; }
    // A player's note as the standings show it: for the player to play the
    // turn's text and what ofTurn adds to it, then the mark, then what after
    // adds (the window's additions, in their places).
    QString note(const QString &name, bool current, const QString &mark, const QStringList &ofTurn = {},
                 const QStringList &after = {}) const;
    // Empty for the model's own.
    void setNoteMaker(StandingsModel::NoteMaker maker);
    const GameState &snapshot() const { return m_snapshot; }
    bool inGameplay() const { return m_snapshot.stage == GameState::Stage::Gameplay; }
    QString currentPlayer() const;
    qint64 runningRoll() const { return m_snapshot.rollTotal; }
    // Since the marker that prompted the current player; nothing outside the
    // gameplay stage.
    std::optional<qint64> secondsSincePrompt() const;
    // The action that ran last has said its last line. A marker it decided
    // prompted its player only now, with its line in the room, which is when
    // the game night's clock starts too; without this call the prompt counts
    // from the action's decision.
    void actionEnded();
    // The model begins to follow while an action runs: the marker that
    // stands may be the action's own, said with its last line.
    void followFromActionEnd() { m_promptedAtActionEnd = true; }
    const Registrations &registrations() const { return m_registrations; }
    QString linkState() const { return m_linkState; }
    // The first player who reached the alert amount in this game.
    QString winner() const { return m_winner; }
    bool gameOver() const { return m_ended; }
    // The amount as the game reads it; nothing when it is no number.
    std::optional<qint64> alertAmount() const;
    const GameCourse &course() const { return m_course; }
    // How the pigs of this game's throws landed, each pig counted.
    Landings landings(GameState::Odds odds) const;
    GameState::Odds odds() const { return m_snapshot.odds; }

    // One line: the link, the registrations, who is to play.
    QString statusLine() const;
    // "to play, roll N, prompted … ago" of the current player.
    QString turnText() const;
    static QString ageText(qint64 seconds);

Q_SIGNALS:
    // Anything shown changed.
    void changed();
    // A new game began: what was this game's is the last game's now.
    void gameStarted();
    // A turn ended: the course has a new point.
    void turnEnded();
    // A player of the course goes by a new name now.
    void courseRenamed();
    void winnerFound(const QString &winner);
    void pigsLanded();

private:
    QDateTime now() const;
    void reset();
    // True when the state prompts a player anew.
    bool follow(const GameState &after);
    void followRoster();

    Clock m_clock;
    GameState m_snapshot;
    GameCourse m_course;
    Registrations m_registrations;
    QDateTime m_promptedAt;
    // The running action's marker is said with its last line.
    bool m_promptedAtActionEnd = false;
    QString m_linkState;
    QString m_winner;
    bool m_ended = false;
    // The roster as the reports tell it, and its model: the standings' own
    // when no other is given.
    Roster m_reported;
    RosterModel m_reportedModel{m_reported};
    StandingsModel m_standings{m_course};
    QPointer<RosterModel> m_shared;
    Landings m_normal{};
    Landings m_easy{};
};
