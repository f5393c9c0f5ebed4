#include "rostertools.h"

#include "chatlink/pigshost.h"
#include "consoletexts.h"
#include "game/game.h"
#include "game/gametexts.h"

RosterTools::RosterTools(Game &game, QObject *parent)
    : QObject(parent)
    , m_game(game)
{}

void RosterTools::listPlayers()
{
    PigsHost &host = m_game.host();
    host.sayPublic(ConsoleTexts::kPlayersHeadOpen % QString::number(m_game.state().totalplayers)
                   % ConsoleTexts::kPlayersHeadClose);
    for (const QString &name : m_game.roster().plyrlist())
        host.sayPublic(name);
    host.sayPublic(ConsoleTexts::kPlayersEnd.toString());
}

void RosterTools::listScores()
{
    PigsHost &host = m_game.host();
    host.sayPublic(ConsoleTexts::kScoresHead.toString());
    const Roster &roster = m_game.roster();
    for (qsizetype i = 0; i < roster.size(); ++i)
        host.sayPublic(roster.plyrlist().at(i) % ConsoleTexts::kScoreJoin % decimalOrEmpty(roster.scoreAt(i)));
    host.sayPublic(ConsoleTexts::kScoresEnd.toString());
}

void RosterTools::fillFixList()
{
    m_fixList = m_game.roster().plyrlist();
    m_selected = -1;
    Q_EMIT fixesChanged();
}

void RosterTools::selectFix(qsizetype k)
{
    if (k < 0 || k >= m_fixList.size())
        return;
    m_selected = k;
    m_fixActionsEnabled = true;
    Q_EMIT fixesChanged();
}

void RosterTools::clearFixSelection()
{
    if (m_selected < 0)
        return;
    m_selected = -1;
    Q_EMIT fixesChanged();
}

void RosterTools::skipTurn()
{
    m_game.host().sayPublic(ConsoleTexts::kSkipping.toString());
    m_game.startNextTurn();
}

void RosterTools::removeSelected()
{
    // The buttons stay enabled when the panel was reopened after a click, but
    // the refill took the selection away: there is nobody to remove.
    if (!hasSelection())
        return;
    const qsizetype k = m_selected;
    const QString name = m_fixList.at(k);
    m_game.host().sayPublic(ConsoleTexts::kRemoving % name);
    m_fixList.removeAt(k);
    m_selected = -1;
    setFixActionsEnabled(false);
    m_game.removePlayer(k);
}

void RosterTools::reregisterSelected()
{
    if (!hasSelection())
        return;
    PigsHost &host = m_game.host();
    host.sayPublic(ConsoleTexts::kFixingCard.toString());
    host.sayPublic(GameTexts::kCallForRegistrations.toString());
    const QString name = m_fixList.at(m_selected);
    host.sendEsp(name, GameTexts::kConfirmation % name);
    setFixActionsEnabled(false);
}

void RosterTools::setFixActionsEnabled(bool enabled)
{
    m_fixActionsEnabled = enabled;
    Q_EMIT fixesChanged();
}
