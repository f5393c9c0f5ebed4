/*
 * Drives the room's window with a real game behind it and compares what it shows with the room's
 * transcript. One test follows the chat view as lines arrive, one checks that a room without a
 * person has no card, and one plays a turn by clicking the person's card. A click only sends an
 * ESP; the game acts on it at the next playStep, so clicks, scripted throws and steps must come in
 * that order.
 */
#include "card/cardwidget.h"
#include "card/pigpicture.h"
#include "card/playercard.h"
#include "chatwindow/chatview.h"
#include "game/gametexts.h"
#include "room/roomwindow.h"
#include "roomworld.h"
#include "support/scriptedrandom.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A missing label gives a text that names it, so the comparison fails with a readable message and
// no null pointer is followed.
QString labelText(const QWidget *w, const char *name)
{
    const auto *label = w->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
}

// An empty view gives one empty string, not an empty list.
QStringList shownLines(const RoomWindow &window)
{
    return window.chatView()->toPlainText().split(u'\n');
}

} // namespace

class TestRoomWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsTheChatTextAsItGrows();
    void watchingShowsNoCard();
    void personPlaysWithTheCard();
};

void TestRoomWindow::showsTheChatTextAsItGrows()
{
    RoomWorld w(RoomWorld::options({QStringLiteral("Truffle"), QStringLiteral("Bacon")}, 3));
    RoomWindow window(w.room);
    window.show();
    // The window is made after the world, so it has to show lines that were there before it.
    QCOMPARE(shownLines(window), w.lines());
    w.game.takeRegistrations();
    w.chat.sayPublic(QStringLiteral("two\r\nlines"));
    QCOMPARE(shownLines(window), w.lines());
    // The carriage return and the line feed each become a blank, hence two blanks, and the message
    // stays one line in the view.
    QCOMPARE(shownLines(window).last(), QStringLiteral("Host: two  lines"));
    QVERIFY(window.chatView()->isReadOnly());
    // Made smaller beside the console as other windows open, it still
    // follows the game's newest line.
    for (int i = 0; i < 40; ++i)
        w.chat.sayPublic(QStringLiteral("line %1").arg(i));
    QVERIFY(window.chatView()->atNewest());
    window.resize(720, 120);
    // The window system may apply a resize later, so the size is polled until it arrives; the next
    // line must be added to the smaller window.
    QTRY_COMPARE(window.size(), QSize(720, 120));
    w.chat.sayPublic(QStringLiteral("after"));
    QVERIFY(window.chatView()->atNewest());
}

void TestRoomWindow::watchingShowsNoCard()
{
    RoomWorld w(RoomWorld::options({QStringLiteral("Truffle")}));
    RoomWindow window(w.room);
    QVERIFY(!window.cardWidget());
    // Searches the whole window, so a card that exists but is not returned by cardWidget() would
    // be found too.
    QVERIFY(!window.findChild<CardWidget *>());
}

void TestRoomWindow::personPlaysWithTheCard()
{
    // Me plays against Truffle; "Me" sorts first, so the first turn is Me's.
    RoomWorld w(RoomWorld::options({QStringLiteral("Truffle")}, 1, QStringLiteral("Me")),
                std::make_unique<ScriptedRandom>());
    // The world owns the source but knows it by its base type. The cast is valid because a
    // ScriptedRandom was passed in just above, and the reference lasts as long as w.
    auto &random = static_cast<ScriptedRandom &>(*w.random);
    RoomWindow window(w.room);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CardWidget *card = window.cardWidget();
    QVERIFY(card);

    // The person must register before startGame, which takes the registrations and then closes
    // them.
    QTest::mouseClick(card->registerButton(), Qt::LeftButton);
    QCOMPARE(shownLines(window).last(), u"ESP from Me: " % GameTexts::kRegistrationTag);
    w.startGame(true);
    QCOMPARE(w.game.roster().plyrlist(), (QStringList{QStringLiteral("Me"), QStringLiteral("Truffle")}));
    QCOMPARE(labelText(card, "registration"), QStringLiteral("Registered"));
    QVERIFY(!card->registerButton()->isEnabled());
    QVERIFY(card->rollButton()->isEnabled());

    QVERIFY(card->pigOnePicture()->resource().isEmpty());
    QTest::mouseClick(card->rollButton(), Qt::LeftButton);
    QCOMPARE(labelText(card, "prompt"), u"ROLL sent — waiting for the host"_qs);
    // The throw has to be queued before the step that uses it, and as an easy one because the game
    // was started with easy odds.
    random.appendEasyThrow(2, 3);
    w.game.playStep();
    // The step has already moved on to the next round's prompt, and the ROLL carries over to it
    // without another click.
    QCOMPARE(labelText(card, "prompt"),
             u"Round 2: your ROLL stands: the host rolls again at each step until you PASS"_qs);
    QCOMPARE(labelText(card, "pigOne"), QStringLiteral("Trotter"));
    QCOMPARE(labelText(card, "pigTwo"), QStringLiteral("Snout"));
    // The same pictures as the card program's.
    QCOMPARE(card->pigOnePicture()->resource(), u":/pigs/trotter.svg"_qs);
    QCOMPARE(card->pigTwoPicture()->resource(), u":/pigs/snout.svg"_qs);
    for (PigPicture *picture : {card->pigOnePicture(), card->pigTwoPicture()}) {
        const QImage shown = picture->grab().toImage();
        QVERIFY2(shown.size() == picture->sizeHint(), qPrintable(picture->objectName()));
        // The pig's pink, at least: the picture is drawn, not only its place.
        int pink = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                // Pink here means strong red, some blue and clearly less green. (255, 180, 200)
                // counts, as 255 exceeds 180 + 40; white fails because its green is not below 200.
                pink += c.red() > 200 && c.green() < 200 && c.blue() > 150 && c.red() > c.green() + 40;
            }
        }
        // More than a tenth of the pixels must be pink: for a picture of 100 by 80, over 800.
        QVERIFY2(pink > shown.width() * shown.height() / 10, qPrintable(picture->objectName()));
    }
    QCOMPARE(labelText(card, "playstate"), QStringLiteral("rolled"));
    QCOMPARE(labelText(card, "runningRoll"), QStringLiteral("15"));
    QVERIFY(card->passButton()->isEnabled());

    QTest::mouseClick(card->passButton(), Qt::LeftButton);
    // This one step banks the running 15 and passes the turn to Truffle, so the checks below see
    // both effects.
    w.game.playStep();
    QVERIFY(w.hostSaid().contains(QStringLiteral("Me Saves 15 points.")));
    QCOMPARE(w.game.roster().scorelist().first(), 15);
    QCOMPARE(labelText(card, "playstate"), QStringLiteral("passed"));
    QCOMPARE(labelText(card, "total"), QStringLiteral("15"));
    QVERIFY(!card->rollButton()->isEnabled());
    QCOMPARE(w.game.state().currentName, QStringLiteral("Truffle"));
    // Truffle's turn: not the person's pigs to show.
    QVERIFY(card->pigOnePicture()->resource().isEmpty());
    QVERIFY(card->pigTwoPicture()->resource().isEmpty());
    QCOMPARE(labelText(card, "runningRoll"), u"-"_qs);
    QCOMPARE(shownLines(window), w.lines());
}

// Widgets need a QApplication, which the guiless main used for tests without windows does not
// create.
QTEST_MAIN(TestRoomWindow)
#include "tst_roomwindow.moc"
