/*
 * Draws prize winners from the roster and says each result in public through the chat link. draw()
 * takes the current names, strikes out those already in m_winners, picks one at random and appends
 * it, so that listWinners() can repeat them in order.
 */
#include "doorprizes.h"

#include "chatlink/chatlink.h"
#include "consoletexts.h"
#include "game/randomsource.h"
#include "game/roster.h"

#include <algorithm>
#include <cmath>

DoorPrizes::DoorPrizes(ChatLink &chat, const Roster &roster, RandomSource &random)
    : m_chat(chat)
    , m_roster(roster)
    , m_random(random)
{}

void DoorPrizes::draw()
{
    m_chat.sayPublic(ConsoleTexts::kDrawing.toString());
    QStringList pool;
    if (m_roster.size() == 0)
        m_chat.sayPublic(ConsoleTexts::kNoPlayers.toString());
    else
        pool = m_roster.plyrlist();
    // Past winners are matched by exact name, case included, so a win by "Ann" does not keep "ann"
    // out.
    pool.removeIf([this](const QString &name) { return m_winners.contains(name, Qt::CaseSensitive); });
    if (pool.isEmpty()) {
        m_chat.sayPublic(ConsoleTexts::kNoNamesLeft.toString());
        return;
    }
    // With four names left and a draw of 0.6, floor(2.4) gives index 2, the third name.
    const qsizetype n = pool.size();
    // r × n can round up to n when r is the largest draw below 1.
    const qsizetype pick = std::min(n - 1, qsizetype(std::floor(m_random.next() * double(n))));
    const QString winner = pool.at(pick);
    m_winners.append(winner);
    m_chat.sayPublic(ConsoleTexts::kWinnerIs % winner);
}

void DoorPrizes::listWinners()
{
    if (m_winners.isEmpty()) {
        m_chat.sayPublic(ConsoleTexts::kNobodyDrawn.toString());
        return;
    }
    m_chat.sayPublic(ConsoleTexts::kWinnersHead.toString());
    for (const QString &name : m_winners)
        m_chat.sayPublic(name);
    m_chat.sayPublic(ConsoleTexts::kWinnersEnd.toString());
}
