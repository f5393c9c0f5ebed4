/*
 * Says the roster listings in the room and carries out the host's fixes on the running game. A
 * removal or re-registration speaks first, then passes its change of selection and buttons through
 * later(), so the panel can follow the chat lines. The selection is a bare row number into the
 * live roster, checked against its size before use.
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
    chat.sayPublic(ConsoleTexts::kPlayersHeadOpen % QString::number(m_game.state().totalPlayers)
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

const QStringList &RosterTools::fixList() const
{
    return m_game.roster().plyrlist();
}

void RosterTools::later(std::function<void()> effect)
{
    if (m_later)
        m_later(std::move(effect));
    else
        effect();
}

void RosterTools::fillFixList()
{
    m_selected = -1;
    Q_EMIT fixesChanged();
}

void RosterTools::selectFix(qsizetype k)
{
    if (k < 0 || k >= fixList().size())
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
    // Said first, so it precedes whatever the next turn says.
    m_game.chat().sayPublic(ConsoleTexts::kSkipping.toString());
    m_game.startNextTurn();
}

void RosterTools::removeSelected()
{
    // The buttons stay enabled when the panel was reopened after a click, but
    // the refill took the selection away: there is nobody to remove.
    if (hasSelection())
        removePlayer(m_selected);
}

void RosterTools::removePlayer(qsizetype k)
{
    if (k < 0 || k >= fixList().size())
        return;
    // Taken while k still means the leaver: after the removal the same index is the next player or
    // past the end.
    const ChatLink::Text name = m_game.leaverName(k);
    // The text is a function, so the name is read when the chat calls it.
    m_game.chat().sayPublic([name]() -> QString { return ConsoleTexts::kRemoving % name(); });
    // The list and the buttons change once the room has heard whom.
    settleFix(true);
    // Comes last, so the panel's change is queued ahead of anything the game says about the
    // removal.
    m_game.removePlayer(k);
}

void RosterTools::reregisterSelected()
{
    if (!hasSelection())
        return;
    ChatLink &chat = m_game.chat();
    chat.sayPublic(GameTexts::kFixingCard.toString());
    chat.sayPublic(GameTexts::kCallForRegistrations.toString());
    const ChatLink::Text name = m_game.seatName(m_selected);
    chat.sendEsp(name, [name]() -> QString { return GameTexts::kConfirmation % name(); });
    // The entry stays on the roster, so it stays selected; the fixes are off until selectFix() is
    // called again.
    settleFix(false);
}

void RosterTools::settleFix(bool clearSelection)
{
    // This may run after settleFix() has returned, so the flag is captured by value.
    later([this, clearSelection] {
        if (clearSelection)
            m_selected = -1;
        m_fixActionsEnabled = false;
        Q_EMIT fixesChanged();
    });
}
