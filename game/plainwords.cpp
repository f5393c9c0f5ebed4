/*
 * Reads whole-word commands out of private messages and composes the replies in words. noteFetch
 * finds the lines new since the last fetch, has wordOf recognise them and queues the questions,
 * which takeRequests then hands out a few at a time. m_lineHashes carries one fetch over to the
 * next, so fetches must arrive in order or old questions are taken as new. m_inWords separately
 * remembers who is answered in words, and the functions that build texts work only from their
 * arguments.
 */
#include "plainwords.h"

#include "chatlink/cp1252.h"
#include "chatlink/linelist.h"
#include "gametexts.h"
#include "roster.h"

#include <QHashFunctions>

#include <algorithm>
#include <numeric>

namespace {

struct Spelling
{
    QByteArrayView text;
    PlainWords::Word word;
};

// A word added to the enum needs an entry here, or wordOf never returns it.
constexpr Spelling kWords[] = {
    {"register", PlainWords::Word::Register}, {"roll", PlainWords::Word::Roll},     {"pass", PlainWords::Word::Pass},
    {"help", PlainWords::Word::Help},         {"status", PlainWords::Word::Status},
};

// How many of now's first lines are the last lines of before: the longest
// tail of before that now opens with. Knuth-Morris-Pratt over line hashes,
// so a long chat text costs one pass over each list.
size_t overlap(const std::vector<size_t> &before, const std::vector<size_t> &now)
{
    // The overlap cannot be longer than the shorter list. On the first fetch before is empty, the
    // result is 0 and every line counts as new.
    const size_t k = std::min(before.size(), now.size());
    if (k == 0)
        return 0;
    // fail[i] is the length of the longest proper opening of now that also ends at line i, so a
    // mismatch falls back without rereading lines. The lines a b a c give 0 0 1 0.
    std::vector<size_t> fail(k, 0);
    for (size_t i = 1, q = 0; i < k; ++i) {
        while (q > 0 && now[i] != now[q])
            q = fail[q - 1];
        if (now[i] == now[q])
            ++q;
        fail[i] = q;
    }
    size_t q = 0;
    // Only the last k lines of before can take part. With before x a b and now a b c, q goes 0, 1,
    // 2, so two lines are old and c is new.
    for (size_t i = before.size() - k; i < before.size(); ++i) {
        // q == k is tested first because now[k] may lie past the end of the list.
        while (q > 0 && (q == k || before[i] != now[q]))
            q = fail[q - 1];
        if (before[i] == now[q])
            ++q;
    }
    return q;
}

QString joinedNames(const QStringList &names)
{
    // No names give empty text and one name stands alone; three come out as "A, B and C".
    if (names.size() <= 1)
        return names.join(QString());
    return names.first(names.size() - 1).join(QStringLiteral(", ")) % u" and " % names.last();
}

QString pointsText(qint64 points)
{
    // Only exactly 1 takes the singular, so a bank of nothing reads "0 points".
    return QString::number(points) % (points == 1 ? u" point" : u" points");
}

QString hostOrNick(const QString &hostNick)
{
    return hostNick.isEmpty() ? QStringLiteral("the host") : hostNick;
}

} // namespace

std::optional<PlainWords::Word> PlainWords::wordOf(const EspBytes &esp)
{
    if (!esp.sender)
        return std::nullopt;
    // The message is what follows the sender's colon.
    const QByteArrayView rest = esp.trimmed.sliced(EspBytes::kPrefix.size());
    // The cut is at the first colon, and any later one stays in the message, which then matches no
    // word. Without a colon indexOf gives -1 and the whole rest is compared.
    const QByteArrayView message = trimBlanks(rest.sliced(rest.indexOf(':') + 1));
    // The words are ASCII, and Qt's folding of case takes no other byte of
    // the code page to one of their letters.
    for (const Spelling &s : kWords) {
        if (message.compare(s.text, Qt::CaseInsensitive) == 0)
            return s.word;
    }
    return std::nullopt;
}

void PlainWords::noteFetch(const LineList &lines, bool registrationOpen)
{
    std::vector<size_t> hashes(size_t(lines.size()));
    // Hashes of one fetch are compared with those of the next, so both need the same seed. A seed
    // drawn anew for each call would make the whole chat text look new.
    const size_t seed = QHashSeed::globalSeed();
    for (qsizetype i = 0; i < lines.size(); ++i)
        hashes[size_t(i)] = qHash(lines.bytesAt(i), seed);
    // The old hashes must be compared before they are replaced. If 50 lines were seen, 3 have
    // since gone from the start and 2 were added, the overlap is 47 and reading starts at index 47
    // of 49.
    const qsizetype first = qsizetype(overlap(m_lineHashes, hashes));
    m_lineHashes = std::move(hashes);

    for (qsizetype i = first; i < lines.size(); ++i) {
        const auto esp = EspBytes::parse(lines.bytesAt(i));
        if (!esp)
            continue;
        const std::optional<Word> word = wordOf(*esp);
        // A roll, a pass or a register in time is a move and not a question. Help, status and a
        // late register go on to the queue.
        if (!word || *word == Word::Roll || *word == Word::Pass || (*word == Word::Register && registrationOpen))
            continue;
        // Asked again before the answer went out: one answer serves both.
        const Request request{Cp1252::decode(*esp->sender), *word};
        // Only waiting requests are compared, by sender and word, so the same question can be
        // queued again once the earlier one has been taken.
        if (m_waiting.size() < kMaxWaiting && !m_waiting.contains(request))
            m_waiting.append(request);
    }
}

QList<PlainWords::Request> PlainWords::takeRequests()
{
    // With 20 waiting, successive calls hand out 8, 8 and 4; with none, the list is empty. Taking
    // from the front while noteFetch appends at the end keeps the order of asking.
    const qsizetype n = std::min(kAnswersPerPress, m_waiting.size());
    QList<Request> taken = m_waiting.first(n);
    m_waiting.remove(0, n);
    return taken;
}

QStringList PlainWords::wordPlayers() const
{
    QStringList names;
    for (auto it = m_inWords.cbegin(); it != m_inWords.cend(); ++it) {
        if (it.value())
            names.append(it.key());
    }
    // QHash yields its keys in no fixed order. Sorted, the same players give the same list, so two
    // equal game states do not compare as different.
    names.sort();
    return names;
}

void PlainWords::rename(const QString &oldName, const QString &newName)
{
    const auto it = m_inWords.constFind(oldName);
    if (it == m_inWords.cend())
        return;
    // Copied out first, because the erase invalidates the iterator. A name without an entry is
    // left alone above, and an entry already under the new name is overwritten.
    const bool inWords = it.value();
    m_inWords.erase(it);
    m_inWords.insert(newName, inWords);
}

QString PlainWords::positionName(int code)
{
    const auto &names = GameTexts::kPositionNames;
    // The names stand in the order of the PigPosition codes, so 2 gives "Trotter". A code outside
    // the table is shown as its number.
    return code >= 0 && code < int(std::size(names)) ? names[code].toString() : QString::number(code);
}

QString PlainWords::callLine(const QString &hostNick)
{
    return u"To play from any chat client, send the word register to " % hostOrNick(hostNick)
        % u" by private message; help lists the other words.";
}

QString PlainWords::helpText(const QString &hostNick)
{
    return u"Hogtumble, by private message to " % hostOrNick(hostNick)
        % u": register to join before the game starts; on your turn roll to throw the pigs or pass to bank "
          u"the points of the turn; status for whose turn it is and the scores; help for this list.";
}

QString PlainWords::confirmation(const QString &player, const QString &hostNick)
{
    return u"You're registered for Hogtumble, " % player % u". On your turn send roll or pass to "
        % hostOrNick(hostNick) % u".";
}

QString PlainWords::lateRegistration(bool onRoster)
{
    return onRoster ? QStringLiteral("You're registered already; the game is under way.")
                    : QStringLiteral("Registration for this game has closed.");
}

QString PlainWords::removed()
{
    return QStringLiteral("The host has removed you from this game of Hogtumble.");
}

QString PlainWords::statusText(const GameState &state, const std::optional<Winner> &winner)
{
    // Taken as a Roster because GameState has its own scoreAt, which turns a missing score into 0.
    // The Roster's leaves it missing, so the standings can show it as empty.
    const Roster &roster = state;
    const QStringList &players = roster.plyrlist();
    if (state.registrationOpen()) {
        if (players.isEmpty())
            return QStringLiteral("Registration is open and nobody has registered yet; send register to join.");
        return u"Registration is open; registered so far: " % joinedNames(players) % u'.';
    }
    if (players.isEmpty())
        return QStringLiteral("Nobody is playing.");
    // No turn has begun: whose turn it is would name nobody.
    if (state.stage == GameState::Stage::Odds)
        return u"Registration has closed and the host is choosing the odds; playing: " % joinedNames(players) % u'.';
    // Highest total first; equal totals in turn order.
    std::vector<qsizetype> order(size_t(players.size()));
    // Names and scores are reached by the same index, so indices are sorted and neither list is
    // touched. Totals of 40, 70 and 40 give the order 1, 0, 2; a missing score ranks as 0.
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return roster.scoreAt(a).value_or(0) > roster.scoreAt(b).value_or(0);
    });
    QStringList standings;
    for (const qsizetype i : order)
        standings.append(players[i] % u' ' % decimalOrEmpty(roster.scoreAt(i)));
    const QString won = winner
        ? winner->name % u" has won with " % QString::number(winner->total) % u"; the game goes on. "
        : QString();
    return won % u"It is " % state.currentName % u"'s turn (this turn " % QString::number(state.rollTotal)
        % u"). Standings: " % standings.join(QStringLiteral(", ")) % u'.';
}

QString PlainWords::stepText(const Step &step)
{
    const QString pigs = u"Your pigs: " % positionName(step.pigOne) % u" and " % positionName(step.pigTwo) % u" — ";
    const QString total = decimalOrEmpty(step.total);
    switch (step.state) {
    case PlayState::Rolled:
        return pigs % step.label % pointsText(step.points) % u"; this turn " % QString::number(step.roll) % u"; total "
            % total % u". Send roll or pass.";
    case PlayState::PiggedOut:
        return pigs % u"Pig Out! You lose this turn's " % pointsText(step.lostRoll) % u"; total " % total
            % u". Your turn is over.";
    case PlayState::Passed:
        // Set only when this bank reached the alert amount; otherwise the plain line about the
        // bank below is used.
        if (step.alertAmount) {
            const QString reached = u"You bank " % pointsText(step.roll) % u"; total " % total
                % u" — you have reached the alert amount of " % trimBlanks(*step.alertAmount);
            // An empty firstToReach makes this player the winner. A name in it means somebody else
            // won earlier, and the game has gone on since.
            if (step.firstToReach.isEmpty())
                return reached % u" and won the game! Your turn is over.";
            return reached % u", after " % step.firstToReach % u", who won. Your turn is over.";
        }
        return u"You bank " % pointsText(step.roll) % u"; total " % total % u". Your turn is over.";
    // With no choice made there is nothing to report, so the player gets the same prompt as
    // yourTurn gives. There is no default label, which lets a compiler warn when a new state is
    // not handled here.
    case PlayState::NoChoiceYet:
        break;
    }
    return yourTurn(step.total);
}

QString PlainWords::yourTurn(const std::optional<qint64> &total)
{
    // A player without a score gets an empty place after "total" rather than a 0.
    return u"Your turn; total " % decimalOrEmpty(total) % u". Send roll or pass.";
}
