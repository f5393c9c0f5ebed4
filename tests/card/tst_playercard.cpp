#include "cardmessage.h"

#include "card/playercard.h"
#include "game/game.h"
#include "game/gametexts.h"

#include <QSignalSpy>
#include <QTest>

using Heard = PlayerCard::Heard;
using CardTexts::CardMessage;
using Awaiting = PlayerCard::Awaiting;
using Pigs = PlayerCard::Pigs;

Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<PlayerCard::Pigs>)

namespace {

const QString kPlayer = QStringLiteral("Truffle");
const QString kHost = QStringLiteral("Host");

// One line the card is fed: said publicly or received by ESP, and by whom.
struct Line
{
    bool esp;
    QString from;
    QString text;
};

Line hostSays(const QString &text)
{
    return {false, kHost, text};
}
Line hostEsps(const QString &text)
{
    return {true, kHost, text};
}

Heard feed(PlayerCard &card, const Line &line)
{
    return line.esp ? card.hearEsp(line.from, line.text) : card.hearPublic(line.from, line.text);
}

QString markerFor(const QString &name, qint64 round = 1)
{
    return Game::markerLine(round, name);
}

} // namespace

Q_DECLARE_METATYPE(Line)
Q_DECLARE_METATYPE(QList<Line>)

class TestPlayerCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEveryCardMessage_data();
    void readsEveryCardMessage();
    void readsConfirmation_data();
    void readsConfirmation();
    void readsMarker_data();
    void readsMarker();
    void ignoresMalformedAndForeign_data();
    void ignoresMalformedAndForeign();
    void followsTheTurn_data();
    void followsTheTurn();
    void waitsForTheHostsAnswer_data();
    void waitsForTheHostsAnswer();
    void followsRegistration();
    void knowsItIsRegisteredFromItsCards_data();
    void knowsItIsRegisteredFromItsCards();
    void sendsTaggedEsps_data();
    void sendsTaggedEsps();
};

void TestPlayerCard::readsEveryCardMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("one");
    QTest::addColumn<int>("two");
    QTest::addColumn<int>("state");
    QTest::addColumn<std::optional<qint64>>("score");

    // Every pair of positions in every play state; the scores the console
    // writes (a Saved with no score entry is empty text) cycle through them.
    const QList<std::pair<QString, std::optional<qint64>>> scores = {
        {QStringLiteral("0"), 0},     {QStringLiteral("25"), 25},
        {QStringLiteral("100"), 100}, {QStringLiteral("1234567"), 1234567},
        {QString(), std::nullopt},    {QStringLiteral("-5"), -5}};
    int n = 0;
    for (int state = 0; state <= 3; ++state) {
        for (int one = 0; one <= 5; ++one) {
            for (int two = 0; two <= 5; ++two) {
                const auto &[text, value] = scores.at(n++ % scores.size());
                QTest::addRow("state %d pigs %d %d score '%s'", state, one, two, qPrintable(text))
                    << card(one, two, state, text) << one << two << state << value;
            }
        }
    }
    QTest::newRow("largest score") << card(4, 4, 2, QStringLiteral("9223372036854775807")) << 4 << 4 << 2
                                   << std::optional<qint64>(9223372036854775807LL);
}

void TestPlayerCard::readsEveryCardMessage()
{
    QFETCH(QString, text);
    QFETCH(int, one);
    QFETCH(int, two);
    QFETCH(int, state);
    QFETCH(std::optional<qint64>, score);

    PlayerCard c(kPlayer, kHost);
    QSignalSpy changed(&c, &PlayerCard::changed);
    QCOMPARE(c.hearEsp(kHost, text), Heard::CardMessage);
    QVERIFY(c.lastCard().has_value());
    QCOMPARE(*c.lastCard(), (CardMessage{one, two, state, score}));
    QCOMPARE(changed.count(), 1);
}

void TestPlayerCard::readsConfirmation_data()
{
    QTest::addColumn<QString>("player");
    QTest::newRow("plain") << kPlayer;
    QTest::newRow("blank inside") << QStringLiteral("Pork chop");
    QTest::newRow("code page letters") << QStringLiteral("Schwëin Œuf");
    QTest::newRow("confirmation characters") << QStringLiteral("÷Ý");
}

void TestPlayerCard::readsConfirmation()
{
    QFETCH(QString, player);
    PlayerCard c(player, kHost);
    QVERIFY(!c.isRegistered());
    QCOMPARE(c.hearEsp(kHost, GameTexts::kConfirmation % player), Heard::Confirmation);
    QVERIFY(c.isRegistered());
}

void TestPlayerCard::readsMarker_data()
{
    QTest::addColumn<QString>("player");
    QTest::addColumn<qint64>("round");
    QTest::newRow("first round") << kPlayer << qint64(1);
    QTest::newRow("round 7") << kPlayer << qint64(7);
    QTest::newRow("name with blank and comma") << QStringLiteral("Pork, chop") << qint64(12);
    QTest::newRow("largest round") << kPlayer << qint64(9223372036854775807LL);
}

void TestPlayerCard::readsMarker()
{
    QFETCH(QString, player);
    QFETCH(qint64, round);
    PlayerCard c(player, kHost);
    QCOMPARE(c.hearPublic(kHost, markerFor(player, round)), Heard::Prompt);
    QVERIFY(c.isPrompted());
    QCOMPARE(c.round(), round);
}

void TestPlayerCard::ignoresMalformedAndForeign_data()
{
    QTest::addColumn<Line>("line");
    const QString good = card(2, 3, 2, QStringLiteral("25"));
    const QString confirmation = GameTexts::kConfirmation % kPlayer;
    const QString marker = markerFor(kPlayer, 7);

    // Foreign: the right text from the wrong place.
    QTest::newRow("card from a player") << Line{true, QStringLiteral("Bacon"), good};
    QTest::newRow("card said in public") << hostSays(good);
    QTest::newRow("card from the host's name in other case") << Line{true, QStringLiteral("host"), good};
    QTest::newRow("marker said by a player") << Line{false, QStringLiteral("Bacon"), marker};
    QTest::newRow("marker sent by ESP") << hostEsps(marker);
    QTest::newRow("confirmation from a player") << Line{true, QStringLiteral("Bacon"), confirmation};
    QTest::newRow("confirmation said in public") << hostSays(confirmation);
    QTest::newRow("confirmation for another player") << hostEsps(GameTexts::kConfirmation % u"Bacon");
    QTest::newRow("confirmation for the name in other case") << hostEsps(GameTexts::kConfirmation % u"truffle");
    QTest::newRow("confirmation with a blank before the name") << hostEsps(GameTexts::kConfirmation % u" " % kPlayer);
    QTest::newRow("call said by a player")
        << Line{false, QStringLiteral("Bacon"), GameTexts::kCallForRegistrations.toString()};
    QTest::newRow("close sent by ESP") << hostEsps(GameTexts::kRegistrationsClosed.toString());

    // Malformed card messages.
    QTest::newRow("empty") << hostEsps(QString());
    QTest::newRow("opening in small letters") << hostEsps(good.toLower());
    QTest::newRow("pig code 6") << hostEsps(card(6, 3, 2, QStringLiteral("25")));
    QTest::newRow("pig code missing") << hostEsps(
        Game::cardMessage(QString(), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("25")));
    QTest::newRow("pig code of two digits") << hostEsps(
        Game::cardMessage(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("25")));
    QTest::newRow("play state 4") << hostEsps(card(2, 3, 4, QStringLiteral("25")));
    QTest::newRow("play state missing") << hostEsps(
        Game::cardMessage(QStringLiteral("2"), QStringLiteral("3"), QString(), QStringLiteral("25")));
    QTest::newRow("score label missing") << hostEsps(good.chopped(QStringLiteral("PIG4ø25").size()) % u"25");
    QTest::newRow("separator as o") << hostEsps(QString(good).replace(u'ø', u'o'));
    QTest::newRow("score with letter") << hostEsps(card(2, 3, 2, QStringLiteral("12a")));
    QTest::newRow("score with blank before") << hostEsps(card(2, 3, 2, QStringLiteral(" 12")));
    QTest::newRow("score with plus") << hostEsps(card(2, 3, 2, QStringLiteral("+12")));
    QTest::newRow("score with leading zero") << hostEsps(card(2, 3, 2, QStringLiteral("012")));
    QTest::newRow("score minus zero") << hostEsps(card(2, 3, 2, QStringLiteral("-0")));
    QTest::newRow("score minus alone") << hostEsps(card(2, 3, 2, QStringLiteral("-")));
    QTest::newRow("score with fraction") << hostEsps(card(2, 3, 2, QStringLiteral("2.5")));
    QTest::newRow("score beyond 64 bits") << hostEsps(card(2, 3, 2, QStringLiteral("9223372036854775808")));
    QTest::newRow("card with a blank before") << hostEsps(u" " % good);
    QTest::newRow("card with a blank after") << hostEsps(good % u" ");
    QTest::newRow("card with a piece more") << hostEsps(good % u"PIG5ø1");

    // Malformed markers.
    QTest::newRow("round 0") << hostSays(markerFor(kPlayer, 0));
    QTest::newRow("round with leading zero")
        << hostSays(QString(marker).replace(QStringLiteral("»7«"), QStringLiteral("»07«")));
    QTest::newRow("round missing") << hostSays(QString(marker).remove(u'7'));
    QTest::newRow("round with letter") << hostSays(
        QString(marker).replace(QStringLiteral("»7«"), QStringLiteral("»7a«")));
    QTest::newRow("round beyond 64 bits")
        << hostSays(QString(marker).replace(QStringLiteral("»7«"), QStringLiteral("»9223372036854775808«")));
    QTest::newRow("brackets in small letters")
        << hostSays(QString(marker).replace(QStringLiteral("Rnd"), QStringLiteral("rnd")));
    QTest::newRow("no blank before the name")
        << hostSays(QString(marker).replace(QStringLiteral(", "), QStringLiteral(",")));
    QTest::newRow("text before the marker") << hostSays(u"Next: " % marker);
    QTest::newRow("quoted in a line") << hostSays(u"\"" % marker % u"\"");
}

void TestPlayerCard::ignoresMalformedAndForeign()
{
    QFETCH(Line, line);
    PlayerCard c(kPlayer, kHost);
    QSignalSpy changed(&c, &PlayerCard::changed);
    QCOMPARE(feed(c, line), Heard::Nothing);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!c.lastCard());
    QVERIFY(!c.isRegistered());
    QVERIFY(!c.isPrompted());
    QCOMPARE(c.round(), 0);
    QVERIFY(c.registrationOpen());
}

void TestPlayerCard::followsTheTurn_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<Heard>("lastHeard");
    QTest::addColumn<bool>("prompted");
    QTest::addColumn<qint64>("round");
    QTest::addColumn<std::optional<Pigs>>("pigs");
    QTest::addColumn<std::optional<qint64>>("roll");
    QTest::addColumn<std::optional<qint64>>("total");

    const Line mine = hostSays(markerFor(kPlayer, 3));
    const Line rolled = hostEsps(card(2, 3, 2, QStringLiteral("15")));
    auto other = [](qint64 round) { return hostSays(markerFor(QStringLiteral("Bacon"), round)); };
    const std::optional<Pigs> none;
    const std::optional<qint64> unknown;
    // Before the first bank the total is 0, for a card that heard the
    // game begin.
    const std::optional<qint64> zero = 0;
    const Line closed = hostSays(GameTexts::kRegistrationsClosed.toString());

    QTest::newRow("marker for the player")
        << QList<Line>{closed, mine} << Heard::Prompt << true << qint64(3) << none << std::optional<qint64>(0) << zero;
    QTest::newRow("rolled: asked again") << QList<Line>{closed, mine, rolled} << Heard::CardMessage << true << qint64(3)
                                         << std::optional(Pigs{2, 3}) << std::optional<qint64>(15) << zero;
    // The pigs of that card are whoever threw last in the game.
    QTest::newRow("no choice: asked again")
        << QList<Line>{mine, hostEsps(card(0, 4, 3, QStringLiteral("40")))} << Heard::CardMessage << true << qint64(3)
        << none << std::optional<qint64>(0) << std::optional<qint64>(40);
    QTest::newRow("passed") << QList<Line>{mine, rolled, hostEsps(card(2, 3, 0, QStringLiteral("55")))}
                            << Heard::CardMessage << false << qint64(3) << std::optional(Pigs{2, 3})
                            << std::optional<qint64>(0) << std::optional<qint64>(55);
    QTest::newRow("passed without a throw")
        << QList<Line>{mine, hostEsps(card(4, 1, 0, QStringLiteral("30")))} << Heard::CardMessage << false << qint64(3)
        << none << std::optional<qint64>(0) << std::optional<qint64>(30);
    QTest::newRow("pigged out") << QList<Line>{mine, hostEsps(card(0, 5, 1, QStringLiteral("0")))} << Heard::CardMessage
                                << false << qint64(3) << std::optional(Pigs{0, 5}) << std::optional<qint64>(0) << zero;
    // That card's score is the player's own total, which the Pig Out left
    // as it was, not what the card last knew.
    QTest::newRow("pigged out keeps the total")
        << QList<Line>{mine, hostEsps(card(0, 0, 3, QStringLiteral("30"))), mine, rolled,
                       hostEsps(card(5, 0, 1, QStringLiteral("40")))}
        << Heard::CardMessage << false << qint64(3) << std::optional(Pigs{5, 0}) << std::optional<qint64>(0)
        << std::optional<qint64>(40);
    QTest::newRow("pigged out without a score")
        << QList<Line>{mine, hostEsps(card(0, 0, 3, QStringLiteral("30"))), mine, rolled,
                       hostEsps(card(5, 0, 1, QString()))}
        << Heard::CardMessage << false << qint64(3) << std::optional(Pigs{5, 0}) << std::optional<qint64>(0) << unknown;
    QTest::newRow("skipped: marker for the next player")
        << QList<Line>{closed, mine, rolled, other(4)} << Heard::OtherPrompt << false << qint64(3) << none << unknown
        << zero;
    QTest::newRow("pigged out, then the next player's turn")
        << QList<Line>{mine, hostEsps(card(0, 5, 1, QStringLiteral("0"))), other(4)} << Heard::OtherPrompt << false
        << qint64(3) << none << unknown << zero;
    QTest::newRow("marker for the name in other case")
        << QList<Line>{closed, hostSays(markerFor(QStringLiteral("truffle"), 2))} << Heard::OtherPrompt << false
        << qint64(0) << none << unknown << zero;
    QTest::newRow("marker with a blank after the name")
        << QList<Line>{closed, hostSays(markerFor(kPlayer % u" ", 2))} << Heard::OtherPrompt << false << qint64(0)
        << none << unknown << zero;
    QTest::newRow("marker of an empty roster") << QList<Line>{closed, hostSays(markerFor(QString(), 2))}
                                               << Heard::OtherPrompt << false << qint64(0) << none << unknown << zero;
    QTest::newRow("next turn") << QList<Line>{mine, rolled, hostEsps(card(2, 3, 0, QStringLiteral("55"))), other(4),
                                              hostSays(markerFor(kPlayer, 9))}
                               << Heard::Prompt << true << qint64(9) << none << std::optional<qint64>(0)
                               << std::optional<qint64>(55);
    // A roster of one: the pass is followed by the same player's marker.
    QTest::newRow("next turn of the only player")
        << QList<Line>{mine, rolled, hostEsps(card(2, 3, 0, QStringLiteral("15"))), hostSays(markerFor(kPlayer, 4))}
        << Heard::Prompt << true << qint64(4) << none << std::optional<qint64>(0) << std::optional<qint64>(15);
    QTest::newRow("a foreign marker does not end the turn")
        << QList<Line>{closed, mine, rolled,
                       Line{false, QStringLiteral("Bacon"), markerFor(QStringLiteral("Bacon"), 4)}}
        << Heard::Nothing << true << qint64(3) << std::optional(Pigs{2, 3}) << std::optional<qint64>(15) << zero;

    // A card started during the game heard no registration: it knows the
    // total only from a card that carries it (a pass, a Pig Out, no choice
    // yet), not from a marker or a throw, and never makes up a 0.
    QTest::newRow("came in: a marker tells no total") << QList<Line>{other(2), mine} << Heard::Prompt << true
                                                      << qint64(3) << none << std::optional<qint64>(0) << unknown;
    QTest::newRow("came in: a throw tells no total")
        << QList<Line>{mine, rolled} << Heard::CardMessage << true << qint64(3) << std::optional(Pigs{2, 3})
        << std::optional<qint64>(15) << unknown;
    QTest::newRow("came in: the call for registrations tells 0")
        << QList<Line>{other(2), hostSays(GameTexts::kCallForRegistrations.toString())} << Heard::RegistrationCall
        << false << qint64(0) << none << unknown << zero;
}

void TestPlayerCard::followsTheTurn()
{
    QFETCH(QList<Line>, lines);
    QFETCH(Heard, lastHeard);
    QFETCH(bool, prompted);
    QFETCH(qint64, round);
    QFETCH(std::optional<Pigs>, pigs);
    QFETCH(std::optional<qint64>, roll);
    QFETCH(std::optional<qint64>, total);

    PlayerCard c(kPlayer, kHost);
    Heard heard = Heard::Nothing;
    for (const Line &line : lines)
        heard = feed(c, line);
    QCOMPARE(heard, lastHeard);
    QCOMPARE(c.isPrompted(), prompted);
    QCOMPARE(c.round(), round);
    QCOMPARE(c.pigs(), pigs);
    QCOMPARE(c.runningRoll(), roll);
    QCOMPARE(c.total(), total);
}

void TestPlayerCard::waitsForTheHostsAnswer_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<Awaiting>("awaiting");

    const QStringList roll{QStringLiteral("roll")};
    const QStringList pass{QStringLiteral("pass")};
    const QStringList reg{QStringLiteral("register")};
    const Line mine = hostSays(markerFor(kPlayer, 3));
    const Line rolled = hostEsps(card(2, 3, 2, QStringLiteral("15")));
    const Line confirmed = hostEsps(GameTexts::kConfirmation % kPlayer);

    QTest::newRow("nothing pressed") << QStringList{} << QList<Line>{} << Awaiting::Nothing;
    QTest::newRow("ROLL, no answer yet") << roll << QList<Line>{} << Awaiting::Roll;
    QTest::newRow("ROLL, then PASS") << QStringList{u"roll"_qs, u"pass"_qs} << QList<Line>{} << Awaiting::Pass;
    QTest::newRow("ROLL answered by a card") << roll << QList<Line>{rolled} << Awaiting::Nothing;
    QTest::newRow("ROLL answered by a marker") << roll << QList<Line>{mine} << Awaiting::Nothing;
    QTest::newRow("ROLL answered by a skip")
        << roll << QList<Line>{hostSays(markerFor(u"Bacon"_qs, 4))} << Awaiting::Nothing;
    QTest::newRow("ROLL, a confirmation is no answer") << roll << QList<Line>{confirmed} << Awaiting::Roll;
    QTest::newRow("ROLL, a card from a player is no answer")
        << roll << QList<Line>{Line{true, u"Bacon"_qs, rolled.text}} << Awaiting::Roll;
    QTest::newRow("ROLL, a malformed card is no answer")
        << roll << QList<Line>{hostEsps(card(2, 3, 4, QStringLiteral("15")))} << Awaiting::Roll;
    QTest::newRow("PASS answered by a card")
        << pass << QList<Line>{hostEsps(card(2, 3, 0, QStringLiteral("15")))} << Awaiting::Nothing;
    QTest::newRow("registration, no answer yet") << reg << QList<Line>{mine} << Awaiting::Registration;
    QTest::newRow("registration confirmed") << reg << QList<Line>{confirmed} << Awaiting::Nothing;
    QTest::newRow("registration, another's confirmation")
        << reg << QList<Line>{hostEsps(GameTexts::kConfirmation % u"Bacon")} << Awaiting::Registration;
    QTest::newRow("registration, then closed")
        << reg << QList<Line>{hostSays(GameTexts::kRegistrationsClosed.toString())} << Awaiting::Nothing;
    // "!": the link could not take that press.
    QTest::newRow("ROLL the link could not take") << QStringList{u"roll!"_qs} << QList<Line>{} << Awaiting::Nothing;
    QTest::newRow("ROLL, then a PASS the link could not take")
        << QStringList{u"roll"_qs, u"pass!"_qs} << QList<Line>{} << Awaiting::Roll;
    QTest::newRow("answered, then ROLL again")
        << QStringList{u"roll"_qs} << QList<Line>{rolled, mine} << Awaiting::Nothing;
}

void TestPlayerCard::waitsForTheHostsAnswer()
{
    QFETCH(QStringList, presses);
    QFETCH(QList<Line>, lines);
    QFETCH(Awaiting, awaiting);

    PlayerCard c(kPlayer, kHost);
    QSignalSpy changed(&c, &PlayerCard::changed);
    qsizetype failed = 0;
    for (const QString &press : presses) {
        if (press.startsWith(u"register"))
            c.sendRegistration();
        else if (press.startsWith(u"roll"))
            c.sendRoll();
        else
            c.sendPass();
        if (press.endsWith(u'!')) {
            c.sendFailed();
            ++failed;
        }
    }
    // The display learns of every press, and of every one that failed.
    QCOMPARE(changed.count(), presses.size() + failed);
    for (const Line &line : lines)
        feed(c, line);
    QCOMPARE(c.awaiting(), awaiting);
}

void TestPlayerCard::followsRegistration()
{
    PlayerCard c(kPlayer, kHost);
    QCOMPARE(c.hearPublic(kHost, GameTexts::kCallForRegistrations.toString()), Heard::RegistrationCall);
    QVERIFY(c.registrationOpen());
    QCOMPARE(c.hearEsp(kHost, GameTexts::kConfirmation % kPlayer), Heard::Confirmation);
    QCOMPARE(c.hearPublic(kHost, GameTexts::kRegistrationsClosed.toString()), Heard::RegistrationsClosed);
    QVERIFY(!c.registrationOpen());
    QVERIFY(c.isRegistered());
    // A re-registration during the game calls again.
    QCOMPARE(c.hearPublic(kHost, GameTexts::kCallForRegistrations.toString()), Heard::RegistrationCall);
    QVERIFY(c.registrationOpen());
}

// A card started, or started again, while the game is in play never heard
// its confirmation; only a player on the host's roster gets card messages.
void TestPlayerCard::knowsItIsRegisteredFromItsCards_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<bool>("renamedAfter");
    QTest::addColumn<bool>("registered");
    // Whether the card has heard enough to say either way.
    QTest::addColumn<bool>("known");

    const Line others = hostSays(markerFor(QStringLiteral("Bacon"), 14));
    const Line mine = hostSays(markerFor(kPlayer, 15));
    const Line call = hostSays(GameTexts::kCallForRegistrations.toString());
    QTest::newRow("nothing heard yet") << QList<Line>{} << false << false << false;
    // Anyone may be prompted by a mistyped roster; a marker proves nothing.
    QTest::newRow("markers") << QList<Line>{others, mine} << false << false << false;
    QTest::newRow("own card message") << QList<Line>{others, mine, hostEsps(card(0, 0, 3, QStringLiteral("35")))}
                                      << false << true << true;
    QTest::newRow("another's card message")
        << QList<Line>{Line{true, QStringLiteral("Bacon"), card(0, 0, 3, QStringLiteral("35"))}} << false << false
        << false;
    // The host confirms everyone it holds after each call.
    QTest::newRow("a call, no confirmation") << QList<Line>{call} << false << false << true;
    QTest::newRow("a call, confirmed") << QList<Line>{call, hostEsps(GameTexts::kConfirmation % kPlayer)} << false
                                       << true << true;
    // The repair of another's card confirms that player alone.
    QTest::newRow("another's repair") << QList<Line>{others, hostSays(GameTexts::kFixingCard.toString()), call} << false
                                      << false << false;
    // A new nick is not on the roster until the host says so, nor surely
    // off it: the host may have followed the rename.
    QTest::newRow("then a new nick") << QList<Line>{mine, hostEsps(card(0, 0, 3, QStringLiteral("35")))} << true
                                     << false << false;
}

void TestPlayerCard::knowsItIsRegisteredFromItsCards()
{
    QFETCH(QList<Line>, lines);
    QFETCH(bool, renamedAfter);
    QFETCH(bool, registered);
    QFETCH(bool, known);

    PlayerCard c(kPlayer, kHost);
    for (const Line &line : lines)
        feed(c, line);
    if (renamedAfter)
        c.setPlayer(QStringLiteral("Truffle2"));
    QCOMPARE(c.isRegistered(), registered);
    QCOMPARE(c.registrationKnown(), known);
}

void TestPlayerCard::sendsTaggedEsps_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::newRow("register") << QStringLiteral("register") << GameTexts::kRegistrationTag.toString();
    QTest::newRow("roll") << QStringLiteral("roll") << GameTexts::kRollTag.toString();
    QTest::newRow("pass") << QStringLiteral("pass") << GameTexts::kPassTag.toString();
}

void TestPlayerCard::sendsTaggedEsps()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    PlayerCard c(kPlayer, kHost);
    QSignalSpy sent(&c, &PlayerCard::espToHost);
    if (action == u"register")
        c.sendRegistration();
    else if (action == u"roll")
        c.sendRoll();
    else
        c.sendPass();
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toString(), text);
}

QTEST_GUILESS_MAIN(TestPlayerCard)
#include "tst_playercard.moc"
