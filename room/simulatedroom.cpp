/*
 * Plays the chat world for a game host. What the host sends through DapiCommunicate() enters one
 * transcript and goes on to the simulated players and the person's card; their answers come back
 * by signal through say() and sendEspToHost(), often before the host's call returns. The host's
 * calls have an effect only between InitDDE() and KillDDE(), but the players arrive during
 * construction, so the host learns of them by reading the transcript.
 */
#include "simulatedroom.h"

#include "card/playercard.h"
#include "chatlink/cp1252.h"
#include "simplayer.h"

#include <algorithm>
#include <array>
#include <random>

namespace {

// Each of these habits goes to at least one player of a room of four, the
// seed deciding who; the last one plays it straight.
constexpr std::array<SimPlayer::Habits, 4> kHabits = {{
    {0.4, 0.0, 0.0},
    {0.0, 0.1, 0.0},
    {0.0, 0.0, 0.06},
    {0.0, 0.0, 0.0},
}};

QString decoded(const char *text)
{
    return text ? Cp1252::decode(QByteArrayView(text)) : QString();
}

} // namespace

SimulatedRoom::SimulatedRoom(RoomOptions options)
    : m_options(std::move(options))
{
    std::mt19937_64 engine(m_options.seed);
    // Shuffled by hand for the same reason SimPlayer draws by hand.
    std::array<std::size_t, kHabits.size()> order = {0, 1, 2, 3};
    // Fisher-Yates from the last place down: i = 3 swaps with a place from 0 to 3, then 2 with 0
    // to 2, then 1 with 0 or 1. These draws come before the players' seeds, so another number of
    // them changes what a given seed plays.
    for (std::size_t i = order.size() - 1; i > 0; --i)
        std::swap(order[i], order[engine() % (i + 1)]);

    // Only the host's own lines count as its round markers.
    m_transcript.setOwnName(m_options.hostName);
    join(m_options.hostName);
    const SimPlayer::Strategy strategy{20, m_options.alertAmount};
    for (qsizetype i = 0; i < m_options.players.size(); ++i) {
        const QString name = Transcript::cleanName(m_options.players.at(i));
        // A fifth player shares the habits of the first; with fewer than four players some habits
        // go to nobody.
        const SimPlayer::Habits habits = kHabits[order[std::size_t(i) % order.size()]];
        // Seeds are drawn in list order, so a player added at the end leaves those before it as
        // they were.
        auto player = std::make_unique<SimPlayer>(name, m_options.hostName, habits, strategy, engine());
        SimPlayer *p = player.get();
        QObject::connect(p, &SimPlayer::saysPublicly, p, [this, p](const QString &text) { say(p->name(), text); });
        QObject::connect(p, &SimPlayer::espToHost, p,
                         [this, p](const QString &text) { sendEspToHost(p->name(), text); });
        m_players.push_back(std::move(player));
        join(name);
        // Comes after the connections, since what the player sends on arrival goes out by signal,
        // and after the join, so that the chat shows it entering first.
        p->arrive();
    }
    if (!m_options.person.isEmpty()) {
        m_personCard = std::make_unique<PlayerCard>(Transcript::cleanName(m_options.person), m_options.hostName);
        PlayerCard *card = m_personCard.get();
        QObject::connect(card, &PlayerCard::espToHost, card,
                         [this, card](const QString &text) { sendEspToHost(card->player(), text); });
        join(card->player());
    }
}

SimulatedRoom::~SimulatedRoom() = default;

void SimulatedRoom::setLater(const std::function<void(int, std::function<void()>)> &later)
{
    // Deferred answers already waiting keep the timer they were started with.
    for (const auto &p : m_players)
        p->setLater(later);
}

SimPlayer *SimulatedRoom::player(const QString &name) const
{
    const auto it = std::find_if(m_players.begin(), m_players.end(), [&](const auto &p) { return p->name() == name; });
    return it == m_players.end() ? nullptr : it->get();
}

void SimulatedRoom::join(const QString &name)
{
    m_transcript.addEvent(Transcript::cleanName(name) % u" has joined");
}

void SimulatedRoom::InitDDE(const char *, StatusCallback onStatus, IgnoredCallback, TextCallback onText)
{
    m_onStatus = std::move(onStatus);
    m_onText = std::move(onText);
    m_linked = true;
}

void SimulatedRoom::DapiRegister(const char *) {}

void SimulatedRoom::DapiGetAllText(const char *)
{
    if (m_linked && m_onText)
        m_onText(m_transcript.bytes());
}

void SimulatedRoom::DapiCommunicate(const char *, int mode, const char *avatar, const char *text)
{
    if (!m_linked)
        return;
    ++m_communicateCalls;
    // A busy send counts as a call but is dropped: with m_busySends at 2, two sends are answered
    // "6" and the third goes through.
    if (m_busySends > 0) {
        --m_busySends;
        if (m_onStatus)
            m_onStatus(QByteArrayLiteral("6"));
        return;
    }
    if (mode == 0)
        say(m_options.hostName, decoded(text));
    else if (mode == 2)
        hostSendsEsp(decoded(avatar), decoded(text));
    // Reported after the room has reacted. A mode other than 0 or 2 changes nothing in the room,
    // yet is answered "0" too.
    if (m_onStatus)
        m_onStatus(QByteArrayLiteral("0"));
}

void SimulatedRoom::DapiUnregister(const char *) {}

void SimulatedRoom::KillDDE()
{
    // Only the link ends: the transcript and the players stay, and another InitDDE() takes them up
    // again.
    m_linked = false;
    m_onStatus = nullptr;
    m_onText = nullptr;
}

QByteArray SimulatedRoom::ownAvatar() const
{
    return Cp1252::encode(m_transcript.ownName());
}

void SimulatedRoom::hostSendsEsp(const QString &avatar, const QString &text)
{
    m_transcript.addEspSent(avatar, text);
    // The receiver reads the message as the room shows it.
    const QString shown = Transcript::cleanText(text);
    // An avatar that matches nobody exactly gets no delivery, though the transcript already holds
    // the ESP.
    if (SimPlayer *p = player(avatar))
        p->hearEsp(m_options.hostName, shown);
    else if (m_personCard && m_personCard->player() == avatar)
        m_personCard->hearEsp(m_options.hostName, shown);
}

void SimulatedRoom::say(const QString &name, const QString &text)
{
    // Written before anyone hears it, because a player may chat while listening and so enter say()
    // again; its line then stands after the one it follows.
    m_transcript.addPublic(name, text);
    // Everyone hears every public line, as the room shows it; the cards
    // themselves decide whom to believe. The speaker hears itself too, as in
    // any chat room.
    const QString speaker = Transcript::cleanName(name);
    const QString shown = Transcript::cleanText(text);
    for (const auto &p : m_players)
        p->hearPublic(speaker, shown);
    if (m_personCard)
        m_personCard->hearPublic(speaker, shown);
}

void SimulatedRoom::sendEspToHost(const QString &from, const QString &text)
{
    m_transcript.addEspReceived(from, text);
    if (m_onPrivateMessage)
        m_onPrivateMessage(Cp1252::encode(Transcript::cleanName(from)), Cp1252::encode(Transcript::cleanText(text)));
}
