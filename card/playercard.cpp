#include "playercard.h"

#include "game/gametexts.h"

#include <utility>

PlayerCard::PlayerCard(QString player, QString host, QObject *parent)
    : QObject(parent)
    , m_player(std::move(player))
    , m_requested(m_player)
    , m_host(std::move(host))
{}

void PlayerCard::setPlayer(const QString &player)
{
    if (player == m_player)
        return;
    m_player = player;
    // Nothing the host told the old name carries over, nor is the new one in
    // a turn yet.
    startGame();
    // The host may well hold the new name (a rename it followed, an account
    // it knows): the card cannot tell until the host says.
    m_registered = false;
    m_registrationKnown = false;
    m_total.reset();
    m_totalKnown = false;
    m_round = 0;
    m_roll.reset();
    m_awaiting = Awaiting::Nothing;
    Q_EMIT changed();
}

void PlayerCard::setLink(bool up, const QString &reason)
{
    const QString why = up ? QString() : reason;
    if (up == m_linkUp && why == m_linkDownReason)
        return;
    m_linkUp = up;
    m_linkDownReason = why;
    // Whatever the host says while the card is out of the room goes unheard.
    if (!up)
        forgetTurn();
    Q_EMIT changed();
}

void PlayerCard::setLoginRefused(const QString &reason)
{
    setLink(false, reason);
    if (m_loginRefused)
        return;
    m_loginRefused = true;
    Q_EMIT changed();
}

void PlayerCard::setHostPresence(HostPresence presence)
{
    if (presence == m_hostPresence)
        return;
    m_hostPresence = presence;
    if (presence == HostPresence::Left || presence == HostPresence::Absent)
        forgetTurn();
    Q_EMIT changed();
}

void PlayerCard::forgetTurn()
{
    // The host that comes back may be a console started again, which knows
    // nothing of the prompt the card holds nor of a press it never read: the
    // card offers a choice again only when a marker asks for one.
    endTurn();
    m_prompted = false;
    m_repairAnnounced = false;
    m_awaiting = Awaiting::Nothing;
    m_awaitingBefore = Awaiting::Nothing;
}

void PlayerCard::startTurn()
{
    m_roll = 0;
    m_pigs.reset();
    m_rollStands = false;
}

void PlayerCard::endTurn()
{
    m_roll.reset();
    m_pigs.reset();
    m_rollStands = false;
    m_stepReported = false;
}

void PlayerCard::startGame()
{
    // Every player starts a game at 0; nothing of the last game carries over.
    setTotal(0);
    m_roll = 0;
    m_pigs.reset();
    m_lastCard.reset();
    m_prompted = false;
    m_rollStands = false;
}

void PlayerCard::setTotal(std::optional<qint64> total)
{
    m_total = total;
    m_totalKnown = true;
}

void PlayerCard::answered(Awaiting what)
{
    if (m_awaiting == what)
        m_awaiting = Awaiting::Nothing;
}

PlayerCard::Heard PlayerCard::hearPublic(const QString &speaker, const QString &text)
{
    if (speaker != m_host)
        return Heard::Nothing;
    if (text == GameTexts::kCallForRegistrations) {
        m_registrationOpen = true;
        // Each call confirms every player the host has, and only them (a
        // host started again has nobody of the last game): the card is
        // registered again by the confirmation that follows. The repair of
        // a card calls for one player alone, and leaves the others be.
        if (!m_repairAnnounced) {
            m_registered = false;
            m_registrationKnown = true;
            m_gameUnderWay = false;
            // Registration is open only before a game's play: whoever the
            // host holds has 0 until the game's first bank.
            setTotal(0);
        }
        Q_EMIT changed();
        return Heard::RegistrationCall;
    }
    if (text == GameTexts::kFixingCard) {
        m_repairAnnounced = true;
        return Heard::Nothing;
    }
    if (text == GameTexts::kRegistrationsClosed) {
        m_registrationOpen = false;
        m_repairAnnounced = false;
        startGame();
        answered(Awaiting::Registration);
        Q_EMIT changed();
        return Heard::RegistrationsClosed;
    }
    const auto marker = CardTexts::parseMarker(text);
    if (!marker)
        return Heard::Nothing;
    const bool mine = marker->player == m_player;
    // A card of a step in the player's turn came before this marker, when
    // the card has come in (or the host back) during the turn: the turn is
    // under way, not beginning.
    const bool underWay = std::exchange(m_stepReported, false);
    if (mine && !m_prompted && !underWay)
        startTurn();
    else if (!mine)
        endTurn();
    if (mine)
        m_round = marker->round;
    m_prompted = mine;
    m_gameUnderWay = true;
    m_repairAnnounced = false;
    // Every marker follows a step of the host's: whatever was sent before
    // it has been read.
    answered(Awaiting::Roll);
    answered(Awaiting::Pass);
    Q_EMIT changed();
    return mine ? Heard::Prompt : Heard::OtherPrompt;
}

PlayerCard::Heard PlayerCard::hearEsp(const QString &from, const QString &text)
{
    if (from != m_host)
        return Heard::Nothing;
    if (const auto name = CardTexts::parseConfirmation(text)) {
        if (*name != m_player)
            return Heard::Nothing;
        m_registered = true;
        m_registrationKnown = true;
        // A repaired card keeps what it knew of the game under way.
        if (!std::exchange(m_repairAnnounced, false))
            startGame();
        answered(Awaiting::Registration);
        Q_EMIT changed();
        return Heard::Confirmation;
    }
    const auto card = CardTexts::parseCardMessage(text);
    if (!card)
        return Heard::Nothing;
    m_lastCard = card;
    // The host sends cards only to players on its roster, so a card that
    // came in after its confirmation knows it is registered all the same.
    m_registered = true;
    m_registrationKnown = true;
    switch (card->playstate) {
    case 0: // passed: the roll is banked into the new total
        m_roll = 0;
        setTotal(card->score);
        break;
    case 1: // pigged out: the roll is lost, the total stays as it was
        m_roll = 0;
        setTotal(card->score);
        m_pigs = Pigs{card->pigOne, card->pigTwo};
        break;
    case 2: // rolled: the ROLL stays in force for the rest of the turn
        m_roll = card->score;
        m_pigs = Pigs{card->pigOne, card->pigTwo};
        m_rollStands = true;
        break;
    case 3: // no choice yet, so no throw yet this turn
        m_roll = 0;
        setTotal(card->score);
        m_rollStands = false;
        break;
    }
    // A pass or a Pig Out hands the turn on; the other two are followed by a
    // new marker for this player.
    if (card->playstate == 0 || card->playstate == 1) {
        m_prompted = false;
        m_rollStands = false;
    }
    m_stepReported = card->playstate == 2 || card->playstate == 3;
    answered(Awaiting::Roll);
    answered(Awaiting::Pass);
    Q_EMIT changed();
    return Heard::CardMessage;
}

void PlayerCard::send(Awaiting what, QStringView tag)
{
    m_awaitingBefore = m_awaiting;
    m_awaiting = what;
    Q_EMIT espToHost(tag.toString());
    Q_EMIT changed();
}

void PlayerCard::sendFailed()
{
    m_awaiting = m_awaitingBefore;
    Q_EMIT changed();
}

void PlayerCard::sendRegistration()
{
    send(Awaiting::Registration, GameTexts::kRegistrationTag);
}

void PlayerCard::sendRoll()
{
    send(Awaiting::Roll, GameTexts::kRollTag);
}

void PlayerCard::sendPass()
{
    send(Awaiting::Pass, GameTexts::kPassTag);
}
