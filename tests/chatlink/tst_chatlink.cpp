/*
 * Drives ChatLink against a RecordingWadapi, which records each call and plays back the statuses
 * and chat text a test gives it. The tests then compare what was sent, in which bytes and order,
 * and after which waits. Nothing really sleeps: waits are either noted in a list or used to run
 * what is due. Sends need an open link, so a test opens one first, mostly through the shared
 * fixture. The last two tests add a scheduler moved on by hand, to show how queued answers give
 * way to the game's own lines.
 */
#include "chatlink/chatlink.h"
#include "support/laterlagdelay.h"
#include "support/recordingwadapi.h"

#include <QTest>

namespace {

struct Link
{
    // Declared before chat because chat is built from wadapi, and its wait function writes to
    // waits. Members are destroyed in reverse order, so both outlive chat.
    RecordingWadapi wadapi;
    QList<int> waits;
    ChatLink chat{wadapi, [this](int ms) { waits.append(ms); }};
    Link()
    {
        chat.openLink();
        // Drops the calls openLink made, so a test finds only its own in the record.
        wadapi.clearCalls();
    }
    // Counts every send, repeats included, so one sayPublic can add more than 1.
    int communicates() const { return int(wadapi.sends().size()); }
};

} // namespace

class TestChatLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusNumber_data();
    void statusNumber();
    void repeatsWhileStatusIsSix_data();
    void repeatsWhileStatusIsSix();
    void silentLibraryAfterSixEndsAtTheBound();
    void statusCarriesOverBetweenSends();
    void sayPublicPassesAnEmptyAvatar();
    void sendEspBytes();
    void waitsTheDelayReadAtEachSend_data();
    void waitsTheDelayReadAtEachSend();
    void chatTextBuffer();
    void linkStepsInOrder();
    void failedInitPropagates();
    void answersGoAfterTheGamesLines();
    void answersWaitForTheBackend();
};

// Blanks, tabs and line feeds are skipped wherever they stand, and the first other character that
// cannot go on with the number ends it. So "6 ok" gives 6, while "6 0" gives 60. Text with no
// number at all gives 0.
void TestChatLink::statusNumber_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("stored");
    QTest::newRow("6") << "6"
                       << "6";
    QTest::newRow("06") << "06"
                        << "6";
    QTest::newRow("6.0") << "6.0"
                         << "6";
    QTest::newRow("leading blank") << " 6"
                                   << "6";
    QTest::newRow("tab and line feed") << "\t\n6"
                                       << "6";
    QTest::newRow("then a word") << "6 ok"
                                 << "6";
    QTest::newRow("blank between digits") << "6 0"
                                          << "60";
    QTest::newRow("tab between digits") << "6\t0"
                                        << "60";
    QTest::newRow("60") << "60"
                        << "60";
    QTest::newRow("minus") << "-6"
                           << "-6";
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("word") << "busy"
                          << "0";
    QTest::newRow("fraction") << "6.5"
                              << "6.5";
    QTest::newRow("exponent") << "6e1"
                              << "60";
    QTest::newRow("second point ends") << "6.0.1"
                                       << "6";
    QTest::newRow("carriage return ends") << "6\r0"
                                          << "6";
    // Beyond a double: as large as a number gets, not 0.
    QTest::newRow("400 digits") << QString(400, u'9') << "inf";
    QTest::newRow("400 digits, negative") << "-" + QString(400, u'9') << "-inf";
    // A double ends near 1.8e308, so 6e400 becomes infinity. The next row goes the other way:
    // 6e-400 is nearer to 0 than to the smallest double.
    QTest::newRow("exponent beyond a double") << "6e400"
                                              << "inf";
    QTest::newRow("too small for a double") << "6e-400"
                                            << "0";
}

void TestChatLink::statusNumber()
{
    QFETCH(QString, status);
    QFETCH(QString, stored);
    QCOMPARE(ChatLink::readStatusNumber(status), stored);
}

// Each send takes the next queued status and is repeated while that reads as the number 6. With 6,
// 6, 6, 1 the fourth send gets the 1 and ends it, hence 4 calls. "6 0" reads as 60, so it causes
// no repeat.
void TestChatLink::repeatsWhileStatusIsSix_data()
{
    QTest::addColumn<QList<QByteArray>>("statuses");
    QTest::addColumn<int>("calls");
    QTest::newRow("0") << QList<QByteArray>{"0"} << 1;
    QTest::newRow("6 then 0") << QList<QByteArray>{"6", "0"} << 2;
    QTest::newRow("6 6 6 then 1") << QList<QByteArray>{"6", "6", "6", "1"} << 4;
    QTest::newRow("6.0 then 0") << QList<QByteArray>{"6.0", "0"} << 2;
    QTest::newRow("-6") << QList<QByteArray>{"-6"} << 1;
    QTest::newRow("6 0") << QList<QByteArray>{"6 0"} << 1;
    QTest::newRow("always 6 stops at the bound") << QList<QByteArray>(20, "6") << 1 + ChatLink::kMaxRepeats;
}

void TestChatLink::repeatsWhileStatusIsSix()
{
    QFETCH(QList<QByteArray>, statuses);
    QFETCH(int, calls);
    Link l;
    l.wadapi.queueStatuses(statuses);
    l.chat.sayPublic(QStringLiteral("hello"));
    QCOMPARE(l.communicates(), calls);
    // Repeats follow at once: one delay for the whole send.
    QCOMPARE(l.waits, QList<int>{200});
    for (const QString &s : l.wadapi.sends())
        QCOMPARE(s, QStringLiteral("SAY hello"));
}

void TestChatLink::silentLibraryAfterSixEndsAtTheBound()
{
    Link l;
    l.wadapi.queueStatuses({"6"});
    l.chat.sendEsp(QStringLiteral("Truffle"), QStringLiteral("x"));
    // The "6" stays in force because nothing replaces it.
    QCOMPARE(l.communicates(), 1 + ChatLink::kMaxRepeats);
    QCOMPARE(l.chat.lastStatus(), QStringLiteral("6"));
    // No status comes for this send either, so the 6 left from the one before drives it to the
    // bound again. The count below covers both sends.
    l.chat.sendEsp(QStringLiteral("Truffle"), QStringLiteral("y"));
    QCOMPARE(l.communicates(), 2 * (1 + ChatLink::kMaxRepeats));
}

// A send that brings no status leaves the last one as it was: empty after the first send, still 3
// after the third. Neither value is 6, so three calls make exactly three sends.
void TestChatLink::statusCarriesOverBetweenSends()
{
    Link l;
    QCOMPARE(l.chat.lastStatus(), QString());
    l.chat.sayPublic(QStringLiteral("first"));
    QCOMPARE(l.communicates(), 1);
    l.wadapi.queueStatuses({"3"});
    l.chat.sayPublic(QStringLiteral("second"));
    QCOMPARE(l.chat.lastStatus(), QStringLiteral("3"));
    l.chat.sayPublic(QStringLiteral("third"));
    QCOMPARE(l.chat.lastStatus(), QStringLiteral("3"));
    QCOMPARE(l.communicates(), 3);
}

void TestChatLink::sayPublicPassesAnEmptyAvatar()
{
    Link l;
    l.chat.sayPublic(QStringLiteral("«Rnd¦»1"));
    const auto &c = l.wadapi.calls().constLast();
    QCOMPARE(c.mode, 0);
    QCOMPARE(c.title, QStringLiteral("Hogtumble"));
    // Checked apart from the bytes, because a null QByteArray compares equal to an empty one.
    QVERIFY(!c.avatarWasNull);
    QCOMPARE(c.avatarBytes, QByteArray(""));
    // The literal is split because a hex escape takes in every hex digit after it: "\xBB1" would
    // be read as one escape, not as BB and the digit 1.
    QCOMPARE(c.textBytes,
             QByteArray("\xAB"
                        "Rnd\xA6\xBB"
                        "1"));
}

void TestChatLink::sendEspBytes()
{
    Link l;
    l.chat.sendEsp(QStringLiteral("Zoë"), QStringLiteral("HogtumbleøPIG1ø2"));
    const auto &c = l.wadapi.calls().constLast();
    QCOMPARE(c.mode, 2);
    QCOMPARE(c.avatarBytes, QByteArray("Zo\xEB"));
    QCOMPARE(c.textBytes,
             QByteArray("Hogtumble\xF8PIG1\xF8"
                        "2"));
}

// The wait is the setting times 200 ms, with the setting held between 1 and 25: 13 gives 2600, 0
// counts as 1 and 30 as 25.
void TestChatLink::waitsTheDelayReadAtEachSend_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("ms");
    QTest::newRow("1") << 1 << 200;
    QTest::newRow("13") << 13 << 2600;
    QTest::newRow("25") << 25 << 5000;
    QTest::newRow("below range") << 0 << 200;
    QTest::newRow("above range") << 30 << 5000;
}

// The first send waits by the starting setting and the second by the new one, so a change takes
// effect from the next send on.
void TestChatLink::waitsTheDelayReadAtEachSend()
{
    QFETCH(int, setting);
    QFETCH(int, ms);
    Link l;
    l.chat.sayPublic(QStringLiteral("a"));
    l.chat.setDelaySetting(setting);
    l.chat.sendEsp(QStringLiteral("b"), QStringLiteral("c"));
    QCOMPARE(l.waits, (QList<int>{200, ms}));
}

void TestChatLink::chatTextBuffer()
{
    Link l;
    QCOMPARE(l.chat.chatText(), QStringLiteral("Text"));
    l.wadapi.setChatText(QByteArray("a\x8C"));
    l.chat.fetchAllText();
    QCOMPARE(l.chat.chatText(), QStringLiteral("aŒ"));
    // A fetch that delivers nothing keeps the text from before, unlike the delivered empty text
    // further down, which clears it.
    l.wadapi.setSilent(true);
    l.chat.fetchAllText();
    QCOMPARE(l.chat.chatText(), QStringLiteral("aŒ"));
    l.wadapi.setChatText(QByteArray());
    l.chat.fetchAllText();
    QCOMPARE(l.chat.chatText(), QString());
    // The second callback does nothing at all.
    l.wadapi.fireIgnored();
    QCOMPARE(l.chat.chatText(), QString());
}

void TestChatLink::linkStepsInOrder()
{
    RecordingWadapi wadapi;
    ChatLink chat(wadapi, {});
    chat.openLink();
    chat.closeLink();
    // Closing a closed link must add no calls: the list below holds one DapiUnregister and one
    // KillDDE.
    chat.closeLink();
    QCOMPARE(wadapi.callNames(), (QStringList{"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
    for (const auto &c : wadapi.calls()) {
        if (c.name != u"KillDDE")
            QCOMPARE(c.title, QStringLiteral("Hogtumble"));
    }
}

// The exception from InitDDE reaches the caller, the link stays closed, and neither DapiRegister
// nor KillDDE follows.
void TestChatLink::failedInitPropagates()
{
    RecordingWadapi wadapi;
    wadapi.failInit(QStringLiteral("no client running"));
    ChatLink chat(wadapi, {});
    QVERIFY_THROWS_EXCEPTION(Wadapi::InitError, chat.openLink());
    QVERIFY(!chat.isOpen());
    QCOMPARE(wadapi.callNames(), QStringList{"InitDDE"});
}

void TestChatLink::answersGoAfterTheGamesLines()
{
    LaterLagDelay later;
    RecordingWadapi wadapi;
    // A lag wait runs the event loop: whatever is due runs meanwhile.
    ChatLink chat{wadapi, [&later](int) { later.pass(); }};
    chat.setScheduler(later.scheduler());
    chat.openLink();

    // An action's lines are held while it decides; the answers asked for
    // meanwhile wait for every one of them.
    std::vector<std::function<void()>> held;
    // The hold is handed the game's lines as functions to run later. Answers do not pass through
    // it; they wait in the link's own queue.
    chat.setSendHold([&held](std::function<void()> send) { held.push_back(std::move(send)); });
    chat.sayPublic(QStringLiteral("roll line"));
    chat.sendAnswer(QStringLiteral("Cy"), QStringLiteral("help"));
    chat.sendAnswer(QStringLiteral("Cy"), QStringLiteral("help"));
    chat.sendAnswer(QStringLiteral("Di"), QStringLiteral("status"));
    chat.sendEsp(QStringLiteral("Al"), QStringLiteral("card"));
    chat.sayPublic(QStringLiteral("marker"));
    later.pass();
    QCOMPARE(wadapi.sends(), QStringList{});
    chat.setSendHold({});
    // Each of these sends may wait and so run what is due, yet no answer may slip in between them.
    for (const std::function<void()> &send : held)
        send();
    QCOMPARE(wadapi.sends(), (QStringList{"SAY roll line", "ESP Al: card", "SAY marker"}));
    // One answer a lag delay once the game is quiet; the same answer asked
    // twice goes once.
    later.pass();
    QCOMPARE(wadapi.sends().mid(3), QStringList{"ESP Cy: help"});
    // A line of the game said while an answer is due goes first.
    chat.sayPublic(QStringLiteral("next marker"));
    later.pass();
    QCOMPARE(wadapi.sends().mid(3), (QStringList{"ESP Cy: help", "SAY next marker", "ESP Di: status"}));
    later.pass();
    // Three held lines, the answer to Cy, the next marker and the answer to Di make 6. A second
    // answer to Cy would make 7.
    QCOMPARE(wadapi.sends().size(), 6);
    QCOMPARE(chat.answersWaiting(), 0);
    for (int ms : std::as_const(later.delays))
        QCOMPARE(ms, ChatLink::kMsPerDelayStep);
}

void TestChatLink::answersWaitForTheBackend()
{
    LaterLagDelay later;
    Link l;
    l.chat.setScheduler(later.scheduler());
    // A paced backend still has lines of the game to write out.
    l.wadapi.setUnwrittenLines(1);
    // Every name differs, so no answer is merged with another as a duplicate. The 10 beyond the
    // limit are not kept, and the oldest survive: P0 is the first to go out below.
    for (int i = 0; i < ChatLink::kMaxAnswers + 10; ++i)
        l.chat.sendAnswer(u"P" % QString::number(i), QStringLiteral("help"));
    QCOMPARE(l.chat.answersWaiting(), ChatLink::kMaxAnswers);
    // Two passes while the backend is busy send nothing and lose nothing; the answer goes on the
    // first pass after the backend has caught up.
    later.pass();
    later.pass();
    QCOMPARE(l.wadapi.sends(), QStringList{});
    l.wadapi.setUnwrittenLines(0);
    later.pass();
    QCOMPARE(l.wadapi.sends(), QStringList{"ESP P0: help"});
    // At most one answer in the backend's queue ahead of the game's next line.
    l.wadapi.setUnwrittenLines(1);
    later.pass();
    QCOMPARE(l.wadapi.sends().size(), 1);
}

// Runs the tests without an application object, so no event loop moves time on; a test calls
// pass() itself.
QTEST_APPLESS_MAIN(TestChatLink)
#include "tst_chatlink.moc"
