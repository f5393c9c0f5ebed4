/*
 * Draws a random player who has not won before and reports draws and winners in public chat. The
 * winners live in the shared game state, not here. Each draw copies the player list, strikes out
 * earlier winners and appends the new name to that state.
 */
#include "doorprizes.h"

#include "chatlink/chatlink.h"
#include "consoletexts.h"
#include "game/gamestate.h"
#include "game/randomsource.h"

#include <algorithm>
#include <cmath>

DoorPrizes::DoorPrizes(ChatLink &chat, GameState &state, RandomSource &random)
    : m_chat(chat)
    , m_state(state)
    , m_random(random)
{}

const QStringList &DoorPrizes::winners() const
{
    return m_state.doorPrizeWinners;
}

void DoorPrizes::draw()
{
    m_chat.sayPublic(ConsoleTexts::kDrawing.toString());
    QStringList pool;
    if (m_state.size() == 0)
        m_chat.sayPublic(ConsoleTexts::kNoPlayers.toString());
    else
        pool = m_state.plyrlist();
    QStringList &winners = m_state.doorPrizeWinners;
    // Only the local copy shrinks. The match is exact, so a name that differs in case still counts
    // as new.
    pool.removeIf([&winners](const QString &name) { return winners.contains(name, Qt::CaseSensitive); });
    // With no players both lines go out, since the pool is then empty too.
    if (pool.isEmpty()) {
        m_chat.sayPublic(ConsoleTexts::kNoNamesLeft.toString());
        return;
    }
    // At least 1 here. With n = 4, a draw of 0.6 gives floor(2.4), so index 2.
    const qsizetype n = pool.size();
    // r × n can round up to n when r is the largest draw below 1.
    const qsizetype pick = std::min(n - 1, qsizetype(std::floor(m_random.next() * double(n))));
    const QString winner = pool.at(pick);
    winners.append(winner);
    m_chat.sayPublic(ConsoleTexts::kWinnerIs % winner);
}

void DoorPrizes::listWinners()
{
    if (m_state.doorPrizeWinners.isEmpty()) {
        m_chat.sayPublic(ConsoleTexts::kNobodyDrawn.toString());
        return;
    }
    m_chat.sayPublic(ConsoleTexts::kWinnersHead.toString());
    for (const QString &name : m_state.doorPrizeWinners)
        m_chat.sayPublic(name);
    m_chat.sayPublic(ConsoleTexts::kWinnersEnd.toString());
}
