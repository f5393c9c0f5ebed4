/*
 * Builds a game's course one turn at a time. Passes and Pig Outs, called directly or taken from
 * journal events by add, find their player through entry and finish in endTurn, which adds the
 * point and keeps the highest total and longest run of turns. The serial changes when the course
 * is cleared or a player renamed, not when a turn is added.
 */
#include "gamecourse.h"

#include "store/reportprinter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

quint64 GameCourse::nextSerial()
{
    // One thread: no two courses are made at once.
    static quint64 serial = 0;
    // Counting starts at 1, so a drawing that holds 0 has matched no course yet.
    return ++serial;
}

void GameCourse::clear()
{
    *this = GameCourse();
}

void GameCourse::start(const QStringList &players)
{
    // The fresh object brings a new serial with it.
    clear();
    for (const QString &name : players)
        entry(name);
}

// Adds an unknown player at turn 0. The reference points into the hash, so use it before another
// player is added.
GameCourse::Player &GameCourse::entry(const QString &name)
{
    auto it = m_players.find(name);
    if (it == m_players.end()) {
        m_order.append(name);
        it = m_players.insert(name, Player());
        it->points.append({0, 0});
    }
    return *it;
}

const GameCourse::Player *GameCourse::player(const QString &name) const
{
    const auto it = m_players.constFind(name);
    return it == m_players.cend() ? nullptr : &*it;
}

void GameCourse::endTurn(Player &p, qint64 total)
{
    ++p.turns;
    ++m_turnsPlayed;
    // Banking 20 and then 15 leaves the points (0, 0), (1, 20) and (2, 35).
    p.points.append({p.turns, total});
    m_highest = std::max(m_highest, total);
    m_longest = std::max(m_longest, p.turns);
}

void GameCourse::addPass(const QString &player, qint64 points, qint64 total)
{
    Player &p = entry(player);
    p.bestTurn = std::max(p.bestTurn, points);
    m_last = player;
    endTurn(p, total);
}

void GameCourse::addPigOut(const QString &player, qint64 total)
{
    Player &p = entry(player);
    ++p.pigOuts;
    m_last = player;
    endTurn(p, total);
}

bool GameCourse::add(const JournalEvent &event)
{
    switch (event.kind) {
    case JournalEvent::Kind::Pass:
        addPass(event.player, event.points, event.total);
        return true;
    case JournalEvent::Kind::PigOut:
        addPigOut(event.player, event.total);
        return true;
    default:
        return false;
    }
}

bool GameCourse::rename(const QString &from, const QString &to)
{
    // Taking a name already in use would overwrite that player's turns.
    if (from == to || !m_players.contains(from) || m_players.contains(to))
        return false;
    m_players.insert(to, m_players.take(from));
    m_order[m_order.indexOf(from)] = to;
    if (m_last == from)
        m_last = to;
    // What was drawn carries the old name: a drawing begins again.
    m_serial = nextSerial();
    return true;
}

QString GameCourse::csv() const
{
    QString out = u"player,turn,total\r\n"_s;
    for (const QString &name : m_order) {
        const QString field = ReportPrinter::csvField(name);
        for (const Point &point : m_players.value(name).points)
            out += field % u',' % QString::number(point.turn) % u',' % QString::number(point.total) % u"\r\n";
    }
    return out;
}
