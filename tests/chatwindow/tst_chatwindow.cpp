// The room's chat beside the console on IRC: the channel as the console hears
// it, the host's own line, the window's title and F3.
#include "app/backends.h"
#include "app/chatcompanion.h"
#include "app/hostprogram.h"
#include "support/ngircdserver.h"
#include "support/rawircclient.h"

#include "chatwindow/chatwindow.h"
#include "console/consolewindow.h"
#include "game/game.h"
#include "game/gametexts.h"
#include "support/scratchhome.h"

#include <QCommandLineParser>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The longest wait for anything that passes through the server. The waits end as soon as their
// condition holds, so a long limit costs time only when a test fails.
constexpr int kWaitMs = 20000;

// Builds the parser in place and keeps it as a member, since a QCommandLineParser cannot be copied
// or returned from a function.
struct Parsed
{
    QCommandLineParser parser;
    explicit Parsed(const QStringList &arguments)
    {
        Backends::addOptions(parser);
        ChatCompanion::addOptions(parser);
        // The first argument is taken as the program's name, so one is put in front; without it
        // the first real option would be skipped.
        parser.process(QStringList{u"hogtumble"_s} + arguments);
    }
};

// Gives the whole text, scrolled out of view or not, so the checks on it do not depend on the
// window's size.
QString shownText(const ChatWindow &w)
{
    return w.findChild<QPlainTextEdit *>(u"chatText"_s)->toPlainText();
}

} // namespace

// The first two tests run a host program against a real server on this machine. The others need no
// server: they call the window's own functions, with a callback standing where the program would
// be.
class TestChatWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before the tests; if the scratch home could not be made, none of them is run.
    void initTestCase() { QVERIFY(m_home.isValid()); }
    void showsTheRoomAndSaysTheHostsLine();
    void keptClosedWithNoChat();
    void readsEachLineOfTheChatText_data();
    void readsEachLineOfTheChatText();
    void keepsTheLinkStateInView();
    void keepsTheNewestLineInView();

private:
    ScratchHome m_home;
};

// Follows lines both ways: amy and bob speak and the window must show it, then the host types and
// amy must receive it. The steps build on one another, as the text in the window is never cleared
// between them.
void TestChatWindow::showsTheRoomAndSaysTheHostsLine()
{
    NgircdServer server;
    QString why;
    QVERIFY2(server.start(&why), qPrintable(why));
    RawIrcClient amy;
    // Amy joins before the host starts, so the server will tell her when the host comes in.
    QVERIFY(amy.connectAndJoin(server.port(), "amy", "#pigs"));

    Parsed args({u"--irc"_s, u"127.0.0.1:"_s + QString::number(server.port()), u"--channel"_s, u"pigs"_s, u"--nick"_s,
                 u"hoster"_s});
    Backends::Choice backend = Backends::makeBackend(args.parser, HOG_IRC_MODULE_DIR);
    QVERIFY2(backend.link, qPrintable(backend.error));
    ChatCompanion chat(ChatCompanion::shownAtStart(args.parser));
    // Done before the program starts, so that the chat is already listening when the link comes
    // up.
    if (backend.listen)
        backend.listen(chat);
    HostProgram program(*backend.link);
    QVERIFY2(program.start(&why), qPrintable(why));
    backend.attach(*program.window());
    QVERIFY(backend.chatLineAdded);
    chat.open(program, backend.chatChannel, backend.chatLines, backend.chatLineAdded);
    // The window may not exist yet when open returns, so the pointer is tested before it is used.
    QTRY_VERIFY_WITH_TIMEOUT(chat.window() && chat.window()->isVisible(), kWaitMs);
    ChatWindow &window = *chat.window();
    QCOMPARE(window.windowTitle(), u"Hogtumble chat - #pigs"_s);
    // A channel message reaches those who are in the channel when it is sent. Amy therefore waits
    // to see the host join before she speaks.
    QVERIFY(amy.waitFor([](const QByteArray &l) { return l.startsWith(":hoster!") && l.contains(" JOIN "); }, kWaitMs)
            >= 0);

    // The room as the console hears it.
    amy.send("PRIVMSG #pigs :good evening, pigs");
    QTRY_VERIFY_WITH_TIMEOUT(shownText(window).contains(u"amy: good evening, pigs"_s), kWaitMs);
    // Sent to the host's nick and not to the channel, so it must be marked as private.
    amy.send("PRIVMSG hoster :psst, host");
    QTRY_VERIFY_WITH_TIMEOUT(shownText(window).contains(u"[private from amy] psst, host"_s), kWaitMs);
    program.chat().sendEsp(u"amy"_s, u"hello amy"_s);
    QTRY_VERIFY_WITH_TIMEOUT(shownText(window).contains(u"[private to amy] hello amy"_s), kWaitMs);
    RawIrcClient bob;
    QVERIFY(bob.connectAndJoin(server.port(), "bob", "#pigs"));
    QTRY_VERIFY_WITH_TIMEOUT(shownText(window).contains(u"* bob has joined"_s), kWaitMs);
    bob.send("NICK bobby");
    QTRY_VERIFY_WITH_TIMEOUT(shownText(window).contains(u"* bob is now known as bobby"_s), kWaitMs);
    // The nick change came first, so the server reports this as bobby leaving, not bob.
    bob.send("PART #pigs :supper");
    QTRY_VERIFY_WITH_TIMEOUT(shownText(window).contains(u"* bobby has left"_s), kWaitMs);

    // A line typed there is said in the channel, as the host.
    auto *line = window.findChild<QLineEdit *>(u"sayLine"_s);
    QVERIFY(line);
    QTest::keyClicks(line, u"welcome to the sty"_s);
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(amy.privmsgs("hoster", "#pigs").contains("welcome to the sty"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(shownText(window).contains(u"hoster: welcome to the sty"_s), kWaitMs);
    // A line that was said is cleared from the field, which leaves it empty for the next one typed
    // below.
    QCOMPARE(line->text(), QString());
    // A line the cards would take for the console's own prompt is not said.
    QTest::keyClicks(line, Game::markerLine(3, u"amy"_s));
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(window.findChild<QLabel *>(u"chatStatus"_s)->text().startsWith(u"Not said: "_s));
    // The refused line can only be shown missing after some time has passed. This message makes a
    // round trip first; then amy must still hold one line from the host, the welcome.
    amy.send("PRIVMSG #pigs :after");
    QTRY_VERIFY_WITH_TIMEOUT(shownText(window).contains(u"amy: after"_s), kWaitMs);
    QCOMPARE(amy.privmsgs("hoster", "#pigs").size(), 1);

    // F3 in the console hides and shows it.
    ConsoleWindow *console = program.window();
    console->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(console));
    // The key is sent to the console, not to the chat window, and takes effect before keyClick
    // returns, so the checks need no wait.
    QTest::keyClick(console, Qt::Key_F3);
    QVERIFY(!window.isVisible());
    QTest::keyClick(console, Qt::Key_F3);
    QVERIFY(window.isVisible());
    console->close();
}

// With --no-chat the window is still made but stays hidden, and F3 in the console brings it up.
void TestChatWindow::keptClosedWithNoChat()
{
    NgircdServer server;
    QString why;
    QVERIFY2(server.start(&why), qPrintable(why));
    Parsed args({u"--irc"_s, u"127.0.0.1:"_s + QString::number(server.port()), u"--channel"_s, u"pigs"_s, u"--nick"_s,
                 u"hoster"_s, u"--no-chat"_s});
    QVERIFY(!ChatCompanion::shownAtStart(args.parser));
    Backends::Choice backend = Backends::makeBackend(args.parser, HOG_IRC_MODULE_DIR);
    QVERIFY2(backend.link, qPrintable(backend.error));
    ChatCompanion chat(false);
    HostProgram program(*backend.link);
    QVERIFY2(program.start(&why), qPrintable(why));
    chat.open(program, backend.chatChannel, backend.chatLines, backend.chatLineAdded);
    // Waits for the window to exist before testing that it is hidden; tested too early, there
    // would be nothing to ask.
    QTRY_VERIFY_WITH_TIMEOUT(chat.window(), kWaitMs);
    QVERIFY(!chat.window()->isVisible());
    program.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(program.window()));
    QTest::keyClick(program.window(), Qt::Key_F3);
    QVERIFY(chat.window()->isVisible());
    program.window()->close();
}

void TestChatWindow::readsEachLineOfTheChatText_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("public") << u"amy: hi all"_s << u"amy: hi all"_s;
    // The text holds a second colon on purpose: the nick ends at the first one, and "hi: host"
    // must come through whole.
    QTest::newRow("to the host") << u"ESP from amy: hi: host"_s << u"[private from amy] hi: host"_s;
    QTest::newRow("from the host") << u"ESP to amy: hello"_s << u"[private to amy] hello"_s;
    QTest::newRow("an event") << u"* amy has joined"_s << u"* amy has joined"_s;
    // A public line that only looks private is shown as it is.
    QTest::newRow("a public line quoting an ESP") << u"bob: ESP from amy: hi"_s << u"bob: ESP from amy: hi"_s;
}

void TestChatWindow::readsEachLineOfTheChatText()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    // Called on the class, so no window is needed to test how a line is read.
    QCOMPARE(ChatWindow::shown(line), shown);
}

// Whatever the host says, or may not say, the line under the chat tells how
// the link stands once a line has been said.
void TestChatWindow::keepsTheLinkStateInView()
{
    QStringList said;
    // The callback collects what the window lets through, so a refused line shows as one missing
    // from the list.
    ChatWindow w({}, u"#pigs"_s, [&](const QString &text) { said.append(text); });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *line = w.findChild<QLineEdit *>(u"sayLine"_s);
    const auto *status = w.findChild<QLabel *>(u"chatStatus"_s);
    QVERIFY(line && status);
    w.linkStateChanged(u"up as hoster"_s);
    QCOMPARE(status->text(), u"Link: up as hoster"_s);

    QTest::keyClicks(line, u"good evening"_s);
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(said, QStringList{u"good evening"_s});
    QCOMPARE(status->text(), u"Link: up as hoster"_s);

    // The game's own text for closed registrations is refused in the chat, as the prompt line is
    // in the test above.
    QTest::keyClicks(line, GameTexts::kRegistrationsClosed.toString());
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(status->text().startsWith(u"Not said: "_s));
    // Empties the field so that "sorry" is typed alone, whatever the refusal left there.
    line->clear();
    QTest::keyClicks(line, u"sorry"_s);
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(said, (QStringList{u"good evening"_s, u"sorry"_s}));
    // The line that was said replaces the refusal with the last link state, though
    // linkStateChanged was not called again.
    QCOMPARE(status->text(), u"Link: up as hoster"_s);
}

// The view follows the newest line as lines come and as the status under it
// grows to two lines, and stays where the host scrolled back to.
void TestChatWindow::keepsTheNewestLineInView()
{
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines.append(u"amy: line "_s + QString::number(i));
    ChatWindow w(lines, u"#pigs"_s, [](const QString &) {});
    // Small enough that the hundred lines overflow the view and the long status below has to wrap,
    // taking height from the text.
    w.resize(520, 167);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *text = w.findChild<QPlainTextEdit *>(u"chatText"_s);
    QVERIFY(text);
    QScrollBar *bar = text->verticalScrollBar();
    bar->setValue(bar->maximum());
    w.linkStateChanged(u"up as hoster"_s);
    QTRY_COMPARE(bar->value(), bar->maximum());
    // The height with a status of one line, against which the later changes are measured.
    const int tall = text->height();

    w.linkStateChanged(u"up as hoster_ \u2014 hosting as hoster_: hoster is held by someone else (~raw@127.0.0.1), and "
                       u"the players' cards send to them"_s);
    // The layout is redone later, from the event loop. Checking the bar before the view has shrunk
    // would prove nothing.
    QTRY_VERIFY(text->height() < tall);
    QCOMPARE(bar->value(), bar->maximum());
    w.addLine(u"amy: the newest"_s);
    QCOMPARE(bar->value(), bar->maximum());

    // Scrolled back to read: neither a line nor the status moves the view.
    bar->setValue(0);
    w.addLine(u"amy: later"_s);
    w.linkStateChanged(u"up as hoster"_s);
    // The short status gives the height back. Waiting for that makes sure the view was laid out
    // again before its place is checked.
    QTRY_VERIFY(text->height() >= tall);
    QCOMPARE(bar->value(), 0);
}

QTEST_MAIN(TestChatWindow)
#include "tst_chatwindow.moc"
