#include "doorprizes.h"

#include "chatlink/pigshost.h"
#include "consoletexts.h"
#include "game/randomsource.h"
#include "game/roster.h"

#include <algorithm>
#include <cmath>

DoorPrizes::DoorPrizes(PigsHost &host, const Roster &roster, RandomSource &random)
    : m_host(host)
    , m_roster(roster)
    , m_random(random)
{}

void DoorPrizes::draw()
{
    m_host.sayPublic(ConsoleTexts::kDrawing.toString());
    QStringList pool;
    if (m_roster.size() == 0)
        m_host.sayPublic(ConsoleTexts::kNoPlayers.toString());
    else
        pool = m_roster.plyrlist();
    pool.removeIf([this](const QString &name) { return m_winners.contains(name, Qt::CaseSensitive); });
    if (pool.isEmpty()) {
        m_host.sayPublic(ConsoleTexts::kNoNamesLeft.toString());
        return;
    }
    const qsizetype n = pool.size();
    // r × n can round up to n when r is the largest draw below 1.
    const qsizetype pick = std::min(n - 1, qsizetype(std::floor(m_random.next() * double(n))));
    const QString winner = pool.at(pick);
    m_winners.append(winner);
    m_host.sayPublic(ConsoleTexts::kWinnerIs % winner);
}

void DoorPrizes::listWinners()
{
    if (m_winners.isEmpty()) {
        m_host.sayPublic(ConsoleTexts::kNobodyDrawn.toString());
        return;
    }
    m_host.sayPublic(ConsoleTexts::kWinnersHead.toString());
    for (const QString &name : m_winners)
        m_host.sayPublic(name);
    m_host.sayPublic(ConsoleTexts::kWinnersEnd.toString());
}
