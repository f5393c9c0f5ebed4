#include "cardmessage.h"

#include "card/cardwidget.h"
#include "card/pigpicture.h"
#include "card/playercard.h"
#include "game/game.h"
#include "game/gametexts.h"

#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

namespace {

const QString kPlayer = QStringLiteral("Truffle");
const QString kHost = QStringLiteral("Hoster");

QString labelText(const CardWidget &w, const char *name)
{
    const auto *label = w.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
}

// How many pixels of the picture as shown differ from its background.
int drawnPixels(PigPicture *picture)
{
    const QImage shown = picture->grab().toImage();
    const QImage blank = [&] {
        PigPicture empty;
        empty.resize(picture->size());
        return empty.grab().toImage();
    }();
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            drawn += shown.pixel(x, y) != blank.pixel(x, y);
    }
    return drawn;
}

// Steps fed to a card: "M" a marker for the player, "O" for another, "R" the
// call for registrations, "C" the player's confirmation, "X" registration
// closed, "F" the notice of a card's repair, "down:WHY", "up", "nick:NAME"
// (the room gave the player another name), "left", "absent" and "back" (where
// the host is), "roll", "pass" and "register" clicks; any other text is a card message
// from the host.
void feedSteps(PlayerCard &c, CardWidget &w, const QStringList &steps)
{
    qint64 round = 0;
    for (const QString &step : steps) {
        if (step == u"M")
            c.hearPublic(kHost, Game::markerLine(++round, c.player()));
        else if (step == u"O")
            c.hearPublic(kHost, Game::markerLine(++round, QStringLiteral("Bacon")));
        else if (step == u"R")
            c.hearPublic(kHost, GameTexts::kCallForRegistrations.toString());
        else if (step == u"C")
            c.hearEsp(kHost, GameTexts::kConfirmation % c.player());
        else if (step == u"X")
            c.hearPublic(kHost, GameTexts::kRegistrationsClosed.toString());
        else if (step == u"F")
            c.hearPublic(kHost, GameTexts::kFixingCard.toString());
        else if (step.startsWith(u"down:"))
            c.setLink(false, step.sliced(5));
        else if (step == u"up")
            c.setLink(true);
        else if (step.startsWith(u"nick:"))
            c.setPlayer(step.sliced(5));
        else if (step == u"left")
            c.setHostPresence(PlayerCard::HostPresence::Left);
        else if (step == u"absent")
            c.setHostPresence(PlayerCard::HostPresence::Absent);
        else if (step == u"back")
            c.setHostPresence(PlayerCard::HostPresence::Present);
        else if (step == u"roll")
            QTest::mouseClick(w.rollButton(), Qt::LeftButton);
        else if (step == u"pass")
            QTest::mouseClick(w.passButton(), Qt::LeftButton);
        else if (step == u"register")
            QTest::mouseClick(w.registerButton(), Qt::LeftButton);
        else
            c.hearEsp(kHost, step);
    }
}

} // namespace

class TestCardWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buttonsSendTheTags_data();
    void buttonsSendTheTags();
    void showsEveryPositionOnBothPigs_data();
    void showsEveryPositionOnBothPigs();
    void everyPositionHasAPictureOfItsOwn();
    void showsTheTurn_data();
    void showsTheTurn();
    void choosingOnlyWhenAsked();
    void waitsForTheHostAfterAPress_data();
    void waitsForTheHostAfterAPress();
    void showsRegistration();
    void tellsWhenTheHostIsAway_data();
    void tellsWhenTheHostIsAway();
    void tellsTheTruth_data();
    void tellsTheTruth();
    void saysWhatItKnowsOfTheRegistration_data();
    void saysWhatItKnowsOfTheRegistration();
    void buttonsStayPutThroughATurn();
};

void TestCardWidget::buttonsSendTheTags_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Register") << QStringLiteral("register") << GameTexts::kRegistrationTag.toString();
    QTest::newRow("ROLL") << QStringLiteral("roll") << GameTexts::kRollTag.toString();
    QTest::newRow("PASS") << QStringLiteral("pass") << GameTexts::kPassTag.toString();
}

void TestCardWidget::buttonsSendTheTags()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    PlayerCard card(kPlayer, kHost);
    CardWidget w(card);
    w.show();
    card.hearPublic(kHost, Game::markerLine(1, kPlayer));
    QSignalSpy sent(&card, &PlayerCard::espToHost);
    auto *b = w.findChild<QPushButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toString(), text);
}

void TestCardWidget::showsEveryPositionOnBothPigs_data()
{
    QTest::addColumn<int>("one");
    QTest::addColumn<int>("two");
    QTest::addColumn<QString>("pictureOne");
    QTest::addColumn<QString>("pictureTwo");
    QTest::addColumn<QString>("nameOne");
    QTest::addColumn<QString>("nameTwo");

    const char *files[] = {"side", "back", "trotter", "snout", "leaning", "otherside"};
    const char *names[] = {"Side", "Back", "Trotter", "Snout", "Leaning", "Other Side"};
    // Pig 1 goes through the codes upwards and pig 2 downwards, so each pig
    // shows every position and no row is a double but the middle ones.
    for (int code = 0; code < 6; ++code) {
        const int other = 5 - code;
        QTest::addRow("%s and %s", names[code], names[other])
            << code << other << u":/pigs/"_qs % QString::fromLatin1(files[code]) % u".svg"
            << u":/pigs/"_qs % QString::fromLatin1(files[other]) % u".svg" << QString::fromLatin1(names[code])
            << QString::fromLatin1(names[other]);
    }
}

void TestCardWidget::showsEveryPositionOnBothPigs()
{
    QFETCH(int, one);
    QFETCH(int, two);
    QFETCH(QString, pictureOne);
    QFETCH(QString, pictureTwo);
    QFETCH(QString, nameOne);
    QFETCH(QString, nameTwo);

    PlayerCard c(kPlayer, kHost);
    CardWidget w(c);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    c.hearPublic(kHost, Game::markerLine(1, kPlayer));
    c.hearEsp(kHost, card(one, two, 2, QStringLiteral("5")));

    const struct
    {
        PigPicture *picture;
        QString resource, name;
        const char *caption;
    } pigs[] = {{w.pigOnePicture(), pictureOne, nameOne, "pigOne"}, {w.pigTwoPicture(), pictureTwo, nameTwo, "pigTwo"}};
    for (const auto &pig : pigs) {
        QCOMPARE(pig.picture->resource(), pig.resource);
        QVERIFY2(QFile::exists(pig.resource), qPrintable(pig.resource));
        QVERIFY2(QSvgRenderer(pig.resource).isValid(), qPrintable(pig.resource));
        QCOMPARE(labelText(w, pig.caption), pig.name);
        QCOMPARE(pig.picture->accessibleName(), pig.name);
        // A picture that draws nothing, or only a speck, is no picture.
        const int drawn = drawnPixels(pig.picture);
        QVERIFY2(drawn > pig.picture->width() * pig.picture->height() / 5, qPrintable(QString::number(drawn)));
    }
}

void TestCardWidget::everyPositionHasAPictureOfItsOwn()
{
    QList<QImage> shown;
    PigPicture picture;
    picture.resize(picture.sizeHint());
    for (int code = 0; code < 6; ++code) {
        picture.setPosition(code);
        const QImage image = picture.grab().toImage();
        QVERIFY2(!shown.contains(image), qPrintable(PigPicture::resourceFor(code)));
        shown.append(image);
    }
    // A code that is no position shows nothing rather than a wrong pig.
    picture.setPosition(6);
    QVERIFY(!picture.position());
    QCOMPARE(picture.resource(), QString());
    QCOMPARE(drawnPixels(&picture), 0);
}

void TestCardWidget::showsTheTurn_data()
{
    // "M" marker for the player, "O" for another, "X" registration closed,
    // else a card message
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("pigOne");
    QTest::addColumn<QString>("pigTwo");
    QTest::addColumn<QString>("roll");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("playstate");

    const QString m = QStringLiteral("M");
    const QString o = QStringLiteral("O");
    const QString x = QStringLiteral("X");
    // Before the first bank the total is 0.
    QTest::newRow("registration closed, before any card")
        << QStringList{x} << u"-"_qs << u"-"_qs << u"0"_qs << u"0"_qs << u"-"_qs;
    // A card started before any word of the host's has heard no total.
    QTest::newRow("before any card") << QStringList{} << u"-"_qs << u"-"_qs << u"-"_qs << u"not known yet"_qs
                                     << u"-"_qs;
    QTest::newRow("the turn begins") << QStringList{x, m} << u"-"_qs << u"-"_qs << u"0"_qs << u"0"_qs << u"-"_qs;
    QTest::newRow("rolled") << QStringList{x, m, card(2, 3, 2, u"15"_qs)} << u"Trotter"_qs << u"Snout"_qs << u"15"_qs
                            << u"0"_qs << u"rolled"_qs;
    // An earlier throw must not show through.
    QTest::newRow("rolled again") << QStringList{x, m, card(1, 1, 2, u"20"_qs), m, card(4, 0, 2, u"35"_qs)}
                                  << u"Leaning"_qs << u"Side"_qs << u"35"_qs << u"0"_qs << u"rolled"_qs;
    QTest::newRow("no choice yet") << QStringList{m, card(4, 4, 3, u"40"_qs)} << u"-"_qs << u"-"_qs << u"0"_qs
                                   << u"40"_qs << u"no choice yet"_qs;
    QTest::newRow("no score sent") << QStringList{m, card(3, 2, 3, QString())} << u"-"_qs << u"-"_qs << u"0"_qs
                                   << u"-"_qs << u"no choice yet"_qs;
    QTest::newRow("passed") << QStringList{m, card(0, 1, 2, u"10"_qs), card(0, 1, 0, u"55"_qs)} << u"Side"_qs
                            << u"Back"_qs << u"0"_qs << u"55"_qs << u"passed"_qs;
    // The Pig Out's card carries the player's own total.
    QTest::newRow("pigged out") << QStringList{m, card(0, 0, 3, u"10"_qs), m, card(5, 0, 1, u"20"_qs)}
                                << u"Other Side"_qs << u"Side"_qs << u"0"_qs << u"20"_qs << u"pigged out"_qs;
    QTest::newRow("someone else's turn") << QStringList{m, card(2, 3, 2, u"15"_qs), card(2, 3, 0, u"15"_qs), o}
                                         << u"-"_qs << u"-"_qs << u"-"_qs << u"15"_qs << u"passed"_qs;
    // A card started during the game has heard no total, and a throw's card
    // carries the running roll only.
    QTest::newRow("came in during the game")
        << QStringList{o} << u"-"_qs << u"-"_qs << u"-"_qs << u"not known yet"_qs << u"-"_qs;
    QTest::newRow("came in during the game, rolled") << QStringList{o, m, card(2, 3, 2, u"15"_qs)} << u"Trotter"_qs
                                                     << u"Snout"_qs << u"15"_qs << u"not known yet"_qs << u"rolled"_qs;
}

void TestCardWidget::showsTheTurn()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, pigOne);
    QFETCH(QString, pigTwo);
    QFETCH(QString, roll);
    QFETCH(QString, total);
    QFETCH(QString, playstate);

    PlayerCard c(kPlayer, kHost);
    CardWidget w(c);
    qint64 round = 0;
    for (const QString &line : lines) {
        if (line == u"M")
            c.hearPublic(kHost, Game::markerLine(++round, kPlayer));
        else if (line == u"O")
            c.hearPublic(kHost, Game::markerLine(++round, QStringLiteral("Bacon")));
        else if (line == u"X")
            c.hearPublic(kHost, GameTexts::kRegistrationsClosed.toString());
        else
            c.hearEsp(kHost, line);
    }
    QCOMPARE(labelText(w, "pigOne"), pigOne);
    QCOMPARE(labelText(w, "pigTwo"), pigTwo);
    QCOMPARE(w.pigOnePicture()->resource().isEmpty(), pigOne == u"-");
    QCOMPARE(w.pigTwoPicture()->resource().isEmpty(), pigTwo == u"-");
    QCOMPARE(labelText(w, "runningRoll"), roll);
    QCOMPARE(labelText(w, "total"), total);
    QCOMPARE(labelText(w, "playstate"), playstate);
    if (pigOne == u"-") {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(drawnPixels(w.pigOnePicture()), 0);
        QCOMPARE(drawnPixels(w.pigTwoPicture()), 0);
    }
}

void TestCardWidget::choosingOnlyWhenAsked()
{
    PlayerCard card(kPlayer, kHost);
    CardWidget w(card);
    w.show();
    QSignalSpy sent(&card, &PlayerCard::espToHost);
    auto clickBoth = [&] {
        QTest::mouseClick(w.rollButton(), Qt::LeftButton);
        QTest::mouseClick(w.passButton(), Qt::LeftButton);
    };

    clickBoth();
    QCOMPARE(sent.count(), 0);

    card.hearPublic(kHost, Game::markerLine(4, kPlayer));
    QVERIFY(w.rollButton()->isEnabled());
    QVERIFY(w.passButton()->isEnabled());
    QCOMPARE(labelText(w, "prompt"), QStringLiteral("Round 4: choose ROLL or PASS"));
    clickBoth();
    QCOMPARE(sent.count(), 2);

    card.hearEsp(
        kHost, Game::cardMessage(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("10")));
    QVERIFY(!w.rollButton()->isEnabled());
    clickBoth();
    QCOMPARE(sent.count(), 2);
}

void TestCardWidget::waitsForTheHostAfterAPress_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("answered");

    QTest::newRow("ROLL") << u"roll"_qs << u"ROLL sent — waiting for the host"_qs << card(2, 3, 2, u"15"_qs)
                          << u"Round 1: your ROLL stands: the host rolls again at each step until you PASS"_qs;
    QTest::newRow("PASS") << u"pass"_qs << u"PASS sent — waiting for the host"_qs << card(2, 3, 0, u"15"_qs)
                          << u"Waiting for your turn"_qs;
}

void TestCardWidget::waitsForTheHostAfterAPress()
{
    QFETCH(QString, button);
    QFETCH(QString, waiting);
    QFETCH(QString, answer);
    QFETCH(QString, answered);

    PlayerCard c(kPlayer, kHost);
    CardWidget w(c);
    w.show();
    c.hearPublic(kHost, Game::markerLine(1, kPlayer));
    QTest::mouseClick(w.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(labelText(w, "prompt"), waiting);
    // Someone else's words are no answer.
    c.hearEsp(QStringLiteral("Bacon"), answer);
    c.hearPublic(QStringLiteral("Bacon"), Game::markerLine(2, kPlayer));
    QCOMPARE(labelText(w, "prompt"), waiting);
    c.hearEsp(kHost, answer);
    QCOMPARE(labelText(w, "prompt"), answered);
}

void TestCardWidget::showsRegistration()
{
    PlayerCard card(kPlayer, kHost);
    CardWidget w(card);
    w.show();
    card.hearPublic(kHost, GameTexts::kCallForRegistrations.toString());
    QCOMPARE(labelText(w, "registration"), QStringLiteral("Not registered"));
    QVERIFY(w.registerButton()->isEnabled());
    QTest::mouseClick(w.registerButton(), Qt::LeftButton);
    QCOMPARE(labelText(w, "registration"), QStringLiteral("Registration sent — waiting for the host"));
    card.hearEsp(kHost, GameTexts::kConfirmation % kPlayer);
    QCOMPARE(labelText(w, "registration"), QStringLiteral("Registered"));
    card.hearPublic(kHost, GameTexts::kRegistrationsClosed.toString());
    QVERIFY(!w.registerButton()->isEnabled());

    // The repair of another player's card calls for registrations too, and
    // confirms only that player: this one stays registered.
    card.hearPublic(kHost, GameTexts::kFixingCard.toString());
    card.hearPublic(kHost, GameTexts::kCallForRegistrations.toString());
    QCOMPARE(labelText(w, "registration"), QStringLiteral("Registered"));
    card.hearEsp(kHost, GameTexts::kConfirmation % u"Bacon");
    card.hearPublic(kHost, Game::markerLine(9, kPlayer));

    // A new game's call: the host confirms every player it has, and only
    // those; a host started again may not hold this player's registration.
    card.hearPublic(kHost, GameTexts::kCallForRegistrations.toString());
    QCOMPARE(labelText(w, "registration"), QStringLiteral("Not registered"));
    QVERIFY(w.registerButton()->isEnabled());
    card.hearEsp(kHost, GameTexts::kConfirmation % kPlayer);
    QCOMPARE(labelText(w, "registration"), QStringLiteral("Registered"));
}

void TestCardWidget::tellsWhenTheHostIsAway_data()
{
    QTest::addColumn<PlayerCard::HostPresence>("presence");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("left") << PlayerCard::HostPresence::Left << u"the host has left the room"_qs;
    QTest::newRow("absent") << PlayerCard::HostPresence::Absent << u"the host Hoster is not in the room"_qs;
}

void TestCardWidget::tellsWhenTheHostIsAway()
{
    QFETCH(PlayerCard::HostPresence, presence);
    QFETCH(QString, prompt);

    PlayerCard c(kPlayer, kHost);
    CardWidget w(c);
    c.hearPublic(kHost, Game::markerLine(1, kPlayer));
    c.sendRoll();
    c.setHostPresence(presence);
    QCOMPARE(labelText(w, "prompt"), prompt);
    // Nothing sent now would reach the host.
    QVERIFY(!w.registerButton()->isEnabled());
    QVERIFY(!w.rollButton()->isEnabled());
    QVERIFY(!w.passButton()->isEnabled());

    // Back in the room, the host may be another session that knows nothing
    // of the turn the card was in: the card waits for its next marker.
    c.setHostPresence(PlayerCard::HostPresence::Present);
    QCOMPARE(labelText(w, "prompt"), u"Waiting for your turn"_qs);
    QVERIFY(w.registerButton()->isEnabled());
    QVERIFY(!w.rollButton()->isEnabled());
    QVERIFY(!w.passButton()->isEnabled());
    c.hearPublic(kHost, Game::markerLine(2, kPlayer));
    QCOMPARE(labelText(w, "prompt"), u"Round 2: choose ROLL or PASS"_qs);
    QVERIFY(w.rollButton()->isEnabled());
    // A link that cannot tell where the host is holds nothing back.
    c.setHostPresence(PlayerCard::HostPresence::Unknown);
    QVERIFY(w.rollButton()->isEnabled());
}

void TestCardWidget::tellsTheTruth_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("roll");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("buttons"); // which of Register, ROLL, PASS are enabled: "RLP", "-" for none
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("note");

    const QString heading = u"Player card: Truffle"_qs;
    const QString myTurn = u"Round 1: choose ROLL or PASS"_qs;
    const QString stands = u"Round 2: your ROLL stands: the host rolls again at each step until you PASS"_qs;
    const QString waiting = u"Waiting for your turn"_qs;
    const QString rolled = card(2, 3, 2, u"15"_qs);
    // Each call opens a game's registration: everyone starts it at 0.
    const QStringList called{u"R"_qs};
    const QStringList firstGame{u"R"_qs,    u"C"_qs, u"X"_qs, u"M"_qs,
                                u"roll"_qs, rolled,  u"M"_qs, card(1, 1, 0, u"35"_qs)};

    QTest::newRow("a new card at the call for registrations")
        << called << waiting << u"-"_qs << u"0"_qs << u"R"_qs << heading << QString();
    // Started before the host's call, or during a game: the card has heard
    // nothing of the total.
    QTest::newRow("a new card") << QStringList{} << waiting << u"-"_qs << u"not known yet"_qs << u"R"_qs << heading
                                << QString();
    QTest::newRow("asked") << called + QStringList{u"M"_qs} << myTurn << u"0"_qs << u"0"_qs << u"RLP"_qs << heading
                           << QString();
    QTest::newRow("ROLL sent") << called + QStringList{u"M"_qs, u"roll"_qs} << u"ROLL sent — waiting for the host"_qs
                               << u"0"_qs << u"0"_qs << u"RLP"_qs << heading << QString();
    QTest::newRow("the ROLL stands") << called + QStringList{u"M"_qs, u"roll"_qs, rolled, u"M"_qs} << stands << u"15"_qs
                                     << u"0"_qs << u"RP"_qs << heading << QString();
    QTest::newRow("the ROLL stands, PASS sent")
        << called + QStringList{u"M"_qs, u"roll"_qs, rolled, u"M"_qs, u"pass"_qs}
        << u"PASS sent — waiting for the host"_qs << u"15"_qs << u"0"_qs << u"RP"_qs << heading << QString();
    QTest::newRow("asked again without a choice: nothing stands")
        << called + QStringList{u"M"_qs, u"roll"_qs, rolled, u"M"_qs, card(2, 3, 3, u"0"_qs), u"M"_qs}
        << u"Round 3: choose ROLL or PASS"_qs << u"0"_qs << u"0"_qs << u"RLP"_qs << heading << QString();
    QTest::newRow("the next turn asks afresh")
        << called + QStringList{u"M"_qs, u"roll"_qs, rolled, u"M"_qs, card(1, 1, 0, u"35"_qs), u"O"_qs, u"M"_qs}
        << u"Round 4: choose ROLL or PASS"_qs << u"0"_qs << u"35"_qs << u"RLP"_qs << heading << QString();
    QTest::newRow("a Pig Out shows the own total")
        << called + QStringList{u"M"_qs, u"roll"_qs, rolled, u"M"_qs, card(5, 0, 1, u"40"_qs)} << waiting << u"0"_qs
        << u"40"_qs << u"R"_qs << heading << QString();
    // Out of the room the card hears no step of the host's: the turn it was
    // in goes, as when the host leaves.
    QTest::newRow("the link is down") << called + QStringList{u"M"_qs, u"down:the server closed the connection"_qs}
                                      << u"The link is down: ROLL and PASS wait until it is back"_qs << u"-"_qs
                                      << u"0"_qs << u"-"_qs << heading << QString();
    QTest::newRow("not connected yet") << QStringList{u"down:"_qs}
                                       << u"Not in the room yet: ROLL and PASS wait for the link"_qs << u"-"_qs
                                       << u"not known yet"_qs << u"-"_qs << heading << QString();
    // Markers said while the card was out of the room were not heard: the
    // turn it knew may be over.
    QTest::newRow("the link is back") << called + QStringList{u"M"_qs, u"down:gone"_qs, u"up"_qs} << waiting << u"-"_qs
                                      << u"0"_qs << u"R"_qs << heading << QString();
    QTest::newRow("the link is back while the ROLL stood")
        << called + QStringList{u"M"_qs, u"roll"_qs, rolled, u"M"_qs, u"down:gone"_qs, u"up"_qs, u"back"_qs} << waiting
        << u"-"_qs << u"0"_qs << u"R"_qs << heading << QString();
    QTest::newRow("the host left during the turn")
        << called + QStringList{u"M"_qs, u"roll"_qs, rolled, u"M"_qs, u"left"_qs} << u"the host has left the room"_qs
        << u"-"_qs << u"0"_qs << u"-"_qs << heading << QString();
    // A host that comes back may be a new session of the console: nothing
    // of the turn before stands, and the card offers no choice until asked.
    QTest::newRow("the host is back") << called
            + QStringList{u"M"_qs, u"roll"_qs, rolled, u"M"_qs, u"left"_qs, u"back"_qs}
                                      << waiting << u"-"_qs << u"0"_qs << u"R"_qs << heading << QString();
    QTest::newRow("the host is back with a ROLL unanswered")
        << called + QStringList{u"M"_qs, u"roll"_qs, u"left"_qs, u"back"_qs} << waiting << u"-"_qs << u"0"_qs << u"R"_qs
        << heading << QString();
    QTest::newRow("the host is back and asks afresh")
        << called + QStringList{u"M"_qs, u"roll"_qs, rolled, u"M"_qs, u"left"_qs, u"back"_qs, u"M"_qs}
        << u"Round 3: choose ROLL or PASS"_qs << u"0"_qs << u"0"_qs << u"RLP"_qs << heading << QString();
    // The host's card message comes before its marker: a ROLL that stands
    // across the host's absence shows as it stands, not as a turn begun.
    QTest::newRow("the host is back and rolls for the ROLL that stands")
        << called + QStringList{u"M"_qs, u"roll"_qs, rolled, u"M"_qs, u"left"_qs, u"back"_qs, card(1, 3, 2, u"30"_qs),
                                u"M"_qs}
        << u"Round 3: your ROLL stands: the host rolls again at each step until you PASS"_qs << u"30"_qs << u"0"_qs
        << u"RP"_qs << heading << QString();
    QTest::newRow("a card that comes in while its ROLL stands")
        << QStringList{card(1, 3, 2, u"30"_qs), u"M"_qs}
        << u"Round 1: your ROLL stands: the host rolls again at each step until you PASS"_qs << u"30"_qs
        << u"not known yet"_qs << u"RP"_qs << heading << QString();
    QTest::newRow("the host was not there as the card came in")
        << called + QStringList{u"M"_qs, u"down:gone"_qs, u"up"_qs, u"absent"_qs, u"back"_qs} << waiting << u"-"_qs
        << u"0"_qs << u"R"_qs << heading << QString();
    // What the player banked stays: a host that resumes its game keeps it,
    // and a new game's registration sets it to 0.
    QTest::newRow("the host is back after a bank") << firstGame + QStringList{u"O"_qs, u"left"_qs, u"back"_qs}
                                                   << waiting << u"-"_qs << u"35"_qs << u"-"_qs << heading << QString();
    QTest::newRow("the nick was taken")
        << QStringList{u"nick:Truffle_"_qs, u"R"_qs} << waiting << u"-"_qs << u"0"_qs << u"R"_qs
        << u"Player card: Truffle_ (Truffle was taken)"_qs
        << u"The nick Truffle was taken, so the room knows you as Truffle_: the host registers and prompts you under "
           u"that name."_qs;
    // A second game starts from 0, whatever the first left on the card.
    QTest::newRow("the next game's registration") << firstGame + QStringList{u"O"_qs, u"R"_qs, u"C"_qs} << waiting
                                                  << u"0"_qs << u"0"_qs << u"R"_qs << heading << QString();
    QTest::newRow("the next game's close") << firstGame + QStringList{u"R"_qs, u"X"_qs} << waiting << u"0"_qs << u"0"_qs
                                           << u"-"_qs << heading << QString();
    // A new nick during a game: the host may hold it (a rename it followed,
    // an account it knows) or not.
    QTest::newRow("renamed during the game")
        << firstGame + QStringList{u"nick:Truffle_"_qs} << waiting << u"-"_qs << u"not known yet"_qs << u"-"_qs
        << u"Player card: Truffle_ (Truffle was taken)"_qs
        << u"The nick Truffle was taken, so the room knows you as Truffle_: the host registers and prompts you under "
           u"that name."_qs;
    // The host mends a card in a game under way: the total stands.
    QTest::newRow("a repaired card") << firstGame + QStringList{u"F"_qs, u"R"_qs, u"C"_qs} << waiting << u"0"_qs
                                     << u"35"_qs << u"R"_qs << heading << QString();
}

void TestCardWidget::tellsTheTruth()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, prompt);
    QFETCH(QString, roll);
    QFETCH(QString, total);
    QFETCH(QString, buttons);
    QFETCH(QString, heading);
    QFETCH(QString, note);

    PlayerCard c(kPlayer, kHost);
    CardWidget w(c);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    feedSteps(c, w, steps);
    QCOMPARE(labelText(w, "prompt"), prompt);
    QCOMPARE(labelText(w, "runningRoll"), roll);
    QCOMPARE(labelText(w, "total"), total);
    QString enabled;
    if (w.registerButton()->isEnabled())
        enabled += u'R';
    if (w.rollButton()->isEnabled())
        enabled += u'L';
    if (w.passButton()->isEnabled())
        enabled += u'P';
    QCOMPARE(enabled.isEmpty() ? u"-"_qs : enabled, buttons);
    // A button held back says why.
    for (QPushButton *b : {w.registerButton(), w.rollButton(), w.passButton()})
        QCOMPARE(b->toolTip().isEmpty(), b->isEnabled());
    const auto *box = w.findChild<QGroupBox *>();
    QVERIFY(box);
    QCOMPARE(box->title(), heading);
    QCOMPARE(labelText(w, "note"), note);
    QCOMPARE(w.findChild<QLabel *>(u"note"_qs)->isVisible(), !note.isEmpty());
}

void TestCardWidget::saysWhatItKnowsOfTheRegistration_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("registration");

    const QString unknown = u"Not known yet whether you are registered"_qs;
    const QString underWay = u"Not known yet if you play this game"_qs;
    QTest::newRow("a new card") << QStringList{} << unknown;
    QTest::newRow("came in during the game") << QStringList{u"O"_qs, u"M"_qs} << underWay;
    QTest::newRow("came in, then its card")
        << QStringList{u"O"_qs, u"M"_qs, card(0, 0, 3, u"35"_qs)} << u"Registered"_qs;
    QTest::newRow("came in, then pressed Register")
        << QStringList{u"O"_qs, u"register"_qs} << u"Registration sent — waiting for the host"_qs;
    QTest::newRow("the call, no confirmation") << QStringList{u"R"_qs} << u"Not registered"_qs;
    QTest::newRow("the call, then the game") << QStringList{u"R"_qs, u"X"_qs, u"O"_qs} << u"Not registered"_qs;
    QTest::newRow("renamed during the game")
        << QStringList{u"R"_qs, u"C"_qs, u"X"_qs, u"M"_qs, u"nick:Truffle_"_qs} << underWay;
}

void TestCardWidget::saysWhatItKnowsOfTheRegistration()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, registration);

    PlayerCard c(kPlayer, kHost);
    CardWidget w(c);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    feedSteps(c, w, steps);
    QCOMPARE(labelText(w, "registration"), registration);
}

// The prompt changes under the player's pointer as the host answers; a
// button that moved with it would take the click meant for it elsewhere.
void TestCardWidget::buttonsStayPutThroughATurn()
{
    PlayerCard c(kPlayer, kHost);
    CardWidget w(c);
    // As narrow as the card's window opens, and as tall as its text needs,
    // as the window grows for it.
    w.setFixedWidth(w.minimumSizeHint().width());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const auto passAt = [&] {
        QCoreApplication::sendPostedEvents();
        w.resize(w.width(), w.layout()->totalHeightForWidth(w.width()));
        w.layout()->activate();
        return w.passButton()->mapTo(&w, QPoint(0, 0));
    };
    c.hearPublic(kHost, Game::markerLine(4, kPlayer));
    const QPoint prompted = passAt();
    c.hearEsp(kHost, card(2, 3, 2, QStringLiteral("15")));
    c.hearPublic(kHost, Game::markerLine(5, kPlayer));
    QVERIFY(labelText(w, "prompt").contains(u"your ROLL stands"));
    QCOMPARE(passAt(), prompted);
    c.sendPass();
    QCOMPARE(passAt(), prompted);
}

QTEST_MAIN(TestCardWidget)
#include "tst_cardwidget.moc"
