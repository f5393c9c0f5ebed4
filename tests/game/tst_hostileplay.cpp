// Careless and hostile players against the game, with no window.
#include "support/testworld.h"

#include "game/gametexts.h"

#include <QTest>

class TestHostilePlay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choiceWhileTheStepsLinesGoOut_data();
    void choiceWhileTheStepsLinesGoOut();
};

void TestHostilePlay::choiceWhileTheStepsLinesGoOut_data()
{
    // Al and Bo play, the host called Hoster. Press 1 plays Al's first step
    // (a ROLL that throws two Trotters, no choice at all, or a PASS); while
    // its lines go out, one lag delay apart, an ESP comes in at one of the
    // waits (0 is the wait before the first line, after the press read the
    // chat). Press 2 then begins with the line given.
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("atWait");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("press2");
    const QString kRoll = GameTexts::kRollTag.toString();
    const QString kPass = GameTexts::kPassTag.toString();
    const QString banks = QStringLiteral("SAY Al Saves 20 points.");
    const QString rolls = QStringLiteral("SAY Al rolls 5 Points");
    for (int wait = 0; wait < 4; ++wait)
        QTest::addRow("a pass while the throw's lines go out, wait %d", wait)
            << kRoll << wait << "Al" << kPass << banks;
    QTest::newRow("a pass of another player") << kRoll << 3 << "Bo" << kPass << rolls;
    QTest::newRow("an untagged esp keeps the roll") << kRoll << 3 << "Al"
                                                    << "pass please" << rolls;
    QTest::newRow("a roll after the card that asked again") << QString() << 1 << "Al" << kRoll << rolls;
    QTest::newRow("a roll before the card that asked again") << QString() << 0 << "Al" << kRoll << rolls;
    // The turn goes to Bo with his marker: what he sent before it answers
    // no prompt of his.
    QTest::newRow("the next player before his first marker")
        << kPass << 2 << "Bo" << kRoll << "ESP Bo: HogtumbleøPIG1ø0PIG2ø0PIG3ø3PIG4ø0";
}

void TestHostilePlay::choiceWhileTheStepsLinesGoOut()
{
    QFETCH(QString, first);
    QFETCH(int, atWait);
    QFETCH(QString, sender);
    QFETCH(QString, message);
    QFETCH(QString, press2);
    int waits = -1;
    TestWorld w([&](int) {
        if (waits >= 0 && waits++ == atWait)
            w.link.appendChatLine(TestWorld::esp(sender, message));
    });
    w.link.setOwnAvatar("Hoster");
    w.startWith({"Al", "Bo"});
    w.link.appendChatLine("Hoster: " + w.game.state().marker);
    if (!first.isEmpty())
        w.link.appendChatLine(TestWorld::esp("Al", first));
    if (first == GameTexts::kRollTag)
        w.random.appendEasyThrow(Trotter, Trotter);
    waits = 0;
    w.game.playStep();
    QCOMPARE_GT(waits, atWait);
    waits = -1;
    w.echoSaid();
    w.random.appendEasyThrow(Trotter, Side);
    w.game.playStep();
    QCOMPARE(w.link.sends().first(), press2);
}

QTEST_APPLESS_MAIN(TestHostilePlay)
#include "tst_hostileplay.moc"
