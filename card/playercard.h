#pragma once

#include "cardtexts.h"

#include <QObject>
#include <QString>

#include <optional>

// One player's side of the game. It is fed what the room carries (public
// lines and the ESPs its player receives, each with its sender) and makes the
// tagged ESPs its player sends; how either travels is not its business.
// Only the host is believed: a card message counts when the host sent it by
// ESP, a round marker when the host said it publicly, and nothing else anyone
// says moves the card. Whether the host is in the room at all is for the link
// to tell.
class PlayerCard : public QObject
{
    Q_OBJECT
public:
    // What a line meant to this card.
    enum class Heard {
        Nothing, // foreign, malformed, or not for this player
        RegistrationCall,
        RegistrationsClosed,
        Confirmation, // the host confirmed this player's registration
        CardMessage,
        Prompt,      // a round marker that names this player
        OtherPrompt, // a round marker that names someone else
    };
    Q_ENUM(Heard)

    // A press the host has not answered yet.
    enum class Awaiting { Nothing, Registration, Roll, Pass };
    Q_ENUM(Awaiting)

    // Whether the host is in the room, as far as the link can tell.
    enum class HostPresence {
        Unknown, // no link tells, or none is up
        Present,
        Absent, // not among the room's members when the player came in
        Left,   // was there, and went
    };
    Q_ENUM(HostPresence)

    // Where the two pigs of a throw landed, position codes 0 to 5.
    struct Pigs
    {
        int one = 0;
        int two = 0;
        friend bool operator==(const Pigs &, const Pigs &) = default;
    };

    PlayerCard(QString player, QString host, QObject *parent = nullptr);

    const QString &player() const { return m_player; }
    // The room gave the player another name (a taken nick): what the host
    // knew under the old one no longer applies.
    void setPlayer(const QString &player);
    // The name the card was started with, which the room may not have given.
    const QString &requestedPlayer() const { return m_requested; }
    bool playsUnderAnotherName() const { return m_player != m_requested; }
    const QString &host() const { return m_host; }

    Heard hearPublic(const QString &speaker, const QString &text);
    Heard hearEsp(const QString &from, const QString &text);

    void sendRegistration();
    void sendRoll();
    void sendPass();
    // The link could not take the ESP just sent: the card waits for what it
    // waited for before.
    void sendFailed();

    // From the host's confirmation (or a card message) to the host's next call
    // for registrations, which confirms again whoever it still has.
    bool isRegistered() const { return m_registered; }
    // Whether the card has heard what makes its player registered or not: a
    // call for registrations, a confirmation or a card message. A card
    // started (or renamed) while the host holds its game knows nothing yet,
    // and does not claim the player is unregistered.
    bool registrationKnown() const { return m_registrationKnown; }
    // A marker has come since the last call for registrations: the host
    // plays a game, and a registration sent now counts only at its next call.
    bool gameUnderWay() const { return m_gameUnderWay; }
    // Until the host closes registration; a new call opens it again.
    bool registrationOpen() const { return m_registrationOpen; }
    // From a marker that names the player until the turn ends: a marker for
    // someone else, or a card that tells of a pass or a Pig Out.
    bool isPrompted() const { return m_prompted; }
    // The host has rolled for this turn's ROLL: it stands, and every press
    // of the host rolls again, until the player passes.
    bool rollStands() const { return m_rollStands; }
    // The round of the latest marker that named the player; 0 before any.
    qint64 round() const { return m_round; }
    const std::optional<CardTexts::CardMessage> &lastCard() const { return m_lastCard; }

    // The pigs of the player's latest throw in the current turn; none
    // before the turn's first throw and while the turn is someone else's.
    // A card that reports no throw (a pass, no choice yet) carries the
    // pigs of whoever threw last in the game, which are not shown as the
    // player's own.
    const std::optional<Pigs> &pigs() const { return m_pigs; }
    // The running roll of the player's turn; none while the turn is
    // someone else's.
    const std::optional<qint64> &runningRoll() const { return m_roll; }
    // The player's banked total as the host's latest card told it: 0 until
    // the first bank and from each new registration on. A Pig Out card
    // carries the player's own total, which the Pig Out leaves as it was.
    // None when the host sent no score, or before the card heard any: a card
    // that comes in during a game learns the total only from its next card
    // message that carries one.
    const std::optional<qint64> &total() const { return m_total; }
    // The card has heard the total: a registration, or a card that tells it.
    bool totalKnown() const { return m_totalKnown; }
    Awaiting awaiting() const { return m_awaiting; }

    HostPresence hostPresence() const { return m_hostPresence; }
    // A host that leaves, or is not there, takes the turn with it: the card
    // waits for its next marker. What the player banked and the
    // registration stay, for a host that resumes its game.
    void setHostPresence(HostPresence presence);

    // Whether the link carries what the card sends; why not, when it does
    // not. A link that goes down forgets the turn as a host that leaves does.
    bool linkUp() const { return m_linkUp; }
    const QString &linkDownReason() const { return m_linkDownReason; }
    void setLink(bool up, const QString &reason = QString());
    // The link has stopped for good: the server refused the player's login.
    void setLoginRefused(const QString &reason);
    bool loginRefused() const { return m_loginRefused; }

Q_SIGNALS:
    // Send this text to the host by ESP.
    void espToHost(const QString &text);
    void changed();

private:
    void send(Awaiting what, QStringView tag);
    void startTurn();
    void endTurn();
    void forgetTurn();
    void answered(Awaiting what);
    void startGame();
    void setTotal(std::optional<qint64> total);

    QString m_player;
    QString m_requested;
    QString m_host;
    bool m_registered = false;
    bool m_registrationKnown = false;
    bool m_gameUnderWay = false;
    bool m_registrationOpen = true;
    bool m_prompted = false;
    bool m_rollStands = false;
    // The host's latest card told of a step that the player's turn goes on
    // from (a throw, or no choice yet); its marker comes next.
    bool m_stepReported = false;
    // The host announced the repair of a card: the confirmation that follows
    // mends a card in a game under way and keeps its total.
    bool m_repairAnnounced = false;
    qint64 m_round = 0;
    std::optional<CardTexts::CardMessage> m_lastCard;
    std::optional<Pigs> m_pigs;
    std::optional<qint64> m_roll;
    std::optional<qint64> m_total;
    bool m_totalKnown = false;
    Awaiting m_awaiting = Awaiting::Nothing;
    Awaiting m_awaitingBefore = Awaiting::Nothing;
    HostPresence m_hostPresence = HostPresence::Unknown;
    bool m_linkUp = true;
    QString m_linkDownReason;
    bool m_loginRefused = false;
};
