/*
 * Builds a reproducible chat text from a seeded generator. A line-counting writer takes the
 * registrations, the host's call and the confirmations, then whole rounds of play until its target
 * is reached. A fixed tail with the last marker and its ROLL answer follows, and chatter fills
 * what is left of the requested length. The rounds and the tail share the round number and the
 * current name, so the turn handed back matches the text.
 */
#include "chatgenerator.h"

#include "chatlink/cp1252.h"
#include "game/game.h"
#include "game/gametexts.h"

#include <array>
#include <random>

namespace {

constexpr std::array kPlayers = {u"Truffle", u"Sir Oinks", u"Piglet99", u"Hamlet", u"Bacon Bits", u"Rosie"};
constexpr std::array kWatchers = {u"Nibbles",  u"Grunt",    u"Curly Tail", u"Mudlark",
                                  u"Sow-What", u"Porkchop", u"Wilbur",     u"Babe"};
constexpr std::array kChatter = {
    u"hi all",
    u"lol",
    u"good luck everyone!",
    u"anyone seen my hat? I left it by the fountain earlier",
    u"brb, the kettle is on",
    u"that was a wild roll, did you see it?",
    u"ok who keeps leaning the pigs, that is the third double leaner tonight",
    u"is this the Hogtumble room?",
    u"wb",
    u"I'll play next game, promise",
    u"the snout is the best position, change my mind",
    u"can someone explain the pig out rule again please",
    u"nice one Truffle",
    u"afk 5",
};
constexpr std::array kPrivate = {
    u"hey host, can I join next round?",
    u"thanks for hosting tonight :)",
    u"my card froze, I pressed the button twice",
    u"what is the alert amount?",
};
const std::array<QString, 4> kRolls = {
    QStringLiteral(" rolls A Sider! 1 Points"),
    QStringLiteral(" rolls Double Razorback! 20 Points"),
    QStringLiteral(" rolls 15 Points"),
    QStringLiteral(" rolls Pig Out. 0 Points"),
};

const QString kHost = QStringLiteral("HostHog");

// Appends lines to one chat and keeps its line count in step with the bytes. Lines past the target
// are dropped silently, so callers may run over it in the middle of a round.
class Writer
{
public:
    Writer(qsizetype target, quint64 seed)
        : m_target(target)
        , m_rng(seed)
    {}

    bool full() const { return m_chat.lines >= m_target; }
    void setTarget(qsizetype target) { m_target = target; }
    // Gives 0 to n - 1, so n must be at least 1. Every draw advances the one generator: adding,
    // removing or reordering a draw changes the text that follows for the same seed.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    void line(const QString &text)
    {
        if (full())
            return;
        m_chat.bytes += Cp1252::encode(text);
        m_chat.bytes += "\r\n";
        ++m_chat.lines;
    }
    void say(const QString &name, const QString &text) { line(name % u": " % text); }
    void espFrom(const QString &name, const QString &text) { line(u"ESP from " % name % u": " % text); }
    void espTo(const QString &name, const QString &text) { line(u"ESP to " % name % u": " % text); }

    // Adds one line, or none once full: an arrival, a private message and a quoted tag each come
    // up once in ten, public talk the other seven times.
    void chatter()
    {
        const int watcher = pick(int(kWatchers.size()));
        switch (pick(10)) {
        case 0:
            line(u"* " % QString::fromUtf16(kWatchers[watcher]) % u" has joined");
            break;
        case 1:
            espFrom(QString::fromUtf16(kWatchers[watcher]), QString::fromUtf16(kPrivate[pick(int(kPrivate.size()))]));
            break;
        case 2:
            // A watcher who quotes a tag in the room chooses nothing.
            say(QString::fromUtf16(kWatchers[watcher]), u"I think you send " % GameTexts::kRollTag % u" to roll");
            break;
        default:
            say(QString::fromUtf16(kWatchers[watcher]), QString::fromUtf16(kChatter[pick(int(kChatter.size()))]));
        }
    }

    ChatGenerator::Chat &chat() { return m_chat; }

private:
    qsizetype m_target;
    std::mt19937_64 m_rng;
    ChatGenerator::Chat m_chat;
};

} // namespace

ChatGenerator::Chat ChatGenerator::make(qsizetype lines, quint64 seed, MarkerAt at)
{
    // The last turn's marker, the player's answer and a little chatter
    // after it are kept for the end of the rounds, so every text, short or
    // long, ends in a press that finds a ROLL; after them only chatter.
    constexpr int kTail = 4;
    const qsizetype roundsEnd = at == MarkerAt::End ? lines - kTail : at == MarkerAt::Middle ? lines / 2 - kTail : 0;
    Writer w(lines - kTail, seed);
    for (const char16_t *p : kPlayers) {
        w.chatter();
        w.espFrom(QString::fromUtf16(p), GameTexts::kRegistrationTag.toString());
        w.chat().players.append(QString::fromUtf16(p));
    }
    w.say(kHost, GameTexts::kCallForRegistrations.toString());
    for (const char16_t *p : kPlayers)
        w.espTo(QString::fromUtf16(p), GameTexts::kConfirmation % QString::fromUtf16(p));

    qint64 round = 0;
    int player = 0;
    QString name = QString::fromUtf16(kPlayers[0]);
    // The opening takes 19 lines when it fits. Where roundsEnd is below that, as the 0 of Start
    // is, the target becomes the count already written and no round is played.
    w.setTarget(std::max(roundsEnd, w.chat().lines));
    while (!w.full()) {
        // A round adds 4 to 10 lines; the last one may be cut short by the target.
        ++round;
        w.say(kHost, Game::markerLine(round, name));
        for (int i = w.pick(4); i > 0; --i)
            w.chatter();
        const bool pass = w.pick(4) == 0;
        w.espFrom(name, u"[card] " % (pass ? GameTexts::kPassTag : GameTexts::kRollTag));
        for (int i = w.pick(3); i > 0; --i)
            w.chatter();
        if (pass) {
            w.say(kHost, name % u" Saves " % QString::number(w.pick(60)) % u" points.");
        } else {
            w.say(kHost, name % kRolls[w.pick(int(kRolls.size()))]);
            w.say(kHost, name % u" can save " % QString::number(w.pick(80)) % u" Points by Passing the pigs.");
        }
        w.espTo(name,
                Game::cardMessage(QString::number(w.pick(6)), QString::number(w.pick(6)), QString::number(w.pick(4)),
                                  QString::number(w.pick(80))));
        // A pass ends the turn, and so does one roll in five: 1/4 + 3/4 × 1/5, or two rounds in
        // five, move on to the next player.
        if (pass || w.pick(5) == 0) {
            player = (player + 1) % int(kPlayers.size());
            name = QString::fromUtf16(kPlayers[player]);
        }
    }
    Chat chat = std::move(w.chat());
    const QString tail[kTail] = {
        kHost % u": " % Game::markerLine(round + 1, name),
        QStringLiteral("Nibbles: go go go"),
        u"ESP from " % name % u": [card] " % GameTexts::kRollTag,
        QStringLiteral("Grunt: lol"),
    };
    // Appended past the writer's target, so the tail is complete even when fewer than four lines
    // were asked for.
    for (const QString &l : tail) {
        chat.bytes += Cp1252::encode(l);
        chat.bytes += "\r\n";
        ++chat.lines;
    }
    // The writer needs the text and its count back before it can fill up to the full length.
    w.chat() = std::move(chat);
    w.setTarget(lines);
    while (!w.full())
        w.chatter();
    chat = std::move(w.chat());
    // Must stay the name and round number used in the tail's marker, or a press would look for a
    // turn the text doesn't end in.
    chat.currentName = name;
    chat.marker = Game::markerLine(round + 1, name);
    return chat;
}
