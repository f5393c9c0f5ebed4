/*
 * Joins GameNight to a GameHost: each query reads the host's state or game afresh, each step is
 * passed straight to the host, and the host's signals tell the night when to look again.
 */
#include "gamehosttable.h"

#include "chatlink/chatlink.h"
#include "gamenight.h"
#include "host/gamehost.h"

void GameHostTable::follow(GameNight &night)
{
    QObject::connect(&m_host, &GameHost::actionEnded, &night, &GameNight::actionEnded);
    // A return to the start takes the same slot as an action's end: settle() resets the night once
    // inPlay() is false.
    QObject::connect(&m_host, &GameHost::returnedToStart, &night, &GameNight::actionEnded);
    QObject::connect(&m_host, &GameHost::privateMessage, &night, &GameNight::heardPrivate);
}

bool GameHostTable::inPlay() const
{
    return m_host.state().stage == GameState::Stage::Gameplay;
}

bool GameHostTable::isActionRunning() const
{
    return m_host.isActionRunning();
}

qint64 GameHostTable::markerRound() const
{
    // GameNight tests this for change, not for order, but it must not be negative: -1 there means
    // that no step is waiting.
    return m_host.state().roundCounter;
}

QString GameHostTable::currentPlayer() const
{
    return m_host.state().currentName;
}

qint64 GameHostTable::currentTotal() const
{
    return m_host.state().scoreAt(m_host.state().currentPlayer);
}

bool GameHostTable::repliesInWords(const QString &player) const
{
    return m_host.game().repliesInWords(player);
}

bool GameHostTable::rollStands() const
{
    // Each turn begins with no choice: a ROLL here is this player's own.
    return m_host.state().choice == Choice::Roll;
}

bool GameHostTable::alertRaised() const
{
    return m_host.game().winner().has_value();
}

void GameHostTable::playStep()
{
    m_host.playStep();
}

void GameHostTable::skipCurrentTurn()
{
    m_host.skipTurn();
}

void GameHostTable::sendPrivate(const QString &nick, const QString &text)
{
    m_host.chat().sendEsp(nick, text);
}
