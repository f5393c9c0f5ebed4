// Turn flow: who plays, the round marker, the card, the bank.
#include "game.h"

#include "chatlink/chatlink.h"
#include "chatlink/cp1252.h"
#include "chatlink/numbertext.h"
#include "gamedisplay.h"
#include "gametexts.h"

#include <algorithm>
#include <cmath>

Game::Game(ChatLink &chat, ChatLogReader &reader, RandomSource &random, GameDisplay &display)
    : m_chat(chat)
    , m_reader(reader)
    , m_random(random)
    , m_window(display)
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
    // The waiting answers would read a game that is gone.
    m_chat.dropAnswers();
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
    m_window.showRoll(m_state.currentName, QString::number(m_state.rollTotal), decimalOrEmpty(m_state.saved));
}

void Game::startNextTurn()
{
    // The wrap is judged by totalplayers, not by the length of the roster.
    const qsizetype last = m_state.totalPlayers - 1;
    qsizetype next = m_state.currentPlayer + 1;
    if (last < next)
        next = 0;
    m_state.currentName = m_roster.playerAt(next).value_or(QString());
    m_state.currentPlayer = next;
    m_state.saved = m_roster.scoreAt(next);
    m_state.rollTotal = 0;
    m_state.choice = Choice::None;
    m_previousMarker.reset();
    showRoll();
    sayRoundMarker();
    // A player in a chat client may not watch the room: the turn is
    // announced to them privately too.
    if (m_plainWords && m_words.repliesInWords(m_state.currentName))
        m_chat.sendEsp(currentPlayerName(), PlainWords::yourTurn(m_state.saved));
}

void Game::sayRoundMarker()
{
    m_state.roundCounter += 1;
    const qint64 round = m_state.roundCounter;
    const QString line = markerLine(round, m_state.currentName);
    m_chat.sayPublic([this, round, name = currentPlayerName()] {
        const QString said = markerLine(round, name());
        // The choice is read from the marker as the room heard it.
        if (m_state.roundCounter == round)
            m_state.marker = said;
        return said;
    });
    m_markerSaidAs = m_chat.ownAvatar();
    m_markerNameLeft = false;
    m_state.marker = line;
}

void Game::sendCardAndMoveOn()
{
    QString score;
    bool nextPlayer = false;
    switch (m_state.playState) {
    case PlayState::Passed:
        score = QString::number(m_state.lastBankTotal);
        nextPlayer = true;
        break;
    case PlayState::PiggedOut:
        // The player's own total, which a Pig Out leaves as it was; the
        // latest pass of the game may have been somebody else's.
        score = decimalOrEmpty(m_roster.scoreAt(m_state.currentPlayer));
        nextPlayer = true;
        break;
    case PlayState::Rolled:
        score = QString::number(m_state.rollTotal);
        break;
    case PlayState::NoChoiceYet:
        score = decimalOrEmpty(m_state.saved);
        break;
    default:
        return;
    }
    reportStep(score);
    if (nextPlayer) {
        startNextTurn();
    } else {
        m_previousMarker = m_state.marker;
        m_previousSaidAs = m_markerSaidAs;
        sayRoundMarker();
    }
}

void Game::reportStep(const QString &score)
{
    if (!m_plainWords || !m_words.repliesInWords(m_state.currentName)) {
        m_chat.sendEsp(currentPlayerName(),
                       cardMessage(QString::number(m_state.pigOne), QString::number(m_state.pigTwo),
                                   QString::number(int(m_state.playState)), score));
        return;
    }
    PlainWords::Step step;
    step.state = m_state.playState;
    step.pigOne = m_state.pigOne;
    step.pigTwo = m_state.pigTwo;
    step.label = m_throwLabel;
    step.points = m_throwPoints;
    step.lostRoll = m_lostRoll;
    switch (m_state.playState) {
    case PlayState::Passed:
        step.roll = m_banked;
        step.total = m_state.lastBankTotal;
        step.alertAmount = m_bankReachedAlert;
        if (m_bankReachedAlert && m_winner && m_winner->name != m_state.currentName)
            step.firstToReach = m_winner->name;
        break;
    case PlayState::PiggedOut:
        step.total = m_roster.scoreAt(m_state.currentPlayer);
        break;
    case PlayState::Rolled:
        step.roll = m_state.rollTotal;
        step.total = m_state.saved;
        break;
    case PlayState::NoChoiceYet:
        step.total = m_state.saved;
        break;
    }
    m_chat.sendEsp(currentPlayerName(), PlainWords::stepText(step));
}

void Game::bankRoll()
{
    const qint64 roll = m_state.rollTotal;
    m_banked = roll;
    m_state.rollTotal = 0;
    m_state.playState = PlayState::Passed;
    const qsizetype index = m_state.currentPlayer;
    const qint64 total = roll + m_roster.scoreAt(index).value_or(0);
    m_state.lastBankTotal = total;
    showRoll();
    // The room hears the points banked; the card carries the new total.
    const ChatLink::Text name = currentPlayerName();
    m_chat.sayPublic([name, roll]() -> QString { return name() % u" Saves " % QString::number(roll) % u" points."; });
    // A turn that belongs to no roster entry (an empty roster) banks nowhere.
    m_roster.setScore(index, total);
    const QString typed = m_state.alertAmount;
    m_bankReachedAlert.reset();
    if (reachesAlert(total, typed)) {
        m_bankReachedAlert = typed;
        if (!m_winner)
            m_winner = PlainWords::Winner{m_state.currentName, total};
        m_chat.sayPublic(
            [name, typed]() -> QString { return u"ALERT: " % name() % u" has saved the required ammount: " % typed; });
    }
    sendCardAndMoveOn();
}

bool Game::reachesAlert(qint64 total, const QString &typedAmount)
{
    const auto amount = NumberText::parseAmount(typedAmount);
    return amount && double(total) >= std::floor(*amount);
}

void Game::noteWords(const QString &player, bool inWords)
{
    m_words.noteChoice(player, inWords);
    m_state.wordPlayers = m_words.wordPlayers();
}

void Game::restore(const GameState &state)
{
    m_state = state;
    // A game kept with its players of words answers them so again; New game
    // brings none and forgets nobody's.
    for (const QString &player : state.wordPlayers)
        m_words.noteChoice(player, true);
    m_avylist.clear();
    m_winner.reset();
    m_bankReachedAlert.reset();
    m_previousMarker.reset();
    m_unscannedRegistrations.clear();
    m_keptRegistrations = m_roster.plyrlist();
}

void Game::startGame()
{
    m_state.stage = GameState::Stage::Gameplay;
    if (m_state.odds == GameState::Odds::Easy)
        m_chat.sayPublic(GameTexts::kEasyChosen.toString());
    if (m_state.odds == GameState::Odds::Normal)
        m_chat.sayPublic(GameTexts::kNormalChosen.toString());
    startNextTurn();
}

void Game::removePlayer(qsizetype k)
{
    if (k < 0 || k >= m_roster.size())
        return;
    const QString name = m_roster.plyrlist().at(k);
    const ChatLink::Text leaver = leaverName(k);
    m_roster.removeAt(k);
    // A player in a chat client may not watch the room, and would go on
    // waiting for a turn that never comes.
    if (m_plainWords && m_words.repliesInWords(name))
        m_chat.sendEsp(leaver, PlainWords::removed());
    m_state.totalPlayers = m_roster.size();
    m_window.showRoster(m_roster.plyrlist());
    const qsizetype current = m_state.currentPlayer;
    if (current < 0)
        return;
    if (k < current) {
        m_state.currentPlayer = current - 1;
    } else if (k == current) {
        // The follower now stands at k; startNextTurn steps from just before
        // it and wraps to the first player when k was the last.
        m_state.currentPlayer = current - 1;
        startNextTurn();
    }
}

ChatLink::Text Game::seatName(qsizetype seat) const
{
    return [this, seat, now = m_roster.playerAt(seat).value_or(m_state.currentName)] {
        return m_roster.playerAt(seat).value_or(now);
    };
}

ChatLink::Text Game::leaverName(qsizetype seat)
{
    auto name = std::make_shared<QString>(m_roster.playerAt(seat).value_or(m_state.currentName));
    std::erase_if(m_leavers, [](const std::weak_ptr<QString> &held) { return held.expired(); });
    m_leavers.push_back(name);
    return [name] { return *name; };
}

void Game::renamePlayer(const QString &oldName, const QString &newName)
{
    for (const std::weak_ptr<QString> &held : m_leavers) {
        if (const auto name = held.lock(); name && *name == oldName)
            *name = newName;
    }
    const qsizetype index = m_roster.indexOf(oldName);
    if (oldName == newName)
        return;
    // The registrations stay in the chat text under the name they were sent
    // under; a later scan maps that name to the player's current one. While
    // registration is open that holds for a registration no scan has read
    // yet as well: whoever registered and then renamed is one player, not
    // one more for every nick. A member who renames before registering keeps
    // nothing of the old nick, so its next holder may register under it.
    if (index < 0) {
        if (m_state.registrationOpen() && m_unscannedRegistrations.remove(oldName)) {
            m_unscannedRegistrations.insert(newName);
            followRegistrations(oldName, newName);
        }
        return;
    }
    m_roster.rename(index, newName);
    m_words.rename(oldName, newName);
    m_state.wordPlayers = m_words.wordPlayers();
    // A door prize goes to a player once, under whatever nick: whoever
    // takes the old one has won nothing.
    std::replace(m_state.doorPrizeWinners.begin(), m_state.doorPrizeWinners.end(), oldName, newName);
    followRegistrations(oldName, newName);
    m_window.showRoster(m_roster.plyrlist());
    if (index == m_state.currentPlayer) {
        m_state.currentName = newName;
        showRoll();
    }
}

void Game::followRegistrations(const QString &oldName, const QString &newName)
{
    // Every name the player went by, each once: registrations are sent under
    // the names between the first and the last too. A name stays with
    // whoever left it first, so whoever takes it next is not sent there.
    for (auto it = m_renamedFrom.begin(); it != m_renamedFrom.end(); ++it) {
        if (it.value() == oldName)
            it.value() = newName;
    }
    if (!m_renamedFrom.contains(oldName))
        m_renamedFrom.insert(oldName, newName);
    m_renamedFrom.removeIf([](const auto &entry) { return entry.key() == entry.value(); });
}
