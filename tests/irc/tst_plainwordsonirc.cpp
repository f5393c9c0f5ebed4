// A player in a plain IRC client, who never sends a tag, plays a game on a
// real server with the console as the program starts it with --plain-words.
#include "app/backends.h"
#include "app/hostprogram.h"
#include "support/commandlinehost.h"
#include "support/ircroom.h"
#include "support/ngircdserver.h"
#include "support/rawircclient.h"

#include "chatlink/cp1252.h"
#include "console/consolewindow.h"
#include "consoleworld.h"
#include "game/game.h"
#include "game/plainwords.h"
#include "support/scratchhome.h"

#include <QCommandLineParser>
#include <QTest>

namespace {

using IrcRoom::kWaitMs;

} // namespace

class TestPlainWordsOnIrc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void playerWithoutTagsBanks();

private:
    bool click(const char *name);
    // The player says the text to the host privately, and the host's chat
    // text holds it before the test goes on.
    bool tell(const QByteArray &text);
    // The next private line from the host after the ones seen so far.
    QByteArray nextReply(int timeoutMs = kWaitMs);

    ScratchHome m_dir;
    std::unique_ptr<CommandLineHost> m_host;
    RawIrcClient m_amy;
    qsizetype m_seen = 0;
};

void TestPlainWordsOnIrc::initTestCase()
{
    // The scratch file goes where the console starts: the home, a folder of
    // the test's own.
    QVERIFY(m_dir.isValid());
}

bool TestPlainWordsOnIrc::click(const char *name)
{
    return clickButton(m_host->program->window(), QString::fromLatin1(name));
}

bool TestPlainWordsOnIrc::tell(const QByteArray &text)
{
    ChatLink &chat = m_host->program->chat();
    // Blanks at the end of a message may or may not survive the way there.
    const QString line = QString(u"ESP from amy: " % QString::fromUtf8(text)).trimmed();
    // The same word may have been sent before: what is waited for is one
    // more of it in the chat text, not the first.
    const auto count = [&] {
        chat.fetchAllText();
        const QStringList lines = chat.chatText().split(QStringLiteral("\r\n"));
        return std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.trimmed() == line; });
    };
    const auto before = count();
    m_amy.send("PRIVMSG hoster :" + text);
    return QTest::qWaitFor([&] { return count() > before; }, kWaitMs);
}

QByteArray TestPlainWordsOnIrc::nextReply(int timeoutMs)
{
    QByteArray reply;
    (void)QTest::qWaitFor(
        [&] {
            const QByteArrayList replies = m_amy.privmsgs("hoster", "amy");
            if (replies.size() <= m_seen)
                return false;
            reply = replies.at(m_seen++);
            return true;
        },
        timeoutMs);
    return reply;
}

void TestPlainWordsOnIrc::playerWithoutTagsBanks()
{
    NgircdServer server;
    QString why;
    QVERIFY2(server.start(&why), qPrintable(why));
    QVERIFY(m_amy.connectAndJoin(server.port(), "amy", "#pigs"));

    m_host = std::make_unique<CommandLineHost>(CommandLineHost::onIrc(server.port()) + QStringList{"--plain-words"});
    QVERIFY(HostProgram::plainWordsRequested(m_host->parser));
    QVERIFY2(m_host->backend.link, qPrintable(m_host->linkError()));
    QVERIFY2(m_host->start(&why), qPrintable(why));
    QVERIFY(m_host->program->window()->game().plainWords());
    QVERIFY(m_amy.waitFor([](const QByteArray &l) { return l.startsWith(":hoster!") && l.contains(" JOIN "); }, kWaitMs)
            >= 0);
    const QString nick = Cp1252::decode(m_host->program->chat().ownAvatar());

    // A newcomer asks; the call for registrations tells the room how to join.
    QVERIFY(tell("help"));
    QVERIFY(click("START"));
    QVERIFY(click("REGSbutton"));
    QCOMPARE(nextReply(), PlainWords::helpText(nick).toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(m_amy.privmsgs("hoster", "#pigs").size() >= 2, kWaitMs);
    QCOMPARE(m_amy.privmsgs("hoster", "#pigs").mid(0, 2),
             (QByteArrayList{"Register now for \xc3\x97Hogtumble\xc3\x97", PlainWords::callLine(nick).toUtf8()}));

    QVERIFY(tell("  Register"));
    QVERIFY(click("REGSbutton"));
    QCOMPARE(nextReply(), PlainWords::confirmation("amy", nick).toUtf8());
    QCOMPARE(m_host->program->window()->game().roster().plyrlist(), QStringList{"amy"});
    QVERIFY(click("Command7"));
    QVERIFY(click("easy"));
    QVERIFY(click("Command8"));
    QCOMPARE(nextReply(), QByteArray("Your turn; total 0. Send roll or pass."));

    // Roll until a throw scores, then bank it; a Pig Out only starts the
    // next turn, which is amy's again.
    QByteArray banked;
    for (int attempt = 0; attempt < 20 && banked.isEmpty(); ++attempt) {
        QVERIFY(tell(attempt % 2 ? "ROLL" : "roll"));
        QVERIFY(click("PIGSbutton"));
        const QByteArray thrown = nextReply();
        QVERIFY2(thrown.startsWith("Your pigs: "), thrown.constData());
        if (thrown.endsWith(". Your turn is over.")) {
            QVERIFY2(thrown.contains("Pig Out! "), thrown.constData());
            QCOMPARE(nextReply(), QByteArray("Your turn; total 0. Send roll or pass."));
            continue;
        }
        QVERIFY2(thrown.endsWith(". Send roll or pass."), thrown.constData());
        QVERIFY(tell("pass "));
        // Answered as it comes, with no press: the turn's roll still runs.
        QVERIFY(tell("status"));
        const QByteArray status = nextReply();
        QVERIFY2(status.startsWith("It is amy's turn (this turn ") && !status.contains("this turn 0)"),
                 status.constData());
        QVERIFY(click("PIGSbutton"));
        banked = nextReply();
    }
    const qint64 total = m_host->program->window()->game().roster().scoreAt(0).value_or(-1);
    QVERIFY(total > 0);
    // The throws are the program's own, so the bank may be a single point.
    const QByteArray points = QByteArray::number(total) + (total == 1 ? " point" : " points");
    QCOMPARE(banked, "You bank " + points + "; total " + QByteArray::number(total) + ". Your turn is over.");
    // Asked after the bank, the status tells the turn that follows it.
    QCOMPARE(nextReply(), QByteArray("Your turn; total ") + QByteArray::number(total) + ". Send roll or pass.");
    QVERIFY(tell("status"));
    QCOMPARE(nextReply(), "It is amy's turn (this turn 0). Standings: amy " + QByteArray::number(total) + ".");

    // Nothing the card reads ever reached the player.
    for (const QByteArray &reply : m_amy.privmsgs("hoster", "amy")) {
        QVERIFY2(!reply.contains("Hogtumble\xc3\xb8PIG1"), reply.constData());
        QVERIFY2(!reply.contains("You're Registered."), reply.constData());
    }
    m_host->program->window()->close();
    m_host.reset();
}

QTEST_MAIN(TestPlainWordsOnIrc)
#include "tst_plainwordsonirc.moc"
