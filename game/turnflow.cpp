// Turn flow: who plays, the round marker, the card, the bank.
#include "game.h"

#include "chatlink/chatlink.h"
#include "chatlink/cp1252.h"
#include "chatlink/numbertext.h"
#include "gametexts.h"
#include "gamewindow.h"

#include <cmath>

Game::Game(ChatLink &chat, ChatLogReader &reader, RandomSource &random, GameWindow &window)
    : m_chat(chat)
    , m_reader(reader)
    , m_random(random)
    , m_window(window)
{
    m_chat.setRenameHandler([this](const QString &oldName, const QString &newName) {
        followRename(oldName, newName);
        if (m_afterRename)
            m_afterRename();
    });
}

void Game::followRename(const QString &oldName, const QString &newName)
{
    if (!m_markerSaidAs.isEmpty() && Cp1252::encode(oldName) == m_markerSaidAs)
        m_markerNameLeft = true;
    renamePlayer(oldName, newName);
}

Game::~Game()
{
    m_chat.setRenameHandler({});
}

QString Game::markerLine(qint64 round, const QString &playername)
{
    return GameTexts::kMarkerOpen % QString::number(round) % GameTexts::kMarkerPrompt % playername;
}

QString Game::cardMessage(const QString &pone, const QString &ptwo, const QString &playstate, const QString &score)
{
    return GameTexts::kCardOpen % pone % GameTexts::kCardPig2 % ptwo % GameTexts::kCardState % playstate
        % GameTexts::kCardScore % score;
}

void Game::showRoll()
{
    m_window.showRoll(m_state.playername, QString::number(m_state.RollTotal), decimalOrEmpty(m_state.Saved));
}

void Game::startNextTurn()
{
    // The wrap is judged by totalplayers, not by the length of the roster.
    const qsizetype last = m_state.totalplayers - 1;
    qsizetype next = m_state.playernumber + 1;
    if (last < next)
        next = 0;
    m_state.playername = m_roster.playerAt(next).value_or(QString());
    m_state.playernumber = next;
    m_state.Saved = m_roster.scoreAt(next);
    m_state.RollTotal = 0;
    m_state.playerchoice = Choice::None;
    showRoll();
    sayRoundMarker();
    // A player in a chat client may not watch the room: the turn is
    // announced to them privately too.
    if (m_plainWords && m_words.repliesInWords(m_state.playername))
        m_chat.sendEsp(m_state.playername, PlainWords::yourTurn(m_state.Saved));
}

void Game::sayRoundMarker()
{
    m_state.roundcounter += 1;
    const QString line = markerLine(m_state.roundcounter, m_state.playername);
    m_chat.sayPublic(line);
    m_markerSaidAs = m_chat.ownAvatar();
    m_markerNameLeft = false;
    m_state.marker = line;
}

void Game::sendCardAndMoveOn()
{
    QString score;
    bool nextPlayer = false;
    switch (m_state.playstate) {
    case PlayState::Passed:
        score = QString::number(m_state.bugfix);
        nextPlayer = true;
        break;
    case PlayState::PiggedOut:
        // The player's own total, which a Pig Out leaves as it was; the
        // latest pass of the game may have been somebody else's.
        score = decimalOrEmpty(m_roster.scoreAt(m_state.playernumber));
        nextPlayer = true;
        break;
    case PlayState::Rolled:
        score = QString::number(m_state.RollTotal);
        break;
    case PlayState::NoChoiceYet:
        score = decimalOrEmpty(m_state.Saved);
        break;
    default:
        return;
    }
    reportStep(score);
    if (nextPlayer)
        startNextTurn();
    else
        sayRoundMarker();
}

void Game::reportStep(const QString &score)
{
    if (!m_plainWords || !m_words.repliesInWords(m_state.playername)) {
        m_chat.sendEsp(m_state.playername,
                       cardMessage(QString::number(m_state.pone), QString::number(m_state.ptwo),
                                   QString::number(int(m_state.playstate)), score));
        return;
    }
    PlainWords::Step step;
    step.state = m_state.playstate;
    step.pigOne = m_state.pone;
    step.pigTwo = m_state.ptwo;
    step.label = m_throwLabel;
    step.points = m_throwPoints;
    step.lostRoll = m_lostRoll;
    switch (m_state.playstate) {
    case PlayState::Passed:
        step.roll = m_banked;
        step.total = m_state.bugfix;
        break;
    case PlayState::PiggedOut:
        step.total = m_roster.scoreAt(m_state.playernumber);
        break;
    case PlayState::Rolled:
        step.roll = m_state.RollTotal;
        step.total = m_state.Saved;
        break;
    case PlayState::NoChoiceYet:
        step.total = m_state.Saved;
        break;
    }
    m_chat.sendEsp(m_state.playername, PlainWords::stepText(step));
}

void Game::bankRoll()
{
    const qint64 roll = m_state.RollTotal;
    m_banked = roll;
    m_state.RollTotal = 0;
    m_state.playstate = PlayState::Passed;
    const qsizetype index = m_state.playernumber;
    const qint64 total = roll + m_roster.scoreAt(index).value_or(0);
    m_state.bugfix = total;
    showRoll();
    // The room hears the points banked; the card carries the new total.
    m_chat.sayPublic(m_state.playername % u" Saves " % QString::number(roll) % u" points.");
    // A turn that belongs to no roster entry (an empty roster) banks nowhere.
    m_roster.setScore(index, total);
    const QString typed = m_window.alertAmount();
    if (reachesAlert(total, typed))
        m_chat.sayPublic(u"ALERT: " % m_state.playername % u" has saved the required ammount: " % typed);
    sendCardAndMoveOn();
}

bool Game::reachesAlert(qint64 total, const QString &typedAmount)
{
    const auto amount = NumberText::parseAmount(typedAmount);
    return amount && double(total) >= std::floor(*amount);
}

void Game::restore(const GameState &state, const Roster &roster)
{
    m_state = state;
    m_roster = roster;
    m_avylist.clear();
    m_keptRegistrations = roster.plyrlist();
}

void Game::startGame()
{
    if (m_window.easySelected())
        m_chat.sayPublic(GameTexts::kEasyChosen.toString());
    if (m_window.normalSelected())
        m_chat.sayPublic(GameTexts::kNormalChosen.toString());
    startNextTurn();
}

void Game::removePlayer(qsizetype k)
{
    if (k < 0 || k >= m_roster.size())
        return;
    m_roster.removeAt(k);
    m_state.totalplayers = m_roster.size();
    m_window.showRoster(m_roster.plyrlist());
    const qsizetype current = m_state.playernumber;
    if (current < 0)
        return;
    if (k < current) {
        m_state.playernumber = current - 1;
    } else if (k == current) {
        // The follower now stands at k; startNextTurn steps from just before
        // it and wraps to the first player when k was the last.
        m_state.playernumber = current - 1;
        startNextTurn();
    }
}

void Game::renamePlayer(const QString &oldName, const QString &newName)
{
    const qsizetype index = m_roster.indexOf(oldName);
    if (index < 0 || oldName == newName)
        return;
    m_roster.rename(index, newName);
    m_words.rename(oldName, newName);
    // The registrations stay in the chat text under the name they were sent
    // under; a later scan maps that name to the player's current one. Only
    // the first name of each player is kept, so a player who renames again
    // and again adds nothing.
    bool known = false;
    for (auto it = m_renamedFrom.begin(); it != m_renamedFrom.end(); ++it) {
        if (it.value() == oldName) {
            it.value() = newName;
            known = true;
        }
    }
    if (!known)
        m_renamedFrom.insert(oldName, newName);
    m_renamedFrom.removeIf([](const auto &entry) { return entry.key() == entry.value(); });
    m_window.showRoster(m_roster.plyrlist());
    if (index == m_state.playernumber) {
        m_state.playername = newName;
        showRoll();
    }
}
