/*
 * Keeps games in a list that only grows. m_current is the index of the game being written and
 * m_openEvent that of its action not yet ended, with -1 for none. commitOutcome adds an event and
 * replaces the snapshot, and endAction then marks that event as ended. After a refused start,
 * m_startPending lets the next commitOutcome or saveView begin the game.
 */
#include "memoryjournal.h"

using namespace Qt::StringLiterals;

MemoryJournal::MemoryJournal(Clock clock)
    : m_clock(std::move(clock))
{}

QDateTime MemoryJournal::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

bool MemoryJournal::refuse()
{
    m_error = u"the disk is full; this action is not kept"_s;
    return false;
}

// Both callers turn back while m_failing is set, so beginGame cannot refuse when it is called from
// here.
bool MemoryJournal::startIfPending(const GameState &after)
{
    // Before the first REGS there is nothing to keep; a game whose start
    // failed begins with the first action kept.
    if (m_current < 0 && m_startPending)
        beginGame(after);
    return m_current >= 0;
}

// The pointer leads into the storage of m_games and holds only until the next append, so callers
// use it at once.
MemoryJournal::Game *MemoryJournal::find(qint64 id)
{
    for (Game &game : m_games) {
        if (game.record.id == id)
            return &game;
    }
    return nullptr;
}

std::optional<JournalGame> MemoryJournal::unendedGame()
{
    for (qsizetype i = m_games.size() - 1; i >= 0; --i) {
        const Game &game = m_games.at(i);
        if (game.ended)
            continue;
        JournalGame record = game.record;
        // Only the returned copy gets unfinished. With eventEnded {true, false} the second event
        // is reported; with {true, true} none is.
        if (!game.eventEnded.isEmpty() && !game.eventEnded.constLast())
            record.unfinished = game.events.constLast();
        return record;
    }
    return std::nullopt;
}

bool MemoryJournal::resumeGame(qint64 id)
{
    Game *game = find(id);
    if (!game || game->ended) {
        m_error = u"game "_s % QString::number(id) % u" is not open"_s;
        return false;
    }
    m_current = game - m_games.data();
    m_startPending = false;
    m_openEvent = -1;
    m_error.clear();
    return true;
}

bool MemoryJournal::beginGame(const GameState &start)
{
    if (m_failing) {
        // The former game is let go but not marked as ended, so unendedGame can still find it.
        m_current = -1;
        m_startPending = true;
        return refuse();
    }
    m_startPending = false;
    for (Game &game : m_games)
        game.ended = true;
    Game game;
    // Games are never removed, so the last id is the highest: after 1 and 2 comes 3.
    game.record.id = m_games.isEmpty() ? 1 : m_games.constLast().record.id + 1;
    game.record.started = now();
    game.record.snapshot = start;
    m_games.append(game);
    m_current = m_games.size() - 1;
    m_openEvent = -1;
    m_error.clear();
    return true;
}

qint64 MemoryJournal::gameId() const
{
    return m_current >= 0 ? m_games.at(m_current).record.id : 0;
}

QString MemoryJournal::winner() const
{
    return m_current >= 0 ? m_games.at(m_current).record.winner : QString();
}

bool MemoryJournal::endGame(qint64 id)
{
    Game *game = find(id);
    if (!game) {
        m_error = u"game "_s % QString::number(id) % u" is not kept"_s;
        return false;
    }
    game->ended = true;
    m_startPending = false;
    if (game - m_games.data() == m_current) {
        m_current = -1;
        m_openEvent = -1;
    }
    m_error.clear();
    return true;
}

GameState MemoryJournal::snapshot() const
{
    return m_current >= 0 ? m_games.at(m_current).record.snapshot : GameState();
}

bool MemoryJournal::commitOutcome(const GameState &after, const JournalEvent &event)
{
    if (m_failing)
        return refuse();
    if (!startIfPending(after))
        return true;
    Game &game = m_games[m_current];
    JournalEvent stamped = event;
    if (!stamped.time.isValid())
        stamped.time = now();
    game.events.append(stamped);
    game.eventEnded.append(false);
    game.record.snapshot = after;
    // The first alert with a named player settles the winner; later alerts leave it as it is.
    if (event.raisedAlert && game.record.winner.isEmpty())
        game.record.winner = event.player;
    m_openEvent = game.events.size() - 1;
    m_error.clear();
    return true;
}

bool MemoryJournal::endAction()
{
    if (m_current >= 0 && m_openEvent >= 0)
        m_games[m_current].eventEnded[m_openEvent] = true;
    m_openEvent = -1;
    return true;
}

bool MemoryJournal::saveView(const GameState &after)
{
    if (m_failing)
        return refuse();
    if (!startIfPending(after))
        return true;
    m_games[m_current].record.snapshot = after;
    m_error.clear();
    return true;
}
