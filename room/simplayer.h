#pragma once

#include "card/playercard.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <random>

// A player in the simulated room: an avatar with a card that answers the host
// at once and by a simple strategy, with the habits of real players mixed in.
// Everything it does follows from its seed, what it hears and, for a prompt
// it lets pass, the time.
class SimPlayer : public QObject
{
    Q_OBJECT
public:
    // Chances per occasion, 0 to 1.
    struct Habits
    {
        // Lets a marker for it pass and answers the next one, a reminder, or
        // by itself after kLateMs, whichever comes first.
        double late = 0;
        double chat = 0;        // says something in public after a host line
        double untaggedEsp = 0; // sends the host an ESP without a tag after a host line
    };

    struct Strategy
    {
        qint64 passAt = 20;       // a running roll this high is banked
        qint64 alertAmount = 100; // and so is one that would reach this total
    };

    SimPlayer(const QString &name, const QString &host, Habits habits, Strategy strategy, std::uint64_t seed,
              QObject *parent = nullptr);

    // How long a late player lets a prompt stand at most.
    static constexpr int kLateMs = 20000;
    // Calls then once, milliseconds from now: the event loop's timers unless
    // a test sets its own.
    using Later = std::function<void(int milliseconds, std::function<void()> then)>;
    void setLater(Later later) { m_later = std::move(later); }

    const QString &name() const { return m_card.player(); }
    const Habits &habits() const { return m_habits; }
    PlayerCard &card() { return m_card; }

    // The banked total as the card messages told it; 0 before any told it.
    qint64 total() const;

    // The player sits down and its card sends the registration at once, so a
    // first scan of the chat text already finds it.
    void arrive();
    void hearPublic(const QString &speaker, const QString &text);
    // A private line to the player: a card message, or the host reminding it.
    void hearEsp(const QString &from, const QString &text);

    // The public lines and untagged ESPs a player may come out with; some
    // quote a tag.
    static QStringList chatLines();
    static QStringList untaggedEsps();

Q_SIGNALS:
    void saysPublicly(const QString &text);
    void espToHost(const QString &text);

private:
    void answerPrompt();
    void chatter();
    bool chance(double p);
    QString pick(const QStringList &from);

    PlayerCard m_card;
    Habits m_habits;
    Strategy m_strategy;
    std::mt19937_64 m_engine;
    Later m_later;
    bool m_deferred = false;
    quint64 m_deferrals = 0; // which prompt let pass a late answer is for
};
