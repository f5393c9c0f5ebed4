#pragma once

#include "cardtexts.h"

#include <QObject>
#include <QString>

#include <optional>

// One player's side of the game. It is fed what the room carries (public
// lines and the ESPs its player receives, each with its sender) and makes the
// tagged ESPs its player sends; how either travels is not its business.
// Only the host is believed: a card message counts when the host sent it by
// ESP, a round marker when the host said it publicly, and nothing else moves
// the card.
class PlayerCard : public QObject
{
    Q_OBJECT
public:
    // What a line meant to this card.
    enum class Heard {
        Nothing,             // foreign, malformed, or not for this player
        RegistrationCall,
        RegistrationsClosed,
        Confirmation,        // the host confirmed this player's registration
        CardMessage,
        Prompt,              // a round marker that names this player
        OtherPrompt,         // a round marker that names someone else
    };
    Q_ENUM(Heard)

    PlayerCard(QString player, QString host, QObject *parent = nullptr);

    const QString &player() const { return m_player; }
    // The room gave the player another name (a taken nick): what the host
    // knew under the old one no longer applies.
    void setPlayer(const QString &player);
    const QString &host() const { return m_host; }

    Heard hearPublic(const QString &speaker, const QString &text);
    Heard hearEsp(const QString &from, const QString &text);

    void sendRegistration();
    void sendRoll();
    void sendPass();

    bool isRegistered() const { return m_registered; }
    // Until the host closes registration; a new call opens it again.
    bool registrationOpen() const { return m_registrationOpen; }
    // From a marker that names the player until the turn ends: a marker for
    // someone else, or a card that tells of a pass or a Pig Out.
    bool isPrompted() const { return m_prompted; }
    // The round of the latest marker that named the player; 0 before any.
    qint64 round() const { return m_round; }
    const std::optional<CardTexts::CardMessage> &lastCard() const { return m_lastCard; }

Q_SIGNALS:
    // Send this text to the host by ESP.
    void espToHost(const QString &text);
    void changed();

private:
    QString m_player;
    QString m_host;
    bool m_registered = false;
    bool m_registrationOpen = true;
    bool m_prompted = false;
    qint64 m_round = 0;
    std::optional<CardTexts::CardMessage> m_lastCard;
};
