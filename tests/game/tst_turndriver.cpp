/*
 * Checks how the current player's choice is read from the chat text and what a press then does
 * with it. readPlayerChoice() looks for the last line holding the marker, reads the ESPs from that
 * line on and leaves Roll, Pass or the earlier choice in the state. The data-driven tests call it
 * through choiceAfter() on a bare state. The last three go through playStep(), which fetches the
 * text, reads the choice and then prompts, throws or banks.
 */
#include "support/testworld.h"

#include <QTest>

namespace {

// Œ and œ are single bytes in Windows-1252 (0x8C and 0x9C) but missing from Latin-1, so the tags
// match only if the chat text is decoded with the right code page.
const QString kRoll = QStringLiteral("ŒROLLthepigsœ");
const QString kPass = QStringLiteral("ŒHogtumbleœ");
// Made by the game's own function, because the line in the chat has to hold exactly the text that
// the state keeps as its marker.
const QString kMarker = Game::markerLine(5, QStringLiteral("Truffle"));

QString esp(const QString &sender, const QString &message)
{
    return TestWorld::esp(sender, message);
}

// The choice readPlayerChoice leaves for player at the marker, over the chat.
Choice choiceAfter(const QStringList &chat, const QString &player, const QString &marker, Choice before,
                   const QByteArray &ownAvatar = {})
{
    TestWorld w;
    // With no avatar given, a marker counts in anybody's line, as rows of readPlayerChoice_data()
    // show. With one given, it counts in the host's own public lines alone.
    w.link.setOwnAvatar(ownAvatar);
    for (const QString &line : chat)
        w.link.appendChatLine(line);
    // The loop above does nothing for an empty list, so the empty chat text is set outright.
    if (chat.isEmpty())
        w.link.setChatText(QByteArray());
    // The state is filled in by hand, without starting a game, so that a row can pair any player
    // with any marker and earlier choice.
    w.game.state().currentName = player;
    w.game.state().marker = marker;
    w.game.state().choice = before;
    w.game.readPlayerChoice();
    return w.game.state().choice;
}

} // namespace

class TestTurnDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readPlayerChoice_data();
    void readPlayerChoice();
    void namesAndMarkersBeyondAscii_data();
    void namesAndMarkersBeyondAscii();
    void onlyTheHostSaysTheMarker_data();
    void onlyTheHostSaysTheMarker();
    void repeatedMarkerCancelsNoChoice();
    void pressActsOnTheChoice();
    void scoredThrowThrowsAgainWithoutNewEsp();
};

void TestTurnDriver::readPlayerChoice_data()
{
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<Choice>("before");
    QTest::addColumn<Choice>("choice");
    const QString said = "Host: " + kMarker;
    QTest::newRow("roll after marker") << QStringList{said, esp("Truffle", kRoll)} << Choice::None << Choice::Roll;
    QTest::newRow("pass after marker") << QStringList{said, esp("Truffle", "go " + kPass)} << Choice::None
                                       << Choice::Pass;
    // Pass wins within one message, even though the roll tag stands first. Between two messages
    // the later one wins, as the next two rows show.
    QTest::newRow("both tags choose pass")
        << QStringList{said, esp("Truffle", kRoll + kPass)} << Choice::None << Choice::Pass;
    QTest::newRow("roll then pass") << QStringList{said, esp("Truffle", kRoll), esp("Truffle", kPass)} << Choice::None
                                    << Choice::Pass;
    QTest::newRow("pass then roll") << QStringList{said, esp("Truffle", kPass), esp("Truffle", kRoll)} << Choice::None
                                    << Choice::Roll;
    // Reading starts at the last marker line, so the Pass between the two markers is cut off and
    // the choice stays None.
    QTest::newRow("tag before the last marker")
        << QStringList{said, esp("Truffle", kPass), "Host: repeat " + kMarker} << Choice::None << Choice::None;
    // Reading begins with the marker line itself, not with the line after it.
    QTest::newRow("marker line itself is examined")
        << QStringList{"ESP from Truffle: " + kRoll + " " + kMarker} << Choice::None << Choice::Roll;
    // If the marker stands nowhere in the chat text, nothing is cut off and older ESPs count.
    QTest::newRow("no marker: whole text counts")
        << QStringList{esp("Truffle", kPass), "chatter"} << Choice::None << Choice::Pass;
    QTest::newRow("other case sender") << QStringList{said, esp("truffle", kRoll)} << Choice::None << Choice::None;
    QTest::newRow("other player") << QStringList{said, esp("Bacon", kRoll)} << Choice::None << Choice::None;
    QTest::newRow("public line with tag") << QStringList{said, "Truffle: " + kRoll} << Choice::None << Choice::None;
    // The line's sender is Bacon; quoting an ESP from Truffle does not choose for Truffle.
    QTest::newRow("public line quoting an esp")
        << QStringList{said, "Bacon: ESP from Truffle: " + kPass} << Choice::None << Choice::None;
    QTest::newRow("tag in other case") << QStringList{said, esp("Truffle", "ŒrollThepigsœ")} << Choice::None
                                       << Choice::None;
    QTest::newRow("blanks around") << QStringList{said, "   ESP from   Truffle  : " + kRoll + "  "} << Choice::None
                                   << Choice::Roll;
    // Starts from Roll, so that a message without a tag would be noticed if it reset the choice.
    QTest::newRow("untagged esp keeps the choice")
        << QStringList{said, esp("Truffle", "roll please")} << Choice::Roll << Choice::Roll;
    // The malformed line must neither count as a Pass nor stop the scan before the proper ESP.
    QTest::newRow("no colon, then a real one")
        << QStringList{said, "ESP from Truffle " + kPass, esp("Truffle", kRoll)} << Choice::None << Choice::Roll;
    QTest::newRow("no colon alone") << QStringList{said, "ESP from Truffle " + kPass} << Choice::None << Choice::None;
    // The sender is everything up to the colon, here the name and the tag together, which is not
    // Truffle.
    QTest::newRow("tag glued to the name is another sender")
        << QStringList{said, "ESP from Truffle" + kPass + ": hi"} << Choice::None << Choice::None;
    QTest::newRow("empty chat keeps the choice") << QStringList{} << Choice::Pass << Choice::Pass;
    // The marker is found with other words around it. The Pass stands before it and is dropped;
    // the Roll after it counts.
    QTest::newRow("marker inside a longer line")
        << QStringList{esp("Truffle", kPass), "Bacon: look " + kMarker + " ok", esp("Truffle", kRoll)} << Choice::None
        << Choice::Roll;
}

void TestTurnDriver::readPlayerChoice()
{
    QFETCH(QStringList, chat);
    QFETCH(Choice, before);
    QFETCH(Choice, choice);
    QCOMPARE(choiceAfter(chat, QStringLiteral("Truffle"), kMarker, before), choice);
}

void TestTurnDriver::namesAndMarkersBeyondAscii_data()
{
    // The chat text is read as Windows-1252 bytes: what the code page holds
    // must match exactly, and what it cannot hold must match nothing, not
    // its "?" stand-in.
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<Choice>("choice");
    const QString zoe = QStringLiteral("Zoë");
    const QString zoeMarker = Game::markerLine(2, zoe);
    QTest::newRow("accented name") << zoe << zoeMarker << QStringList{"Host: " + zoeMarker, esp(zoe, kRoll)}
                                   << Choice::Roll;
    QTest::newRow("accented name in other case")
        << zoe << zoeMarker << QStringList{"Host: " + zoeMarker, esp(QStringLiteral("ZOË"), kRoll)} << Choice::None;
    QTest::newRow("accent missing") << zoe << zoeMarker << QStringList{"Host: " + zoeMarker, esp("Zoe", kRoll)}
                                    << Choice::None;
    // Encoding Ωmega would give "?mega", so comparing encoded names would let the real player
    // ?mega choose for Ωmega.
    QTest::newRow("name outside the code page is not its stand-in")
        << QStringLiteral("Ωmega") << kMarker << QStringList{"Host: " + kMarker, esp("?mega", kRoll)} << Choice::None;
    const QString omegaMarker = Game::markerLine(2, QStringLiteral("Ωmega"));
    // Were the marker compared as encoded, the ?mega line would match it and cut off the Pass
    // above. Getting Pass shows that no marker was found and the whole text was read.
    QTest::newRow("marker outside the code page stands nowhere")
        << "Truffle" << omegaMarker
        << QStringList{esp("Truffle", kPass), "Host: " + Game::markerLine(2, QStringLiteral("?mega"))} << Choice::Pass;
}

void TestTurnDriver::namesAndMarkersBeyondAscii()
{
    QFETCH(QString, player);
    QFETCH(QString, marker);
    QFETCH(QStringList, chat);
    QFETCH(Choice, choice);
    QCOMPARE(choiceAfter(chat, player, marker, Choice::None), choice);
}

void TestTurnDriver::onlyTheHostSaysTheMarker_data()
{
    // The backend names the host "Hoster": its public lines stand as
    // "Hoster: ...". Nobody else can make a line count as the marker line.
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<Choice>("choice");
    const QString said = "Hoster: " + kMarker;
    // If Mal's line counted as the marker, reading would start there, the Roll before it would be
    // lost and the choice would be None. The next three rows fail in the same way.
    QTest::newRow("repeated publicly") << QStringList{said, esp("Truffle", kRoll), "Mal: " + kMarker} << Choice::Roll;
    QTest::newRow("repeated by esp") << QStringList{said, esp("Truffle", kRoll), esp("Mal", kMarker)} << Choice::Roll;
    QTest::newRow("a name that begins like the host's")
        << QStringList{said, esp("Truffle", kRoll), "Hoster2: " + kMarker} << Choice::Roll;
    QTest::newRow("quoting the host's line")
        << QStringList{said, esp("Truffle", kRoll), "Mal: Hoster: " + kMarker} << Choice::Roll;
    // Even the current player cannot move the marker: the earlier Pass stands, and the ESP holding
    // the marker has no tag to change it.
    QTest::newRow("the player's own esp holding the marker")
        << QStringList{said, esp("Truffle", kPass), esp("Truffle", "hi " + kMarker)} << Choice::Pass;
    // The host's marker cuts off the Roll, and Mal's copy after it makes no difference.
    QTest::newRow("a choice before the host's marker still does not count")
        << QStringList{esp("Truffle", kRoll), said, "Mal: " + kMarker} << Choice::None;
    // When the host says the marker again, a ROLL given before it no longer counts as an answer.
    QTest::newRow("the host's latest marker line counts")
        << QStringList{said, esp("Truffle", kRoll), said} << Choice::None;
    // As when no line holds the marker at all: the whole text is read.
    QTest::newRow("no host line holds it") << QStringList{esp("Truffle", kPass), "Mal: " + kMarker} << Choice::Pass;
}

void TestTurnDriver::onlyTheHostSaysTheMarker()
{
    QFETCH(QStringList, chat);
    QFETCH(Choice, choice);
    QCOMPARE(choiceAfter(chat, QStringLiteral("Truffle"), kMarker, Choice::None, "Hoster"), choice);
}

// The same rule through a whole press: copies of the marker said by Mal, publicly and by ESP, must
// not hide Al's ROLL from playStep().
void TestTurnDriver::repeatedMarkerCancelsNoChoice()
{
    TestWorld w;
    w.link.setOwnAvatar("Hoster");
    w.startWith({"Al", "Bo"});
    w.link.appendChatLine("Hoster: " + w.game.state().marker);
    w.link.appendChatLine(esp("Al", kRoll));
    w.link.appendChatLine("Mal: " + w.game.state().marker);
    w.link.appendChatLine(esp("Mal", w.game.state().marker));
    // Codes 1 and 2 are worth 5 points each, hence the 10 in the line expected below.
    w.random.appendEasyThrow(1, 2);
    w.game.playStep();
    QCOMPARE(w.link.sends().first(), QStringLiteral("SAY Al rolls 10 Points"));
    QCOMPARE(w.game.state().choice, Choice::Roll);
}

// Follows one turn through two presses. The first finds no answer and prompts Al again; the second
// finds his Pass, banks and hands the turn to Bo.
void TestTurnDriver::pressActsOnTheChoice()
{
    TestWorld w;
    w.startWith({"Al", "Bo"});
    // No answer yet: re-prompt with the total at the start of the turn.
    w.game.playStep();
    QCOMPARE(w.window.fixShown, 1);
    QCOMPARE(w.game.state().playState, PlayState::NoChoiceYet);
    // A prompt carries 3 after PIG3, where the message for a scored throw carries 2.
    QCOMPARE(w.link.sends(),
             (QStringList{"ESP Al: HogtumbleøPIG1ø0PIG2ø0PIG3ø3PIG4ø0", "SAY " + Game::markerLine(2, "Al")}));
    // The fetch comes first, before anything is said.
    QCOMPARE(w.link.callNames().first(), QStringLiteral("DapiGetAllText"));

    // Clears the prompt away, so that first() below is the first thing the second press says.
    w.link.clearCalls();
    w.link.appendChatLine("Host: " + Game::markerLine(2, "Al"));
    w.link.appendChatLine(esp("Al", kPass));
    w.game.playStep();
    // Passing before any throw is allowed: it banks 0 and still ends the turn.
    QCOMPARE(w.link.sends().first(), QStringLiteral("SAY Al Saves 0 points."));
    QCOMPARE(w.game.state().currentName, QStringLiteral("Bo"));
    QCOMPARE(w.window.fixShown, 2);
}

void TestTurnDriver::scoredThrowThrowsAgainWithoutNewEsp()
{
    TestWorld w;
    w.startWith({"Al", "Bo"});
    // No line holds the marker yet, so the whole text is read and this ROLL counts.
    w.link.appendChatLine(esp("Al", kRoll));
    w.random.appendEasyThrow(1, 2);
    w.game.playStep();
    QCOMPARE(w.game.state().rollTotal, 10);
    // The marker moved on, the ROLL stands before it, the choice stays.
    w.link.appendChatLine("Host: " + w.game.state().marker);
    // Two pigs of code 3 score 40, which added to the 10 from the first throw makes the 50 checked
    // below.
    w.random.appendEasyThrow(3, 3);
    w.link.clearCalls();
    w.game.playStep();
    QCOMPARE(w.link.sends().first(), QStringLiteral("SAY Al rolls A Double Snouter! 40 Points"));
    QCOMPARE(w.game.state().rollTotal, 50);
    // A scored throw leaves the choice in force, so the host can press again until the player
    // sends a Pass or the turn ends.
    QCOMPARE(w.game.state().choice, Choice::Roll);
}

QTEST_APPLESS_MAIN(TestTurnDriver)
#include "tst_turndriver.moc"
