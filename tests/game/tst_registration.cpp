/*
 * Checks how registrations are read from the chat text into the roster, confirmed to the players
 * and closed. The data rows fill the fake link's chat text, takeRegistrations() scans it, and
 * scanAndCheck() compares the roster, its copy in the window, the player total and the exact
 * sends. The other tests press repeatedly, carry over the players of a resumed game and close the
 * registration. A test that needs a game builds its own TestWorld, so nothing passes from one row
 * to the next.
 */
#include "support/testworld.h"

#include "game/gametexts.h"

#include <QTest>

namespace {

// Both texts are spelled out here instead of read from GameTexts, so a changed constant there
// fails fixedTexts() rather than changing the expected values along with it.
const QString kTag = QStringLiteral("®egister<wave> plz¯");
const QString kConfirm = QStringLiteral("^º¤º^¤^¤º¤º^ You're Registered. ^º¤º^¤^¤º¤º^ ÝÔÙ÷");

// A REGS press over this chat text: the roster and the room's confirmations.
void scanAndCheck(TestWorld &w, const QStringList &chat, const QStringList &roster)
{
    for (const QString &line : chat)
        w.link.appendChatLine(line);
    w.game.takeRegistrations();
    QCOMPARE(w.game.roster().plyrlist(), roster);
    QCOMPARE(w.window.roster, roster);
    QCOMPARE(w.game.state().totalPlayers, roster.size());
    // The announcement is expected once per press and before the confirmations, even when nobody
    // registered.
    QStringList expected{"SAY Register now for ×Hogtumble×"};
    for (const QString &p : roster)
        expected.append("ESP " + p + ": " + kConfirm + p);
    // Confirmations follow roster order, not chat order: for bacon, Truffle, Apple they go to
    // Apple, bacon, Truffle. Comparing the whole list also catches a send too many.
    QCOMPARE(w.link.sends(), expected);
}

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fixedTexts();
    void scan_data();
    void scan();
    void pressSequence();
    void registrationsKeptAcrossAResumeCount_data();
    void registrationsKeptAcrossAResumeCount();
    void closingGivesZeroScores_data();
    void closingGivesZeroScores();
};

void TestRegistration::fixedTexts()
{
    // Sizes count UTF-16 units, so a source file read in the wrong encoding shows up here: 1 + 7 +
    // 6 + 1 + 3 + 1 = 19 for the mark, "egister", "<wave>", the blank, "plz" and the last mark.
    QCOMPARE(kTag.size(), 19);
    QCOMPARE(kConfirm.size(), 49);
    QCOMPARE(GameTexts::kRegistrationTag, QStringView(kTag));
    QCOMPARE(GameTexts::kConfirmation, QStringView(kConfirm));
}

void TestRegistration::scan_data()
{
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<QStringList>("roster");
    auto esp = &TestWorld::esp;
    QTest::newRow("sorted without case") << QStringList{esp("bacon", kTag), esp("Truffle", kTag), esp("Apple", kTag)}
                                         << QStringList{"Apple", "bacon", "Truffle"};
    // The tag may stand after other words in the message, and the second registration brings no
    // second confirmation.
    QTest::newRow("twice is once") << QStringList{esp("Bo", kTag), "chat", esp("Bo", "again " + kTag)}
                                   << QStringList{"Bo"};
    // A line has to begin as an ESP itself; an ESP quoted inside a public line registers neither
    // Al nor Cy.
    QTest::newRow("public line quoting the tag")
        << QStringList{"Bo: " + kTag, "Al: ESP from Cy: " + kTag} << QStringList{};
    QTest::newRow("tag in other case") << QStringList{esp("Bo", "®Egister<wave> plz¯")} << QStringList{};
    QTest::newRow("tag missing its marks")
        << QStringList{esp("Bo", "egister<wave> plz¯"), esp("Cy", "®egister<wave> plz")} << QStringList{};
    // Names equal but for case are ordered by exact comparison, capitals first, whatever their
    // order in the chat.
    QTest::newRow("case variants are different players")
        << QStringList{esp("truffle", kTag), esp("Truffle", kTag)} << QStringList{"Truffle", "truffle"};
    QTest::newRow("empty sender registers") << QStringList{"ESP from : " + kTag} << QStringList{""};
    QTest::newRow("no blank after from registers nobody") << QStringList{"ESP fromTruffle: " + kTag} << QStringList{};
    // The line without a colon is skipped and the scan goes on to Cy's.
    QTest::newRow("no colon registers nobody")
        << QStringList{"ESP from Bo " + kTag, esp("Cy", kTag)} << QStringList{"Cy"};
    QTest::newRow("blanks around the sender") << QStringList{"  ESP from   Bo  :" + kTag} << QStringList{"Bo"};
    QTest::newRow("none") << QStringList{"hello"} << QStringList{};
    // The order expected is that of Unicode values: Z, then U+0152, then U+0160. Sorting the code
    // page's bytes would put Šárka (0x8A) before Œdipus (0x8C).
    QTest::newRow("names beyond ascii, in the code page's characters")
        << QStringList{esp("Zoë", kTag), esp("Œdipus", kTag), esp("Šárka", kTag)}
        << QStringList{"Zoë", "Œdipus", "Šárka"};
}

void TestRegistration::scan()
{
    QFETCH(QStringList, chat);
    QFETCH(QStringList, roster);
    TestWorld w;
    scanAndCheck(w, chat, roster);
    // A failed QCOMPARE in scanAndCheck() returns from that helper alone, so the test has to ask
    // before it goes on.
    if (QTest::currentTestFailed())
        return;
    // One press enables the way to the odds once, also in the rows that leave the roster empty.
    QCOMPARE(w.window.continueToOddsEnabled, 1);
}

void TestRegistration::pressSequence()
{
    TestWorld w;
    w.link.appendChatLine(TestWorld::esp("Bo", kTag));
    w.game.takeRegistrations();
    // Same text again: same roster, confirmations again.
    w.game.takeRegistrations();
    QCOMPARE(w.link.sends().filter(QStringLiteral("ESP Bo")).size(), 2);
    // The link has to be set up before the chat text can be fetched, so the order of these three
    // calls matters.
    QCOMPARE(w.link.callNames().mid(0, 3), (QStringList{"InitDDE", "DapiRegister", "DapiGetAllText"}));
    // A registration that left the chat text drops out.
    w.link.setChatText(TestWorld::esp("Al", kTag));
    w.game.takeRegistrations();
    QCOMPARE(w.game.roster().plyrlist(), QStringList{"Al"});
    QCOMPARE(w.window.continueToOddsEnabled, 3);
    // The encoded confirmation crosses the link byte for byte.
    QCOMPARE(w.link.calls().constLast().textBytes,
             QByteArray("^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ You're Registered. ^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ "
                        "\xDD\xD4\xD9\xF7"
                        "Al"));
}

void TestRegistration::registrationsKeptAcrossAResumeCount_data()
{
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<QString>("amyRenamedTo");
    QTest::addColumn<QStringList>("roster");
    auto esp = &TestWorld::esp;
    // scanAndCheck() also expects confirmations for Amy and Bo here, although no chat line names
    // them.
    QTest::newRow("nothing new") << QStringList{} << QString() << QStringList{"Amy", "Bo"};
    QTest::newRow("a new registration") << QStringList{esp("Cy", kTag)} << QString() << QStringList{"Amy", "Bo", "Cy"};
    QTest::newRow("a kept player registers again")
        << QStringList{esp("Bo", kTag)} << QString() << QStringList{"Amy", "Bo"};
    // The rename comes before the press, so the confirmation has to go to Ann.
    QTest::newRow("a kept player renamed") << QStringList{} << "Ann" << QStringList{"Ann", "Bo"};
}

// A console resumed during registration has a new link whose chat text
// holds none of the registrations it kept: they count all the same.
void TestRegistration::registrationsKeptAcrossAResumeCount()
{
    QFETCH(QStringList, chat);
    QFETCH(QString, amyRenamedTo);
    QFETCH(QStringList, roster);
    TestWorld w;
    GameState resumed;
    resumed.stage = GameState::Stage::Registration;
    // The second list stays empty because scores come with the closing of registration.
    resumed.restore({"Amy", "Bo"}, {});
    resumed.totalPlayers = 2;
    w.game.restore(resumed);
    if (!amyRenamedTo.isEmpty())
        w.game.followRename("Amy", amyRenamedTo);
    scanAndCheck(w, chat, roster);
}

void TestRegistration::closingGivesZeroScores_data()
{
    QTest::addColumn<QStringList>("players");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("three") << QStringList{"A", "B", "C"};
}

void TestRegistration::closingGivesZeroScores()
{
    QFETCH(QStringList, players);
    TestWorld w;
    for (const QString &p : players)
        w.link.appendChatLine(TestWorld::esp(p, kTag));
    w.game.takeRegistrations();
    // Drops the announcement and confirmations of the press, so that the closing line is the one
    // send left to compare.
    w.link.clearCalls();
    w.game.closeRegistration();
    QCOMPARE(w.link.sends(), QStringList{"SAY Registrations are closed!"});
    // Closing creates one zero per player: {0, 0, 0} for three, and an empty list when nobody
    // registered.
    QCOMPARE(w.game.roster().scorelist(), QList<qint64>(players.size(), 0));
}

// No application object is created, so nothing tested here may depend on an event loop. The moc
// include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestRegistration)
#include "tst_registration.moc"
