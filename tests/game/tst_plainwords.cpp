// Playing from an ordinary chat client: words by private message instead of
// the card's tags, and replies in words for those who use them.
#include "support/laterlagdelay.h"
#include "support/testworld.h"

#include <QTest>

namespace {

// What the card sends to register. The game answers it with kConfirm and counts the sender as a
// player of the card, so later replies to them come as card messages until they send a word.
const QString kTag = QStringLiteral("®egister<wave> plz¯");
// The player's name follows at once, with no blank between, so the tests append it straight to
// this text.
const QString kConfirm = QStringLiteral("^º¤º^¤^¤º¤º^ You're Registered. ^º¤º^¤^¤º¤º^ ÝÔÙ÷");
const QString kRoll = QStringLiteral("ŒROLLthepigsœ");
const QString kPass = QStringLiteral("ŒHogtumbleœ");
// The public call that opens the sends of a registration press, with plain words on or off.
const QString kCall = QStringLiteral("SAY Register now for ×Hogtumble×");
// Follows kCall only while plain words are on. The host's name is written into the text, so it
// matches only in tests that set the own avatar to Hoster; the wording for a nameless host is
// spelled out in callTellsHowToJoin_data.
const QString kPlainCall = QStringLiteral("SAY To play from any chat client, send the word register to Hoster by "
                                          "private message; help lists the other words.");
// Names Hoster too, so a test that compares against it has to set that avatar first.
const QString kHelp = QStringLiteral("Hogtumble, by private message to Hoster: register to join before the game "
                                     "starts; on your turn roll to throw the pigs or pass to bank the points of "
                                     "the turn; status for whose turn it is and the scores; help for this list.");

// Shortens the many chat lines below: the line the client shows when sender sends message to the
// host privately.
QString esp(const QString &sender, const QString &message)
{
    return TestWorld::esp(sender, message);
}

// Plain words on, easy odds, the host called Hoster: Al registers with the
// card's tag and Bo with the word, as he types it, at one REGS press.
void registerAlByTagAndBoByWord(TestWorld &w, const QString &boTypes)
{
    // The option and the host's name have to be in place before the press, since the call and the
    // replies it sends depend on both. The odds are set here as well, so that a test can go
    // straight on to closeRegistration and startGame.
    w.game.setPlainWords(true);
    w.link.setOwnAvatar("Hoster");
    w.game.state().odds = GameState::Odds::Easy;
    w.link.appendChatLine(esp("Al", kTag));
    w.link.appendChatLine(esp("Bo", boTypes));
    // One press reads both lines, so Al becomes a player of the card and Bo a player of words in
    // the same roster. Al sorts first and gets the first turn.
    w.game.takeRegistrations();
}

} // namespace

// Each test builds its own TestWorld, so no chat text, roster or turn carries over from one to the
// next. A slot ending in _data feeds its rows to the test of the same name, which then runs once
// per row.
class TestPlainWords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wordsChoose_data();
    void wordsChoose();
    void wordsRegister_data();
    void wordsRegister();
    void callTellsHowToJoin_data();
    void callTellsHowToJoin();
    void eachKindOfPlayerGetsItsOwnReplies();
    void renamedPlayerKeepsTheWords();
    void questionsAnsweredOnce();
    void floodOfQuestionsWaitsItsTurn();
    void statusAndLateRegistration();
    void aKeptGameAnswersItsPlayersOfWordsInWords();
    void registrationWordsFollowTheStage_data();
    void registrationWordsFollowTheStage();
    void theEndIsClearInWords();
    void answersTellHowThingsStandWhenTheyGo();
    void repeatsAtTheSeamAnsweredOnce_data();
    void repeatsAtTheSeamAnsweredOnce();
    void removedPlayerIsTold_data();
    void removedPlayerIsTold();
};

void TestPlainWords::wordsChoose_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<Choice>("before");
    QTest::addColumn<Choice>("choice");
    // The marker is the line from which a player's answers count. It is built with the same number
    // and name as the state's marker in wordsChoose; if the two differed, the reader would have no
    // matching line to start from.
    const QString said = "Hoster: " + Game::markerLine(5, QStringLiteral("Truffle"));
    // Puts the marker in front of the lines, so that they count as answers to the current prompt.
    // Rows where the place of the marker matters call newRow themselves.
    auto row = [&](const char *name, const QStringList &lines, Choice before, Choice choice, bool plain = true) {
        QTest::newRow(name) << plain << QStringList{said} + lines << before << choice;
    };
    row("roll", {esp("Truffle", "roll")}, Choice::None, Choice::Roll);
    row("pass", {esp("Truffle", "pass")}, Choice::Roll, Choice::Pass);
    row("capitals", {esp("Truffle", "ROLL")}, Choice::None, Choice::Roll);
    row("mixed case", {esp("Truffle", "pAsS")}, Choice::None, Choice::Pass);
    // Written out in full, since the blanks before ESP, around the name and around the word are
    // the point: they are all ignored, yet the word still has to stand alone.
    row("blanks around", {"  ESP from  Truffle :   Roll   "}, Choice::None, Choice::Roll);
    row("no blank after the colon", {"ESP from Truffle:pass"}, Choice::None, Choice::Pass);
    row("inside a longer message", {esp("Truffle", "roll please")}, Choice::None, Choice::None);
    row("after other words", {esp("Truffle", "I pass")}, Choice::None, Choice::None);
    row("with a full stop", {esp("Truffle", "roll.")}, Choice::None, Choice::None);
    // Only blanks are trimmed. A tab stays part of the message, which then is no longer exactly
    // the word.
    row("a tab is no blank", {esp("Truffle", "\troll")}, Choice::None, Choice::None);
    row("glued together", {esp("Truffle", "rollpass")}, Choice::None, Choice::None);
    // Ignoring case must not go as far as ignoring accents: Ö is not taken for o.
    row("an accented letter is no letter of the word", {esp("Truffle", "rÖll")}, Choice::None, Choice::None);
    // The roll stands above the marker, so it answers an earlier prompt and the choice stays None.
    QTest::newRow("before the latest marker")
        << true << QStringList{esp("Truffle", "roll"), said} << Choice::None << Choice::None;
    // The same marker text stands twice and the last one counts. The pass between the two is
    // therefore old, and the Roll held before stays.
    QTest::newRow("before a repeated marker")
        << true << QStringList{said, esp("Truffle", "pass"), said} << Choice::Roll << Choice::Roll;
    row("another player", {esp("Bacon", "roll")}, Choice::None, Choice::None);
    row("the name in other case", {esp("truffle", "roll")}, Choice::None, Choice::None);
    row("a public word", {"Truffle: roll"}, Choice::None, Choice::None);
    // The line belongs to Bacon. The ESP text inside it is only something Bacon typed in public,
    // so it must not choose for Truffle.
    row("a public line quoting an esp", {"Bacon: ESP from Truffle: pass"}, Choice::None, Choice::None);
    row("the word as the sender", {"ESP from roll"}, Choice::None, Choice::None);
    // Words and tags share one order: the latest valid choice wins, whichever form it has. The
    // next two rows show it the other way round and for two words.
    row("word then tag", {esp("Truffle", "roll"), esp("Truffle", kPass)}, Choice::None, Choice::Pass);
    row("tag then word", {esp("Truffle", kPass), esp("Truffle", "roll")}, Choice::None, Choice::Roll);
    row("word then word", {esp("Truffle", "roll"), esp("Truffle", "pass")}, Choice::None, Choice::Pass);
    // help, status and register are words of the game but no choices, so the Roll from before
    // survives all three.
    row("other words keep the choice", {esp("Truffle", "help"), esp("Truffle", "status"), esp("Truffle", "register")},
        Choice::Roll, Choice::Roll);
    row("the tags still count", {esp("Truffle", kRoll)}, Choice::None, Choice::Roll);
    // With the option off the word is plain chat. This row starts from None and the next from
    // Roll, so together they show that a word neither sets a choice nor changes one.
    row("without the option a word is nothing", {esp("Truffle", "roll")}, Choice::None, Choice::None, false);
    row("without the option a pass is nothing", {esp("Truffle", "pass")}, Choice::Roll, Choice::Roll, false);
}

void TestPlainWords::wordsChoose()
{
    QFETCH(bool, plain);
    QFETCH(QStringList, chat);
    QFETCH(Choice, before);
    QFETCH(Choice, choice);
    TestWorld w;
    w.game.setPlainWords(plain);
    w.link.setOwnAvatar("Hoster");
    for (const QString &line : chat)
        w.link.appendChatLine(line);
    // The turn is set up by hand instead of played. readPlayerChoice takes from the state whose
    // lines to look for and the marker they must follow.
    w.game.state().currentName = QStringLiteral("Truffle");
    w.game.state().marker = Game::markerLine(5, QStringLiteral("Truffle"));
    // The starting choice is also the result when no line counts, which is how the rows tell
    // "ignored" from "read as something else".
    w.game.state().choice = before;
    w.game.readPlayerChoice();
    QCOMPARE(w.game.state().choice, choice);
}

void TestPlainWords::wordsRegister_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<QStringList>("roster");
    // Cy writes first, but Al comes first in the roster: the expected lists are in name order, not
    // in order of arrival.
    QTest::newRow("word and tag") << true << QStringList{esp("Cy", "register"), esp("Al", kTag)}
                                  << QStringList{"Al", "Cy"};
    QTest::newRow("case and blanks") << true << QStringList{esp("Cy", "  REGISTER "), esp("Bo", "Register")}
                                     << QStringList{"Bo", "Cy"};
    // Three registrations by one name in both forms make one entry, and totalPlayers has to be 1
    // as well.
    QTest::newRow("twice by word, once by tag")
        << true << QStringList{esp("Cy", "register"), esp("Cy", kTag), esp("Cy", "register")} << QStringList{"Cy"};
    QTest::newRow("inside a longer message") << true << QStringList{esp("Cy", "please register me")} << QStringList{};
    QTest::newRow("a public word") << true << QStringList{"Cy: register"} << QStringList{};
    QTest::newRow("without the option") << false << QStringList{esp("Cy", "register"), esp("Al", kTag)}
                                        << QStringList{"Al"};
}

void TestPlainWords::wordsRegister()
{
    QFETCH(bool, plain);
    QFETCH(QStringList, chat);
    QFETCH(QStringList, roster);
    TestWorld w;
    w.game.setPlainWords(plain);
    for (const QString &line : chat)
        w.link.appendChatLine(line);
    w.game.takeRegistrations();
    QCOMPARE(w.game.roster().plyrlist(), roster);
    // The count is kept beside the roster, so it is checked apart from the names: duplicates and
    // ignored lines must not raise it.
    QCOMPARE(w.game.state().totalPlayers, roster.size());
}

void TestPlainWords::callTellsHowToJoin_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QStringList>("sends");
    QTest::newRow("the host's nick") << true << QByteArray("Hoster") << QStringList{kCall, kPlainCall};
    // With no name to give, the sentence says "the host" in its place rather than leaving a gap.
    QTest::newRow("a host without a name")
        << true << QByteArray()
        << QStringList{kCall,
                       "SAY To play from any chat client, send the word register to the host by private "
                       "message; help lists the other words."};
    QTest::newRow("without the option") << false << QByteArray("Hoster") << QStringList{kCall};
}

void TestPlainWords::callTellsHowToJoin()
{
    QFETCH(bool, plain);
    QFETCH(QByteArray, host);
    QFETCH(QStringList, sends);
    TestWorld w;
    w.game.setPlainWords(plain);
    w.link.setOwnAvatar(host);
    // The chat is empty here, so the press has nobody to confirm and sends the call alone.
    w.game.takeRegistrations();
    QCOMPARE(w.link.sends(), sends);
}

void TestPlainWords::eachKindOfPlayerGetsItsOwnReplies()
{
    TestWorld w;
    // Blanks and a capital around Bo's word show that they do not change the way Bo is answered
    // later.
    registerAlByTagAndBoByWord(w, " Register ");
    // echoSaid returns what was sent since the last time it was called, so each comparison covers
    // only the steps just above it.
    QCOMPARE(w.echoSaid(),
             (QStringList{kCall, kPlainCall, "ESP Al: " + kConfirm + "Al",
                          "ESP Bo: You're registered for Hogtumble, Bo. On your turn send roll or pass "
                          "to Hoster."}));
    w.game.closeRegistration();
    w.game.startGame();
    QCOMPARE(w.echoSaid(),
             (QStringList{"SAY Registrations are closed!", "SAY Easy Odds Mode has been chosen.",
                          TestWorld::markerSaid(1, "Al")}));

    using Press = TestWorld::Press;
    // An entry holds the sender, the message, the two pigs thrown and the lines expected; an empty
    // sender means that nobody wrote before the press, and -1 that no throw is laid ready. Markers
    // count up by one a press, from 1 at the start to 10. Within a turn the player's reply goes
    // out before the marker. When the turn passes on, the marker goes first and a player of words
    // is prompted after it. Bo's points run 5, then 5 + 40 = 45, which the pass banks.
    const QList<Press> presses{
        // Al plays with the card and gets the cards.
        {"Al",
         kRoll,
         Back,
         Trotter,
         {"SAY Al rolls 10 Points", "SAY Al can save 10 Points by Passing the pigs.",
          "ESP Al: HogtumbleøPIG1ø1PIG2ø2PIG3ø2PIG4ø10", TestWorld::markerSaid(2, "Al")}},
        {"Al",
         kPass,
         -1,
         -1,
         {"SAY Al Saves 10 points.", "ESP Al: HogtumbleøPIG1ø1PIG2ø2PIG3ø0PIG4ø10", TestWorld::markerSaid(3, "Bo"),
          "ESP Bo: Your turn; total 0. Send roll or pass."}},
        // Bo plays with words and gets words, the room hearing the same lines.
        {"", "", -1, -1, {"ESP Bo: Your turn; total 0. Send roll or pass.", TestWorld::markerSaid(4, "Bo")}},
        {"Bo",
         "roll",
         Trotter,
         Side,
         {"SAY Bo rolls 5 Points", "SAY Bo can save 5 Points by Passing the pigs.",
          "ESP Bo: Your pigs: Trotter and Side — 5 points; this turn 5; total 0. Send roll or pass.",
          TestWorld::markerSaid(5, "Bo")}},
        // The roll holds: the next press throws again.
        {"",
         "",
         Snout,
         Snout,
         {"SAY Bo rolls A Double Snouter! 40 Points", "SAY Bo can save 45 Points by Passing the pigs.",
          "ESP Bo: Your pigs: Snout and Snout — A Double Snouter! 40 points; this turn 45; total 0. Send roll or "
          "pass.",
          TestWorld::markerSaid(6, "Bo")}},
        {"Bo",
         "PASS",
         -1,
         -1,
         {"SAY Bo Saves 45 points.", "ESP Bo: You bank 45 points; total 45. Your turn is over.",
          TestWorld::markerSaid(7, "Al")}},
        // Al turns to words: from then on Al's replies are words too.
        {"Al",
         "roll",
         Side,
         Side,
         {"SAY Al rolls A Sider! 1 Points", "SAY Al can save 1 Points by Passing the pigs.",
          "ESP Al: Your pigs: Side and Side — A Sider! 1 point; this turn 1; total 10. Send roll or pass.",
          TestWorld::markerSaid(8, "Al")}},
        {"",
         "",
         OtherSide,
         Side,
         {"SAY Al rolls Pig Out. 0 Points",
          "ESP Al: Your pigs: Other Side and Side — Pig Out! You lose this turn's 1 point; total 10. Your turn is "
          "over.",
          TestWorld::markerSaid(9, "Bo"), "ESP Bo: Your turn; total 45. Send roll or pass."}},
        // Bo takes up the card: the card's messages come back, byte for byte.
        {"Bo",
         kRoll,
         Leaning,
         Back,
         {"SAY Bo rolls 20 Points", "SAY Bo can save 20 Points by Passing the pigs.",
          "ESP Bo: HogtumbleøPIG1ø4PIG2ø1PIG3ø2PIG4ø20", TestWorld::markerSaid(10, "Bo")}},
    };
    // The whole run is compared in one go, so a line too many, missing or out of order in any
    // press fails the test.
    QCOMPARE(w.play(presses), TestWorld::heardIn(presses));
    // No throw may be left over: a press that should have thrown but did not would otherwise go
    // unnoticed.
    QCOMPARE(w.random.left(), 0);
}

void TestPlainWords::renamedPlayerKeepsTheWords()
{
    TestWorld w;
    registerAlByTagAndBoByWord(w, "register");
    w.game.closeRegistration();
    w.game.startGame();
    // Throws away the lines of the start, so that the comparison below holds the press after the
    // rename alone.
    w.echoSaid();
    // The rename comes while Bo waits for a turn. Both the roster entry and the note that this
    // player uses words have to move to the new name; if the note stayed with Bo, Bob would be
    // prompted with the card's message.
    w.link.fireRename("Bo", "Bob");
    w.link.appendChatLine(esp("Al", kPass));
    w.game.playStep();
    // Al passes without having thrown, which banks 0 and still ends the turn. Al registered by tag
    // and so gets the card's form, while Bob gets the words.
    QCOMPARE(w.echoSaid(),
             (QStringList{"SAY Al Saves 0 points.", "ESP Al: HogtumbleøPIG1ø0PIG2ø0PIG3ø0PIG4ø0",
                          TestWorld::markerSaid(2, "Bob"), "ESP Bob: Your turn; total 0. Send roll or pass."}));
}

void TestPlainWords::questionsAnsweredOnce()
{
    TestWorld w;
    w.game.setPlainWords(true);
    w.link.setOwnAvatar("Hoster");
    // Only three of these are questions: Cy's two, which differ in blanks and case but ask the
    // same, and Bo's.
    const QStringList before{"Dee: help",           esp("Cy", "help"),  esp("Al", kTag),
                             esp("Eve", "help me"), esp("Cy", " HELP"), esp("Bo", "Status")};
    for (const QString &line : before)
        w.link.appendChatLine(line);

    // Asked twice before the answer went out: one answer. A public help and
    // a longer message ask nothing.
    w.game.takeRegistrations();
    // Bo's status already names Al, whose tag came in the same press: registrations are taken
    // before the answers are made. The answers come after the call and the confirmation.
    QCOMPARE(w.link.sends(),
             (QStringList{kCall, kPlainCall, "ESP Al: " + kConfirm + "Al", "ESP Cy: " + kHelp,
                          "ESP Bo: Registration is open; registered so far: Al."}));
    w.link.clearCalls();

    // The same chat text again: nothing new to answer.
    w.game.takeRegistrations();
    // The tag is read again at every registration press and confirmed again. Questions are
    // different: one that has been answered stays answered while its line is still in the chat.
    QCOMPARE(w.link.sends(), (QStringList{kCall, kPlainCall, "ESP Al: " + kConfirm + "Al"}));
    w.link.clearCalls();

    // The client has dropped the oldest lines meanwhile, and a new question
    // came: only that one is answered. The same question again is new.
    QString text;
    // mid(2) drops the public line and Cy's first help. Cy's " HELP" is still there and was
    // answered before, so it must not count as new now that the text starts elsewhere.
    for (const QString &line : before.mid(2))
        text += line + "\r\n";
    text += esp("Cy", "help") + "\r\n";
    // Replaces the whole chat text, where appendChatLine would only add to it.
    w.link.setChatText(text);
    w.game.takeRegistrations();
    QCOMPARE(w.link.sends(), (QStringList{kCall, kPlainCall, "ESP Al: " + kConfirm + "Al", "ESP Cy: " + kHelp}));
    w.link.clearCalls();

    // The presses of PIGS answer too.
    w.game.closeRegistration();
    w.game.state().odds = GameState::Odds::Easy;
    w.game.startGame();
    w.link.clearCalls();
    w.link.appendChatLine(esp("Bo", "help"));
    w.game.playStep();
    // Al has chosen nothing, so the press prompts Al again and sends a new marker. Bo's answer
    // waits until these lines of the game are out.
    QCOMPARE(w.link.sends(),
             (QStringList{"ESP Al: HogtumbleøPIG1ø0PIG2ø0PIG3ø3PIG4ø0", TestWorld::markerSaid(2, "Al"),
                          "ESP Bo: " + kHelp}));
    w.link.clearCalls();
    w.game.playStep();
    // The help is still in the chat, but it has been answered, so this press sends only the prompt
    // and the marker, now with number 3.
    QCOMPARE(w.link.sends(),
             (QStringList{"ESP Al: HogtumbleøPIG1ø0PIG2ø0PIG3ø3PIG4ø0", TestWorld::markerSaid(3, "Al")}));

    // Without the option nobody is answered.
    TestWorld off;
    // The same lines with the option off: Al's tag registers as before, while help and status are
    // plain chat and the second line of the call stays away.
    for (const QString &line : before)
        off.link.appendChatLine(line);
    off.game.takeRegistrations();
    QCOMPARE(off.link.sends(), (QStringList{kCall, "ESP Al: " + kConfirm + "Al"}));
}

void TestPlainWords::floodOfQuestionsWaitsItsTurn()
{
    TestWorld w;
    w.game.setPlainWords(true);
    w.link.setOwnAvatar("Hoster");
    // Two full shares and a rest of 3, so the presses below should answer a full share twice, then
    // 3, then none. This needs a share of at least 3.
    const int asked = int(PlainWords::kAnswersPerPress) * 2 + 3;
    // Every question has a sender of its own, as equal questions by one player would be merged
    // into a single answer.
    for (int i = 0; i < asked; ++i)
        w.link.appendChatLine(esp("P" + QString::number(i), "help"));
    // Every press answers its share, the oldest first, until all are answered.
    QStringList answered;
    // The values in the braces must all have one type for the loop to compile, hence the qsizetype
    // around 3 and 0.
    for (const qsizetype share :
         {PlainWords::kAnswersPerPress, PlainWords::kAnswersPerPress, qsizetype(3), qsizetype(0)}) {
        w.game.takeRegistrations();
        // Skips the two lines of the call, which open each of these presses. No new chat line
        // comes in during the loop, so what later presses answer was left waiting by the first.
        const QStringList sends = w.link.sends().mid(2);
        QCOMPARE(sends.size(), share);
        answered += sends;
        w.link.clearCalls();
    }
    QCOMPARE(answered.size(), asked);
    QCOMPARE(answered.first(), "ESP P0: " + kHelp);
    // With the first answer checked as well, this shows that the queue kept its order to the end
    // and that the last question was not dropped.
    QCOMPARE(answered.last(), "ESP P" + QString::number(asked - 1) + ": " + kHelp);
}

void TestPlainWords::statusAndLateRegistration()
{
    TestWorld w;
    w.game.setPlainWords(true);
    w.link.setOwnAvatar("Hoster");
    w.game.state().odds = GameState::Odds::Easy;
    w.link.appendChatLine(esp("Zed", "status"));
    w.game.takeRegistrations();
    QCOMPARE(w.link.sends().last(),
             "ESP Zed: Registration is open and nobody has registered yet; send register to join.");

    // The answer tells the roster this press has just built.
    for (const char *name : {"Cy", "Al", "Bo"})
        w.link.appendChatLine(esp(name, kTag));
    w.link.appendChatLine(esp("Zed", "status"));
    w.game.takeRegistrations();
    QCOMPARE(w.link.sends().last(), "ESP Zed: Registration is open; registered so far: Al, Bo and Cy.");
    w.game.closeRegistration();
    // Between the close and the odds no turn has begun: nobody's turn is named.
    w.link.appendChatLine(esp("Zed", "status"));
    // Registration is closed by now; the press serves to read the question and let the answer out,
    // so only the last line is checked.
    w.game.takeRegistrations();
    QCOMPARE(w.link.sends().last(),
             "ESP Zed: Registration has closed and the host is choosing the odds; playing: Al, Bo and Cy.");
    w.game.startGame();
    w.echoSaid();

    // From here the turns are played to give known totals: Al banks 0, Bo throws 15 and banks it,
    // Cy throws 5 and keeps the turn.
    w.link.appendChatLine(esp("Al", kPass));
    w.game.playStep();
    w.link.appendChatLine(esp("Bo", kRoll));
    w.random.appendEasyThrow(Snout, Back);
    w.game.playStep();
    w.echoSaid();
    w.link.appendChatLine(esp("Bo", kPass));
    w.game.playStep();
    w.echoSaid();
    w.link.appendChatLine(esp("Cy", kRoll));
    w.random.appendEasyThrow(Trotter, Side);
    w.game.playStep();
    w.echoSaid();

    // Whose turn, with the roll so far, and the highest total first; a
    // register now is too late, or needless.
    w.link.appendChatLine(esp("Zed", "status"));
    w.link.appendChatLine(esp("Zed", "register"));
    w.link.appendChatLine(esp("Al", "Register"));
    // Cy's roll still holds, so the press that answers the questions throws again and needs pigs
    // laid ready. It adds 5 to Cy's 5, hence "this turn 10" in the status.
    w.random.appendEasyThrow(Trotter, Side);
    w.game.playStep();
    // The throw's own lines come first, so the three answers are the tail of the sends, in the
    // order they were asked. Al and Cy both have 0 and stand in name order.
    QCOMPARE(w.link.sends().mid(w.link.sends().size() - 3),
             (QStringList{"ESP Zed: It is Cy's turn (this turn 10). Standings: Bo 15, Al 0, Cy 0.",
                          "ESP Zed: Registration for this game has closed.",
                          "ESP Al: You're registered already; the game is under way."}));
}

// A game taken up from the games file answers in words whoever chose in
// words before, though they have sent nothing since.
void TestPlainWords::aKeptGameAnswersItsPlayersOfWordsInWords()
{
    TestWorld played;
    played.game.setPlainWords(true);
    played.link.setOwnAvatar("Hoster");
    played.link.appendChatLine(esp("Amy", "register"));
    played.link.appendChatLine(esp("Bo", kTag));
    played.game.takeRegistrations();
    // The list in the state is what survives into the resumed game. Bo registered by tag and must
    // not be in it.
    QCOMPARE(played.game.state().wordPlayers, QStringList{"Amy"});
    played.game.state().odds = GameState::Odds::Easy;
    played.game.closeRegistration();
    played.game.startGame();

    TestWorld resumed;
    resumed.game.setPlainWords(true);
    resumed.link.setOwnAvatar("Hoster");
    // Only the state is handed over. The new world's chat is empty, so nothing there could show
    // again that Amy uses words.
    resumed.game.restore(played.game.state());
    QVERIFY(resumed.game.repliesInWords("Amy"));
    QVERIFY(!resumed.game.repliesInWords("Bo"));
    // A press with no choice yet prompts Amy in words, not with the card's.
    resumed.game.playStep();
    // The press sends other lines as well, so the test looks for the prompt among them instead of
    // comparing the whole list.
    QVERIFY(resumed.link.sends().contains("ESP Amy: Your turn; total 0. Send roll or pass."));
}

// How the game reaches the stage under test: people registering in a new game, a state cleared
// after a finished start, or a state built by hand and restored.
enum class Path { Fresh, NewGame, Resumed };

void TestPlainWords::registrationWordsFollowTheStage_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<GameState::Stage>("stage");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("answers");

    using Stage = GameState::Stage;
    // The same three lines in every row. While registration is open only the status is answered
    // here, as a register is then a matter for takeRegistrations; later both registers get an
    // answer too, since they can no longer do anything.
    const QStringList asked{esp("Zed", "status"), esp("Zed", "register"), esp("Amy", "register")};
    const QString open = "ESP Zed: Registration is open; registered so far: Amy and Bo.";
    const QStringList lateAnswers{"ESP Zed: Registration for this game has closed.",
                                  "ESP Amy: You're registered already; the game is under way."};
    QTest::newRow("fresh game") << Path::Fresh << Stage::Registration << asked << QStringList{open};
    // Amy's register is in the chat, but no registration press has read it in the new game, so
    // nobody counts as registered.
    QTest::newRow("after New game")
        << Path::NewGame << Stage::Registration << asked
        << QStringList{"ESP Zed: Registration is open and nobody has registered yet; send register to join."};
    QTest::newRow("resumed into registration") << Path::Resumed << Stage::Registration << asked << QStringList{open};
    QTest::newRow("resumed into the odds")
        << Path::Resumed << Stage::Odds << asked
        << QStringList{"ESP Zed: Registration has closed and the host is choosing the odds; playing: Amy and Bo."}
            + lateAnswers;
    QTest::newRow("resumed into gameplay")
        << Path::Resumed << Stage::Gameplay << asked
        << QStringList{"ESP Zed: It is Amy's turn (this turn 0). Standings: Amy 5, Bo 0."} + lateAnswers;
}

// Whether registration is open is the game's stage, however the game came
// to it: a game played before, or the game a resume brought back, leaves
// nothing behind.
void TestPlainWords::registrationWordsFollowTheStage()
{
    QFETCH(Path, path);
    QFETCH(GameState::Stage, stage);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, answers);

    TestWorld w;
    w.game.setPlainWords(true);
    w.link.setOwnAvatar("Hoster");
    w.game.state().odds = GameState::Odds::Easy;
    switch (path) {
    case Path::Fresh:
        // Stays at registration in this row; the two players are then taken from the chat as in a
        // real game.
        w.game.state().stage = stage;
        for (const char *name : {"Amy", "Bo"})
            w.link.appendChatLine(esp(name, "register"));
        w.game.takeRegistrations();
        break;
    case Path::NewGame: {
        for (const char *name : {"Amy", "Bo"})
            w.link.appendChatLine(esp(name, "register"));
        w.game.takeRegistrations();
        w.game.closeRegistration();
        w.game.startGame();
        w.echoSaid();
        // New game comes back to a fresh state; START opens its registration.
        w.game.restore(GameState());
        w.game.state().stage = stage;
        break;
    }
    case Path::Resumed: {
        GameState kept;
        kept.stage = stage;
        kept.odds = GameState::Odds::Easy;
        // Totals from the close on; the turn from gameplay on.
        QList<qint64> totals;
        if (stage == GameState::Stage::Odds)
            totals = {0, 0};
        if (stage == GameState::Stage::Gameplay)
            totals = {5, 0};
        // Names and totals belong together by position: in gameplay Amy gets 5 and Bo 0, which the
        // status shows in its standings.
        kept.restore({"Amy", "Bo"}, totals);
        kept.totalPlayers = 2;
        if (stage == GameState::Stage::Gameplay) {
            // The index and the name describe the same player and have to agree: position 0 is
            // Amy.
            kept.currentPlayer = 0;
            kept.currentName = "Amy";
        }
        w.game.restore(kept);
        break;
    }
    }
    // Drops the call, the confirmations and whatever the way to the stage has sent, so that only
    // answers are left to compare.
    w.link.clearCalls();
    for (const QString &line : asked)
        w.link.appendChatLine(line);
    // Reads the questions without a press, so no call, prompt or marker mixes with the answers and
    // the list can be compared whole.
    w.game.answerArrivals();
    QCOMPARE(w.link.sends(), answers);
}

void TestPlainWords::theEndIsClearInWords()
{
    TestWorld w;
    w.game.setPlainWords(true);
    w.link.setOwnAvatar("Hoster");
    w.game.state().odds = GameState::Odds::Easy;
    // The leading blank is kept in the public alert, which therefore shows two blanks before 20,
    // while the private sentence gives the plain number.
    w.game.state().alertAmount = " 20";
    for (const char *name : {"Al", "Bo"})
        w.link.appendChatLine(esp(name, "register"));
    w.game.takeRegistrations();
    w.game.closeRegistration();
    w.game.startGame();
    w.echoSaid();

    // One throw, then a bank: what the bank's press says.
    const auto rollThenBank = [&w](const QString &player, int pigOne, int pigTwo) {
        w.link.appendChatLine(esp(player, "roll"));
        w.random.appendEasyThrow(pigOne, pigTwo);
        w.game.playStep();
        w.echoSaid();
        w.link.appendChatLine(esp(player, "pass"));
        w.game.playStep();
        return w.echoSaid().mid(0, 3);
    };
    // Al banks 20: the alert, and Al is told of the win.
    QCOMPARE(rollThenBank("Al", Leaning, Back),
             (QStringList{"SAY Al Saves 20 points.", "SAY ALERT: Al has saved the required ammount:  20",
                          "ESP Al: You bank 20 points; total 20 — you have reached the alert amount of 20 and won "
                          "the game! Your turn is over."}));
    // Bo gets there too, after Al.
    QCOMPARE(rollThenBank("Bo", Snout, Snout),
             (QStringList{"SAY Bo Saves 40 points.", "SAY ALERT: Bo has saved the required ammount:  20",
                          "ESP Bo: You bank 40 points; total 40 — you have reached the alert amount of 20, after "
                          "Al, who won. Your turn is over."}));
    // status names the winner with the total that won.
    w.link.appendChatLine(esp("Zed", "status"));
    // Nobody has chosen, so the turn stays with Al at 0. The winner is named with the 20 of the
    // win, though Bo now leads the standings with 40.
    w.game.playStep();
    QCOMPARE(w.link.sends().last(),
             "ESP Zed: Al has won with 20; the game goes on. It is Al's turn (this turn 0). Standings: Bo 40, Al 20.");

    // A new game has no winner yet.
    w.game.restore(GameState());
    // The winner must go with the old state; otherwise the first player to reach the amount in the
    // new game would be told that someone else had won.
    QCOMPARE(w.game.winner().has_value(), false);
}

void TestPlainWords::answersTellHowThingsStandWhenTheyGo()
{
    TestWorld w;
    // The answers' lane runs only when the test lets it.
    LaterLagDelay lane;
    // From here on answers are only queued when a press reads a question, and go out when the test
    // runs the lane. This opens a gap between asking and answering in which the game can move on.
    w.chat.setScheduler(lane.scheduler());
    // Running a pass can leave new work due, so it goes on until nothing is left. The limit of 8
    // keeps a lane that never empties from hanging the test.
    const auto runDue = [&lane] {
        for (int pass = 0; pass < 8 && !lane.due.isEmpty(); ++pass)
            lane.pass();
    };
    w.game.setPlainWords(true);
    w.link.setOwnAvatar("Hoster");
    w.game.state().odds = GameState::Odds::Easy;
    for (const char *name : {"Al", "Bo"})
        w.link.appendChatLine(esp(name, "register"));
    w.game.takeRegistrations();
    // Clears the lane before the game starts, so that the only answer waiting later is the one to
    // Zed.
    runDue();
    w.game.closeRegistration();
    w.game.startGame();
    w.echoSaid();

    // Asked on Al's turn; the game plays on, Al rolls and banks and Bo is
    // prompted, before the lane lets the answer out: it names Bo's turn and
    // Al's bank, not the turn it was asked on.
    w.link.appendChatLine(esp("Zed", "status"));
    w.link.appendChatLine(esp("Al", "roll"));
    w.random.appendEasyThrow(Snout, Back);
    w.game.playStep();
    w.echoSaid();
    w.link.appendChatLine(esp("Al", "pass"));
    w.game.playStep();
    w.echoSaid();
    runDue();
    // Al threw Snout and Back and banked 15, so the answer gives totals that did not exist when
    // Zed asked. It is also the only line, as echoSaid has taken those of the game.
    QCOMPARE(w.link.sends(), QStringList{"ESP Zed: It is Bo's turn (this turn 0). Standings: Al 15, Bo 0."});

    // Answers still waiting when their game goes are dropped, not made from
    // a game that is gone.
    ChatWorld room;
    LaterLagDelay later;
    room.chat.setScheduler(later.scheduler());
    FakeGameDisplay display;
    // The game is held by a pointer of its own, so that it can be destroyed while the chat with
    // its waiting answers lives on.
    auto game = std::make_unique<Game>(room.chat, room.reader, room.random, display);
    game->setPlainWords(true);
    room.link.appendChatLine(esp("Zed", "status"));
    game->takeRegistrations();
    // Makes sure that an answer really is waiting; without it the empty list at the end would
    // prove nothing.
    QCOMPARE(room.chat.answersWaiting(), 1);
    room.link.clearCalls();
    game.reset();
    // Runs the lane after the game is gone. The waiting entry must not reach into the destroyed
    // game, and nothing may be sent for it.
    later.pass();
    QCOMPARE(room.link.sends(), QStringList{});
}

// Runs the tests without an application object, so no event loop drives delayed work; a test that
// needs it later runs it by hand, as with LaterLagDelay above.
QTEST_APPLESS_MAIN(TestPlainWords)
#include "tst_plainwords.moc"

void TestPlainWords::removedPlayerIsTold_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("sent");

    const QString told = "ESP Bo: The host has removed you from this game of Hogtumble.";
    QTest::newRow("a player of words") << true << "Bo" << QStringList{told};
    // A player of the card is sent nothing at all, so the expected list is empty.
    QTest::newRow("a player of the card") << true << "Al" << QStringList{};
}

// Taken out by the host while it is not their turn: nothing in the room
// names them again, so a player who does not watch it is told.
void TestPlainWords::removedPlayerIsTold()
{
    QFETCH(bool, plain);
    QFETCH(QString, removed);
    QFETCH(QStringList, sent);

    TestWorld w;
    w.game.setPlainWords(plain);
    w.link.appendChatLine(esp("Al", kTag));
    w.link.appendChatLine(esp("Bo", "register"));
    w.link.appendChatLine(esp("Cy", kTag));
    w.game.takeRegistrations();
    w.game.closeRegistration();
    w.game.state().odds = GameState::Odds::Easy;
    w.game.startGame();
    // Two steps take the turn from Al past Bo to Cy. Neither of the players removed in the rows is
    // then the current one, so the removal does not have to pass the turn on as well.
    w.game.startNextTurn();
    w.game.startNextTurn();
    QCOMPARE(w.game.state().currentName, "Cy");
    w.link.clearCalls();
    // The index is looked up at the moment of the call, as removePlayer takes a position in the
    // roster and not a name.
    w.game.removePlayer(w.game.roster().indexOf(removed));
    // The whole list is compared, so a public line about the removal would fail the test too.
    QCOMPARE(w.link.sends(), sent);
}

void TestPlainWords::repeatsAtTheSeamAnsweredOnce_data()
{
    // How many lines are lost from the top of the four: 1 takes Al's tag, 2 and 3 also take one or
    // two of Bo's equal questions.
    QTest::addColumn<int>("dropped");
    QTest::addColumn<bool>("askedAgain");
    QTest::addColumn<int>("answers");

    QTest::newRow("the same text") << 0 << false << 0;
    QTest::newRow("the first line lost") << 1 << false << 0;
    // Two equal questions are left of three. They match the end of the text read before, so both
    // are old, although the text now begins in the middle of the repeats.
    QTest::newRow("lost into the repeats") << 2 << false << 0;
    QTest::newRow("all but one repeat lost") << 3 << false << 0;
    // Al's tag is lost and a fourth status added, which leaves four equal lines. The first three
    // match the end of the old text, so just the last is new and gets one answer.
    QTest::newRow("lost, and asked once more") << 1 << true << 1;
}

// The client drops the oldest lines of its chat text between two readings,
// and the lines at the seam are three equal questions.
void TestPlainWords::repeatsAtTheSeamAnsweredOnce()
{
    QFETCH(int, dropped);
    QFETCH(bool, askedAgain);
    QFETCH(int, answers);

    TestWorld w;
    w.game.setPlainWords(true);
    const QStringList lines{esp("Al", kTag), esp("Bo", "status"), esp("Bo", "status"), esp("Bo", "status")};
    for (const QString &line : lines)
        w.link.appendChatLine(line);
    w.game.takeRegistrations();
    const QString answer = "ESP Bo: Registration is open; registered so far: Al.";
    // Three equal questions before the first reading already make only one answer, so what is
    // counted further down comes from the second reading alone.
    QCOMPARE(w.link.sends().count(answer), 1);
    w.link.clearCalls();

    QString text;
    for (const QString &line : lines.mid(dropped))
        text += line + "\r\n";
    if (askedAgain)
        text += esp("Bo", "status") + "\r\n";
    // The new text shares only its overlap with the old one. The lines themselves are equal, so
    // the game has to tell old from new by how much of the earlier end it finds again.
    w.link.setChatText(text);
    w.game.takeRegistrations();
    const QStringList sent = w.link.sends();
    // Counts by the start of the line, so the call is left out and an answer to Bo counts whatever
    // it says.
    QCOMPARE(std::count_if(sent.begin(), sent.end(), [](const QString &l) { return l.startsWith(u"ESP Bo: "); }),
             answers);
}
