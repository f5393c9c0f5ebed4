#include "simplayer.h"

#include "game/gametexts.h"

#include <QTimer>

SimPlayer::SimPlayer(const QString &name, const QString &host, Habits habits, Strategy strategy, std::uint64_t seed,
                     QObject *parent)
    : QObject(parent)
    , m_card(name, host)
    , m_habits(habits)
    , m_strategy(strategy)
    , m_engine(seed)
    , m_later([this](int milliseconds, std::function<void()> then) {
        QTimer::singleShot(milliseconds, this, std::move(then));
    })
{
    connect(&m_card, &PlayerCard::espToHost, this, &SimPlayer::espToHost);
}

QStringList SimPlayer::chatLines()
{
    return {
        QStringLiteral("Go pigs go!"),
        QStringLiteral("Oink."),
        QStringLiteral("Nice one!"),
        u"I just hit " % GameTexts::kRollTag % u" and hope for the best.",
        u"Is it " % GameTexts::kRegistrationTag % u" to join?",
        u"Pressing " % GameTexts::kPassTag % u" is for chickens.",
    };
}

QStringList SimPlayer::untaggedEsps()
{
    return {
        QStringLiteral("how long until my turn?"),
        QStringLiteral("ROLL"),
        QStringLiteral("pass please"),
        QStringLiteral("my card froze, am I still in?"),
    };
}

bool SimPlayer::chance(double p)
{
    // Drawn by hand: the standard distributions differ between libraries, and
    // a seed must give the same game everywhere.
    const double r = double(m_engine() >> 11) * 0x1.0p-53;
    return r < p;
}

QString SimPlayer::pick(const QStringList &from)
{
    return from.at(qsizetype(m_engine() % std::uint64_t(from.size())));
}

void SimPlayer::arrive()
{
    m_card.sendRegistration();
}

void SimPlayer::hearPublic(const QString &speaker, const QString &text)
{
    // The card takes "Registered" back at a call until the host confirms
    // again; the host that confirmed this player still has its registration
    // in the chat, so only a player it never confirmed sends one.
    const bool confirmed = m_card.isRegistered();
    switch (m_card.hearPublic(speaker, text)) {
    case PlayerCard::Heard::RegistrationCall:
        if (!confirmed)
            m_card.sendRegistration();
        break;
    case PlayerCard::Heard::Prompt:
        answerPrompt();
        break;
    case PlayerCard::Heard::OtherPrompt:
        // Someone else's turn, even when the host skipped this player's
        // without a card: a late answer would now be for nothing.
        m_deferred = false;
        break;
    default:
        break;
    }
    if (speaker == m_card.host())
        chatter();
}

void SimPlayer::hearEsp(const QString &from, const QString &text)
{
    // A private line of the host's that is no card message, while a prompt
    // stands that the player let pass, is the host asking after it: the
    // player answers it as a real player answers a reminder, or a game that
    // no press moves on would wait for the player for ever.
    if (m_card.hearEsp(from, text) == PlayerCard::Heard::Nothing && from == m_card.host() && m_deferred)
        answerPrompt();
}

qint64 SimPlayer::total() const
{
    return m_card.total().value_or(0);
}

void SimPlayer::answerPrompt()
{
    if (!m_deferred && chance(m_habits.late)) {
        m_deferred = true;
        // Late, not gone: with no press to prompt again, the player answers
        // in a while by itself.
        const quint64 deferral = ++m_deferrals;
        m_later(kLateMs, [this, deferral] {
            if (m_deferred && deferral == m_deferrals)
                answerPrompt();
        });
        return;
    }
    m_deferred = false;
    const qint64 roll = m_card.runningRoll().value_or(0);
    const bool bank = roll >= m_strategy.passAt || (roll > 0 && total() + roll >= m_strategy.alertAmount);
    if (bank)
        m_card.sendPass();
    else
        m_card.sendRoll();
}

void SimPlayer::chatter()
{
    if (chance(m_habits.chat))
        Q_EMIT saysPublicly(pick(chatLines()));
    if (chance(m_habits.untaggedEsp))
        Q_EMIT espToHost(pick(untaggedEsps()));
}
