#include "support/testworld.h"

#include "chatlink/cp1252.h"
#include "chatlink/textline.h"
#include "game/gametexts.h"

#include <QTest>

namespace {

const QString kRoll = GameTexts::kRollTag.toString();
const QString kPass = GameTexts::kPassTag.toString();

QString esp(const QString &sender, const QString &message)
{
    return TestWorld::esp(sender, message);
}

// An ESP comes to the host: the chat text shows it, and the host hears it
// as it comes, as the backends tell it.
void receive(TestWorld &w, const QString &espLine)
{
    w.link.appendChatLine(espLine);
    const auto esp = EspLine::parse(espLine);
    const QStringView rest = esp->trimmed.sliced(EspLine::kPrefix.size());
    w.game.heardPrivateMessage(esp->sender->toString(), trimBlanks(rest.sliced(rest.indexOf(u':') + 1)).toString());
}

} // namespace

class TestRenames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void impostorTakingTheOldNameGetsNothing();
    void playerKeepsPlaceAndTotal();
    void renameOfSomebodyElseChangesNothing();
    void registrationsFollowTheRename();
    void registrationsFollowEveryRename_data();
    void registrationsFollowEveryRename();
    void renamesReachTheGameOnlyWhileTheLinkIsOpen();
};

void TestRenames::impostorTakingTheOldNameGetsNothing()
{
    TestWorld w;
    w.link.setOwnAvatar("Hoster");
    w.startWith({"Al", "Bob", "Cy"});
    w.game.state().rollTotal = 10;
    w.game.bankRoll(); // Al banks 10; Bob's turn
    w.echoSaid();
    w.link.appendChatLine(esp("Bob", kRoll));
    w.random.appendEasyThrow(1, 2);
    w.game.playStep();
    QCOMPARE(w.game.state().rollTotal, 10);
    w.echoSaid();

    w.link.fireRename("Bob", "Bob2");
    w.link.fireRename("Mal", "Bob");
    QCOMPARE(w.game.state().currentName, QStringLiteral("Bob2"));
    QCOMPARE(w.window.rollName, QStringLiteral("Bob2"));
    // Mal, now "Bob", passes: it is not his turn to bank. Bob2's ROLL is
    // still the choice in force, so the press throws again for him.
    w.link.appendChatLine(esp("Bob", kPass));
    w.random.appendEasyThrow(3, 1);
    w.game.playStep();
    QCOMPARE(w.link.sends().first(), QStringLiteral("SAY Bob2 rolls 15 Points"));
    QCOMPARE(w.link.sends().at(2), QStringLiteral("ESP Bob2: HogtumbleøPIG1ø3PIG2ø1PIG3ø2PIG4ø25"));
    w.echoSaid();

    w.link.appendChatLine(esp("Bob2", kPass));
    w.game.playStep();
    QCOMPARE(w.link.sends().first(), QStringLiteral("SAY Bob2 Saves 25 points."));
    QCOMPARE(w.game.roster().plyrlist(), (QStringList{"Al", "Bob2", "Cy"}));
    QCOMPARE(w.game.roster().scorelist(), (QList<qint64>{10, 25, 0}));
    QCOMPARE(w.game.state().currentName, QStringLiteral("Cy"));
}

void TestRenames::playerKeepsPlaceAndTotal()
{
    TestWorld w;
    w.startWith({"Al", "Bob", "Cy"});
    w.game.state().rollTotal = 30;
    w.game.bankRoll(); // Al banks 30; Bob's turn
    // Al goes by a name that would sort last: his place and total stay.
    w.link.fireRename("Al", "Zed");
    QCOMPARE(w.game.roster().plyrlist(), (QStringList{"Zed", "Bob", "Cy"}));
    QCOMPARE(w.window.roster, (QStringList{"Zed", "Bob", "Cy"}));
    QCOMPARE(w.game.roster().scorelist(), (QList<qint64>{30, 0, 0}));
    QCOMPARE(w.game.state().currentName, QStringLiteral("Bob"));
    w.game.startNextTurn();
    w.game.startNextTurn();
    QCOMPARE(w.game.state().currentName, QStringLiteral("Zed"));
    QCOMPARE(w.game.state().saved, std::optional<qint64>(30));
    QCOMPARE(w.game.state().marker, Game::markerLine(4, QStringLiteral("Zed")));
}

void TestRenames::renameOfSomebodyElseChangesNothing()
{
    TestWorld w;
    w.startWith({"Al", "Bob"});
    const GameState before = w.game.state();
    w.link.fireRename("Mal", "Mel");
    w.link.fireRename("al", "Al2"); // names are exact: al is not Al
    w.link.fireRename("Al", "Al");
    QCOMPARE(w.game.roster().plyrlist(), (QStringList{"Al", "Bob"}));
    QCOMPARE(w.game.state().currentName, before.currentName);
    QVERIFY(w.link.calls().isEmpty());
}

void TestRenames::registrationsFollowTheRename()
{
    // Before registration closes every press rebuilds the roster from the
    // chat text, where Bob's registration still stands under his old name.
    TestWorld w;
    const QString tag = GameTexts::kRegistrationTag.toString();
    w.link.appendChatLine(esp("Bob", tag));
    w.link.appendChatLine(esp("Cy", tag));
    w.game.takeRegistrations();
    w.link.fireRename("Bob", "Bob2");
    w.link.fireRename("Bob2", "Bob3");
    w.link.fireRename("Mal", "Bob");
    w.link.appendChatLine(esp("Bob", "me too " + tag));
    w.link.fireRename("Cy", "Cyd");
    w.link.fireRename("Cyd", "Cy");
    w.link.clearCalls();
    w.game.takeRegistrations();
    QCOMPARE(w.game.roster().plyrlist(), (QStringList{"Bob3", "Cy"}));
    QCOMPARE(w.game.state().totalPlayers, 2);
    QCOMPARE(w.link.sends().filter(QStringLiteral("ESP Bob:")), QStringList());
}

void TestRenames::registrationsFollowEveryRename_data()
{
    // Each step is a line of the chat text, "old>new", a rename the room
    // reports, or a press of REGS; REGS is pressed at the end too.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("roster");
    const QString reg = GameTexts::kRegistrationTag.toString();
    QTest::newRow("registered again under the new nick")
        << QStringList{esp("Al", reg), esp("Bo", reg), "Al>Al2", esp("Al2", reg)} << QStringList{"Al2", "Bo"};
    QTest::newRow("renamed away, and nothing more") << QStringList{esp("Al", reg), "Al>Al2"} << QStringList{"Al2"};
    QTest::newRow("one client under many nicks")
        << QStringList{esp("a1", reg), "a1>a2", esp("a2", reg), "a2>a3", esp("a3", reg), "a3>a4", esp("a4", reg)}
        << QStringList{"a4"};
    QTest::newRow("back to the first nick")
        << QStringList{esp("Al", reg), "Al>Al2", esp("Al2", reg), "Al2>Al", esp("Al", reg)} << QStringList{"Al"};
    // Whoever takes the old nick gets nothing of its holder's, as after a
    // scan.
    QTest::newRow("registered again under a nick between two, after a scan")
        << QStringList{esp("Al", reg), "REGS", "Al>Al2", esp("Al2", reg), "Al2>Al3"} << QStringList{"Al3"};
    QTest::newRow("an impostor under the old nick")
        << QStringList{esp("Al", reg), "Al>Al2", "Mal>Al", esp("Al", reg)} << QStringList{"Al2"};
    QTest::newRow("a member who never registered")
        << QStringList{esp("Al", reg), "Mal>Mel", esp("Bo", reg)} << QStringList{"Al", "Bo"};
    // A nick left before it registered keeps nothing: its next holder may
    // register under it.
    QTest::newRow("the next holder of a nick left before registering")
        << QStringList{"Guest>Amy", esp("Guest", reg)} << QStringList{"Guest"};
    QTest::newRow("renamed, then registered") << QStringList{"Guest>Amy", esp("Amy", reg)} << QStringList{"Amy"};
}

void TestRenames::registrationsFollowEveryRename()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, roster);
    TestWorld w;
    for (const QString &step : steps) {
        if (step == u"REGS")
            w.game.takeRegistrations();
        else if (const qsizetype to = step.indexOf(u'>'); to > 0 && !step.startsWith(u"ESP from "))
            w.link.fireRename(Cp1252::encode(step.first(to)), Cp1252::encode(step.sliced(to + 1)));
        else
            receive(w, step);
    }
    w.game.takeRegistrations();
    QCOMPARE(w.game.roster().plyrlist(), roster);
}

void TestRenames::renamesReachTheGameOnlyWhileTheLinkIsOpen()
{
    TestWorld w;
    w.startWith({"Zoë"});
    // The client shows names in its code page.
    w.link.fireRename("Zo\xEB", "Zo\xEB\xEB");
    QCOMPARE(w.game.roster().plyrlist(), QStringList{QStringLiteral("Zoëë")});
    w.chat.closeLink();
    w.link.fireRename("Zo\xEB\xEB", "Other");
    QCOMPARE(w.game.roster().plyrlist(), QStringList{QStringLiteral("Zoëë")});
}

QTEST_APPLESS_MAIN(TestRenames)
#include "tst_renames.moc"
