/*
 * Announces the roster and scores in the room and carries out the host's repairs to a game. A
 * refill copies the roster's names, a selection picks an index in that copy, and removing or
 * re-registering acts on that entry, then disables both fixes until the next selection. Changes to
 * the copy, the selection or the flag are reported through fixesChanged.
 */
#include "rostertools.h"

#include "chatlink/chatlink.h"
#include "consoletexts.h"
#include "game/game.h"
#include "game/gametexts.h"

RosterTools::RosterTools(Game &game, QObject *parent)
    : QObject(parent)
    , m_game(game)
{}

void RosterTools::listPlayers()
{
    ChatLink &chat = m_game.chat();
    chat.sayPublic(ConsoleTexts::kPlayersHeadOpen % QString::number(m_game.state().totalplayers)
                   % ConsoleTexts::kPlayersHeadClose);
    for (const QString &name : m_game.roster().plyrlist())
        chat.sayPublic(name);
    chat.sayPublic(ConsoleTexts::kPlayersEnd.toString());
}

void RosterTools::listScores()
{
    ChatLink &chat = m_game.chat();
    chat.sayPublic(ConsoleTexts::kScoresHead.toString());
    const Roster &roster = m_game.roster();
    for (qsizetype i = 0; i < roster.size(); ++i)
        chat.sayPublic(roster.plyrlist().at(i) % ConsoleTexts::kScoreJoin % decimalOrEmpty(roster.scoreAt(i)));
    chat.sayPublic(ConsoleTexts::kScoresEnd.toString());
}

void RosterTools::fillFixList()
{
    m_fixList = m_game.roster().plyrlist();
    m_selected = -1;
    Q_EMIT fixesChanged();
}

void RosterTools::selectFix(qsizetype k)
{
    // With three names, 0 to 2 pass; -1 or 3 leaves the old selection and flag alone and sends no
    // signal.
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
    m_game.chat().sayPublic(ConsoleTexts::kSkipping.toString());
    m_game.startNextTurn();
}

void RosterTools::removeSelected()
{
    // The buttons stay enabled when the panel was reopened after a click, but
    // the refill took the selection away: there is nobody to remove.
    if (!hasSelection())
        return;
    const qsizetype k = m_selected;
    // A copy, since removeAt below drops the entry it came from.
    const QString name = m_fixList.at(k);
    m_game.chat().sayPublic(ConsoleTexts::kRemoving % name);
    m_fixList.removeAt(k);
    m_selected = -1;
    // Its one signal also reports the shortened list and cleared selection, before the game
    // removes the player.
    setFixActionsEnabled(false);
    // k was counted in the copy, so the copy must match the roster's order.
    m_game.removePlayer(k);
}

void RosterTools::reregisterSelected()
{
    if (!hasSelection())
        return;
    ChatLink &chat = m_game.chat();
    chat.sayPublic(ConsoleTexts::kFixingCard.toString());
    chat.sayPublic(GameTexts::kCallForRegistrations.toString());
    const QString name = m_fixList.at(m_selected);
    chat.sendEsp(name, GameTexts::kConfirmation % name);
    // The selection stays; only selecting again enables the fixes.
    setFixActionsEnabled(false);
}

void RosterTools::setFixActionsEnabled(bool enabled)
{
    m_fixActionsEnabled = enabled;
    Q_EMIT fixesChanged();
}
