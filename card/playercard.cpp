#include "playercard.h"

#include "game/gametexts.h"

PlayerCard::PlayerCard(QString player, QString host, QObject *parent)
    : QObject(parent)
    , m_player(std::move(player))
    , m_host(std::move(host))
{
}

void PlayerCard::setPlayer(const QString &player)
{
    if (player == m_player)
        return;
    m_player = player;
    m_registered = false;
    m_prompted = false;
    m_round = 0;
    m_lastCard.reset();
    Q_EMIT changed();
}

PlayerCard::Heard PlayerCard::hearPublic(const QString &speaker, const QString &text)
{
    if (speaker != m_host)
        return Heard::Nothing;
    if (text == GameTexts::kCallForRegistrations) {
        m_registrationOpen = true;
        Q_EMIT changed();
        return Heard::RegistrationCall;
    }
    if (text == GameTexts::kRegistrationsClosed) {
        m_registrationOpen = false;
        Q_EMIT changed();
        return Heard::RegistrationsClosed;
    }
    const auto marker = CardTexts::parseMarker(text);
    if (!marker)
        return Heard::Nothing;
    const bool mine = marker->player == m_player;
    if (mine)
        m_round = marker->round;
    m_prompted = mine;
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
        Q_EMIT changed();
        return Heard::Confirmation;
    }
    const auto card = CardTexts::parseCardMessage(text);
    if (!card)
        return Heard::Nothing;
    m_lastCard = card;
    // A pass or a Pig Out hands the turn on; the other two are followed by a
    // new marker for this player.
    if (card->playstate == 0 || card->playstate == 1)
        m_prompted = false;
    Q_EMIT changed();
    return Heard::CardMessage;
}

void PlayerCard::sendRegistration()
{
    Q_EMIT espToHost(GameTexts::kRegistrationTag.toString());
}

void PlayerCard::sendRoll()
{
    Q_EMIT espToHost(GameTexts::kRollTag.toString());
}

void PlayerCard::sendPass()
{
    Q_EMIT espToHost(GameTexts::kPassTag.toString());
}
