// Twenty nicks ask the host help and status by private message, again and
// again, on a real ngircd, while the host presses PIGS every lag delay. The
// game's own lines go out before the answers, one round marker a press, and
// what waits to go out stays bounded. The lag delays pass when the test
// says; the IRC link paces its lines by its own clock, as in the program.
#include "game/game.h"
#include "game/gametexts.h"
#include "game/plainwords.h"
#include "support/ircgamehost.h"
#include "support/laterlagdelay.h"
#include "support/ngircdserver.h"
#include "support/rawircclient.h"
#include "support/scratchhome.h"

#include <QTest>

#include <array>

namespace {

using IrcRoom::kHostNick;
using IrcRoom::kWaitMs;

constexpr int kAskers = 20;
constexpr int kPresses = 12;

QByteArray askerNick(int i)
{
    return "asker" + QByteArray::number(i).rightJustified(2, '0');
}

// A send of the host's that answers one of the askers, as the tee writes it.
bool isAnswer(const QString &line)
{
    return line.startsWith(u"ESP asker");
}

} // namespace

class TestQuestionFlood : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void gameLinesGoFirstThroughAFlood();

private:
    ScratchHome m_home;
};

void TestQuestionFlood::initTestCase()
{
    QVERIFY(m_home.isValid());
}

void TestQuestionFlood::gameLinesGoFirstThroughAFlood()
{
    NgircdServer server;
    QString why;
    QVERIFY2(server.start(&why), qPrintable(why));

    // Paced as the program paces a room, only faster, so that lines do
    // wait in the link: a burst of five, then twenty a second.
    IrcSettings settings = IrcRoom::settingsFor(server.port(), kHostNick);
    settings.burst = 5;
    settings.linesPerSecond = 20;
    IrcGameHost h(settings);
    LaterLagDelay later;
    h.chat.setScheduler(later.scheduler());
    // What waits to go out, at its most.
    qsizetype mostAnswersWaiting = 0;
    qsizetype mostUnwritten = 0;
    auto sample = [&] {
        mostAnswersWaiting = std::max(mostAnswersWaiting, h.chat.answersWaiting());
        mostUnwritten = std::max(mostUnwritten, h.backend.unwrittenLines());
    };
    // Each lag wait of a line is a lag delay passing: what is due runs.
    h.onWait = [&](int) {
        later.pass();
        sample();
    };
    h.chat.openLink();
    QVERIFY(h.backend.isUp());
    h.host.game().setPlainWords(true);

    RawIrcClient amy, watcher;
    QVERIFY(amy.connectAndJoin(server.port(), "amy", "#pigs"));
    QVERIFY(watcher.connectAndJoin(server.port(), "watcher", "#pigs"));
    std::array<RawIrcClient, kAskers> askers;
    for (int i = 0; i < kAskers; ++i)
        QVERIFY(askers[i].connectAndJoin(server.port(), askerNick(i), "#pigs"));

    h.host.startHosting();
    const QString reg = GameTexts::kRegistrationTag.toString();
    amy.send("PRIVMSG hoster :" + reg.toUtf8());
    QVERIFY(h.sawEsp(u"amy"_qs, reg));
    h.host.takeRegistrations();
    h.host.closeRegistration();
    h.host.chooseOdds(GameState::Odds::Easy);
    h.host.startGame();
    // Amy's ROLL stands: every press throws again.
    amy.send("PRIVMSG hoster :" + GameTexts::kRollTag.toUtf8());
    QVERIFY(h.sawEsp(u"amy"_qs, GameTexts::kRollTag));

    struct Press
    {
        qsizetype from = 0, to = 0;
    };
    QList<Press> presses;
    QHash<QString, qsizetype> asked; // "nick word" -> times asked
    QHash<QByteArray, qsizetype> questionsFrom;
    for (int p = 0; p < kPresses; ++p) {
        // Every asker asks again, help and status in turn, and the host has
        // heard them all before the press.
        for (int i = 0; i < kAskers; ++i) {
            const QByteArray word = (p + i) % 2 ? "status" : "help";
            askers[i].send("PRIVMSG hoster :" + word);
            ++asked[QString::fromLatin1(askerNick(i) + ' ' + word)];
            ++questionsFrom[askerNick(i)];
        }
        const bool heard = QTest::qWaitFor(
            [&] {
                for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
                    const QStringList nickAndWord = it.key().split(u' ');
                    if (h.espsFrom(nickAndWord[0], nickAndWord[1]) < it.value())
                        return false;
                }
                return true;
            },
            kWaitMs);
        QVERIFY(heard);
        sample();
        // Now and then the link has written out all it had before the next
        // press, and an answer may go out ahead of the press's lines.
        if (p % 3 == 2)
            QVERIFY(QTest::qWaitFor([&] { return h.backend.unwrittenLines() == 0; }, kWaitMs));
        // A lag delay after the last press, the host presses again.
        later.pass();
        sample();
        h.random.appendEasyThrow(Back, Trotter);
        const qsizetype from = h.tee.sends().size();
        h.host.playStep();
        presses.append({from, h.tee.sends().size()});
    }
    // The presses end; the answers that wait go out, a lag delay apart.
    QVERIFY(QTest::qWaitFor(
        [&] {
            later.pass();
            sample();
            return h.chat.answersWaiting() == 0 && h.backend.unwrittenLines() == 0;
        },
        3 * kWaitMs));

    // Each press says its lines together, with no answer among them, and
    // one marker; no line of the game waits behind more than one answer.
    const QList<TeeWadapi::Send> &sends = h.tee.sends();
    for (int p = 0; p < kPresses; ++p) {
        QStringList lines;
        for (qsizetype i = presses[p].from; i < presses[p].to; ++i)
            lines.append(sends[i].line());
        const QString marker = u"SAY " % Game::markerLine(p + 2, u"amy"_qs);
        QVERIFY2(lines.size() == 4 && lines[0].startsWith(u"SAY amy rolls ") && lines[2].startsWith(u"ESP amy: ")
                     && lines[3] == marker,
                 qPrintable(lines.join(u'\n')));
    }
    qsizetype answers = 0;
    for (qsizetype i = 0; i < sends.size(); ++i) {
        if (isAnswer(sends[i].line())) {
            ++answers;
            QVERIFY2(sends[i].ahead == 0, qPrintable(sends[i].line()));
            continue;
        }
        const qsizetype ahead =
            std::count_if(sends.begin() + std::max<qsizetype>(0, i - sends[i].ahead), sends.begin() + i,
                          [](const TeeWadapi::Send &s) { return isAnswer(s.line()); });
        QVERIFY2(ahead <= 1, qPrintable(QString::number(ahead) % u" answers ahead of " % sends[i].line()));
    }
    // The flood filled the answers' lane as far as it goes: one answer
    // waiting for each asker and question, every repeat merged into it.
    QCOMPARE(mostAnswersWaiting, qsizetype(2 * kAskers));
    qInfo("%lld answers sent for %d questions; at most %lld answers waited in their lane and %lld lines in the link",
          qlonglong(answers), kAskers * kPresses, qlonglong(mostAnswersWaiting), qlonglong(mostUnwritten));

    // The room heard a marker a press, after the one that opened the turn,
    // and amy a card a press.
    const QString markerStart = GameTexts::kMarkerOpen.toString();
    auto markersHeard = [&] {
        const QByteArrayList said = watcher.privmsgs(kHostNick.toUtf8(), "#pigs");
        return std::count_if(said.begin(), said.end(),
                             [&](const QByteArray &l) { return QString::fromUtf8(l).startsWith(markerStart); });
    };
    QTRY_COMPARE_WITH_TIMEOUT(markersHeard(), kPresses + 1, kWaitMs);
    const QByteArray cardStart = GameTexts::kCardOpen.toUtf8();
    auto cardsHeard = [&] {
        const QByteArrayList got = amy.privmsgs(kHostNick.toUtf8(), "amy");
        return std::count_if(got.begin(), got.end(), [&](const QByteArray &l) { return l.startsWith(cardStart); });
    };
    QTRY_COMPARE_WITH_TIMEOUT(cardsHeard(), kPresses, kWaitMs);

    // Every answer reached its asker; every asker had answers, the words'
    // own, and never more than asked.
    auto answersHeard = [&] {
        qsizetype heard = 0;
        for (int i = 0; i < kAskers; ++i)
            heard += askers[i].privmsgs(kHostNick.toUtf8(), askerNick(i)).size();
        return heard;
    };
    QTRY_COMPARE_WITH_TIMEOUT(answersHeard(), answers, kWaitMs);
    const QByteArray help = PlainWords::helpText(kHostNick).toUtf8();
    for (int i = 0; i < kAskers; ++i) {
        const QByteArrayList got = askers[i].privmsgs(kHostNick.toUtf8(), askerNick(i));
        QVERIFY2(!got.isEmpty() && got.size() <= questionsFrom.value(askerNick(i)), askerNick(i).constData());
        for (const QByteArray &text : got)
            QVERIFY2(text == help || text.startsWith("It is amy's turn (this turn "), text.constData());
    }
}

QTEST_GUILESS_MAIN(TestQuestionFlood)
#include "tst_questionflood.moc"
