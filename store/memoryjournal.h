#pragma once

#include "game/gamejournal.h"

#include <QList>

#include <functional>

// A journal that keeps the games of this run in memory: the console's
// fallback when its file cannot be used, and the tests' view of what a game
// commits and when.
class MemoryJournal : public GameJournal
{
public:
    using Clock = std::function<QDateTime()>;

    struct Game
    {
        JournalGame record;
        bool ended = false;
        QList<JournalEvent> events; // with their times stamped
        QList<bool> eventEnded;     // index-parallel to events
    };

    explicit MemoryJournal(Clock clock = {});

    bool isPersistent() const override { return false; }
    QString lastError() const override { return m_error; }
    std::optional<JournalGame> unendedGame() override;
    bool resumeGame(qint64 id) override;
    bool beginGame(const GameState &start) override;
    bool hasGame() const override { return m_current >= 0; }
    qint64 gameId() const override;
    QString winner() const override;
    bool endGame(qint64 id) override;
    bool commitOutcome(const GameState &after, const JournalEvent &event) override;
    bool endAction() override;
    bool saveView(const GameState &after) override;

    const QList<Game> &games() const { return m_games; }
    // The current game's state as last committed; the start state without a game.
    GameState snapshot() const;
    // An action has been committed and not yet ended.
    bool actionOpen() const { return m_openEvent >= 0; }
    // Makes every write fail as a full disk does, until set back.
    void setFailing(bool failing) { m_failing = failing; }

private:
    QDateTime now() const;
    bool refuse();
    bool startIfPending(const GameState &after);
    Game *find(qint64 id);

    Clock m_clock;
    QList<Game> m_games;
    qsizetype m_current = -1;
    qsizetype m_openEvent = -1;
    bool m_failing = false;
    bool m_startPending = false;
    QString m_error;
};
