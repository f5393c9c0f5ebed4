/*
 * Plays whole games in a simulated room, one per data row, until a player's total raises the
 * alert. The transcript is then read back as the independent record: saves heard in public must
 * add up to the scores in the roster and the players' own totals, and ESPs sent must parse as card
 * texts. In larger rooms the same transcript must also show the players' awkward habits, so that
 * the game is known to have met them.
 */
#include "card/cardtexts.h"
#include "game/gametexts.h"
#include "room/simplayer.h"
#include "roomworld.h"

#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

// Finds a tag anywhere in the text, so a chat line that merely quotes one counts as well.
bool hasTag(const QString &text)
{
    return text.contains(GameTexts::kRollTag) || text.contains(GameTexts::kPassTag)
        || text.contains(GameTexts::kRegistrationTag);
}

} // namespace

class TestRoomGame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeGameToTheAlert_data();
    void wholeGameToTheAlert();
};

void TestRoomGame::wholeGameToTheAlert_data()
{
    QTest::addColumn<QStringList>("players");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<bool>("easy");

    const QStringList four = RoomOptions::defaultPlayers();
    // A quint64 loop variable keeps the streamed type equal to the column's type, which Qt Test
    // checks, and fits the %llu in the row name.
    for (quint64 seed : {1, 2, 3, 42, 20240601})
        QTest::addRow("four players, normal odds, seed %llu", seed) << four << seed << false;
    QTest::newRow("four players, easy odds") << four << quint64(5) << true;
    QTest::newRow("one player") << QStringList{QStringLiteral("Truffle")} << quint64(1) << false;
    // Two names differ only in case, one holds a blank, one is not plain ASCII, and "Ham" begins
    // "Hamlet", so lookups must compare the whole name exactly.
    QTest::newRow("seven players, names in mixed case")
        << QStringList{QStringLiteral("Truffle"), QStringLiteral("bacon"),     QStringLiteral("Bacon"),
                       QStringLiteral("Hamlet"),  QStringLiteral("Pork chop"), QStringLiteral("Schwëin"),
                       QStringLiteral("Ham")}
        << quint64(9) << false;
}

void TestRoomGame::wholeGameToTheAlert()
{
    QFETCH(QStringList, players);
    QFETCH(quint64, seed);
    QFETCH(bool, easy);

    RoomWorld w(RoomWorld::options(players, seed));
    w.startGame(easy);
    QCOMPARE(w.game.roster().size(), players.size());

    // The spelling has to match the game's own line letter for letter, or no alert would be found.
    const QRegularExpression alert(QStringLiteral("^ALERT: (.+) has saved the required ammount: 100$"));
    QString alerted;
    // A game of a few players reaches 100 in well under a thousand presses.
    for (int press = 0; press < 5000 && alerted.isEmpty(); ++press) {
        // The transcript grows at its end, so the count taken before the step lets mid() pick out
        // just the lines this step added.
        const qsizetype before = w.hostSaid().size();
        w.game.playStep();
        for (const QString &line : w.hostSaid().mid(before)) {
            if (const auto m = alert.match(line); m.hasMatch())
                alerted = m.captured(1);
        }
    }
    // Without an alert the loop gave up after 5000 steps, and the checks on alerted below would
    // mean nothing.
    QVERIFY2(!alerted.isEmpty(), "nobody reached the alert amount");

    // Every total is the sum of what the room heard that player save, and
    // what the player's card was told.
    QHash<QString, qint64> saved;
    const QRegularExpression saves(QStringLiteral("^(.+) Saves (\\d+) points\\.$"));
    for (const QString &line : w.hostSaid()) {
        if (const auto m = saves.match(line); m.hasMatch())
            saved[m.captured(1)] += m.captured(2).toLongLong();
    }
    const Roster &roster = w.game.roster();
    for (qsizetype i = 0; i < roster.size(); ++i) {
        const QString &name = roster.plyrlist().at(i);
        // A player who was never heard saving has no entry, and value() then gives 0, the score
        // expected of them.
        QCOMPARE(roster.scorelist().at(i), saved.value(name));
        QCOMPARE(w.room.player(name)->total(), saved.value(name));
    }
    QVERIFY(saved.value(alerted) >= 100);

    // The cards understood every ESP the console sent.
    const QRegularExpression espTo(QStringLiteral("^ESP to ([^:]*): (.*)$"));
    int cards = 0;
    for (const QString &line : w.lines()) {
        const auto m = espTo.match(line);
        if (!m.hasMatch())
            continue;
        const QString text = m.captured(2);
        // A confirmation counts only if it names the player the ESP was addressed to.
        const bool understood =
            CardTexts::parseCardMessage(text) || CardTexts::parseConfirmation(text) == m.captured(1);
        QVERIFY2(understood, qPrintable(line));
        // Card messages are counted apart from confirmations, so the check after the loop fails if
        // nothing but confirmations was sent.
        cards += CardTexts::parseCardMessage(text).has_value();
    }
    QVERIFY(cards > 0);
    for (const auto &p : w.room.players())
        QVERIFY2(p->card().isRegistered(), qPrintable(p->name()));

    // In a room of four every habit shows, and the console copes with each.
    if (players.size() >= 4) {
        QStringList chatQuotingATag, untaggedEsps;
        int unanswered = 0;
        const QStringList lines = w.lines();
        const QString hostPrefix = w.room.options().hostName % u": ";
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            for (const auto &p : w.room.players()) {
                // Public lines start with the speaker's name and private ones with "ESP from", so
                // the two tests cannot mix up chat and ESPs.
                if (line.startsWith(p->name() % u": ") && hasTag(line))
                    chatQuotingATag.append(line);
                if (line.startsWith(u"ESP from " % p->name() % u": ") && !hasTag(line))
                    untaggedEsps.append(line);
            }
            // The players answer at once: a marker left without a tagged ESP
            // of its player before the host speaks again was let pass.
            const auto marker =
                line.startsWith(hostPrefix) ? CardTexts::parseMarker(line.sliced(hostPrefix.size())) : std::nullopt;
            if (!marker)
                continue;
            bool answered = false;
            // The search stops at the host's next public line. "ESP to" lines in between do not
            // end it, as they lack the host prefix.
            for (qsizetype j = i + 1; j < lines.size() && !lines.at(j).startsWith(hostPrefix); ++j)
                answered =
                    answered || (lines.at(j).startsWith(u"ESP from " % marker->player % u": ") && hasTag(lines.at(j)));
            unanswered += !answered;
        }
        QVERIFY(!chatQuotingATag.isEmpty());
        QVERIFY(!untaggedEsps.isEmpty());
        QVERIFY2(unanswered > 0, "no player answered a prompt late");
    }
}

QTEST_GUILESS_MAIN(TestRoomGame)
#include "tst_roomgame.moc"
