// The console hosting on an IRC room as the program starts it: the link comes
// from its module, reaches the server, and the window's title follows it.
#include "app/backends.h"
#include "app/hostprogram.h"
#include "support/commandlinehost.h"
#include "support/fakeircserver.h"
#include "support/ircroom.h"

#include "console/consolewindow.h"
#include "scoreboard/scoreboardmodel.h"

#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Parsed
{
    QCommandLineParser parser;
    explicit Parsed(const QStringList &arguments)
    {
        Backends::addOptions(parser);
        parser.process(QStringList{"hogtumble"} + arguments);
    }
};

} // namespace

class TestHostOnIrc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hostsOnTheServer();
    void takenNickStopsTheStart();
    void titleNamesTheNickInUse();
    void whatStopsTheLink_data();
    void whatStopsTheLink();
    void scoreboardHearsTheRoom();
};

void TestHostOnIrc::hostsOnTheServer()
{
    FakeIrcServer server;
    CommandLineHost program(CommandLineHost::onIrc(server.port()));
    QVERIFY2(program.backend.link, qPrintable(program.linkError()));
    {
        QString why;
        QVERIFY2(program.start(&why), qPrintable(why));
        QTRY_VERIFY_WITH_TIMEOUT(!server.received(0, "JOIN").isEmpty(), IrcRoom::kWaitMs);
        QCOMPARE(server.received(0, "JOIN").first(), QByteArray("JOIN #pigs"));
        QTRY_COMPARE_WITH_TIMEOUT(program->window()->windowTitle(), "HGT Hoster 1.3", IrcRoom::kWaitMs);

        // A dropped link shows in the title until the link is back.
        server.close(0);
        QTRY_VERIFY_WITH_TIMEOUT(program->window()->windowTitle().startsWith("HGT Hoster 1.3 - "), IrcRoom::kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(server.clients().size() == 2 && !server.received(1, "JOIN").isEmpty(),
                                 IrcRoom::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(program->window()->windowTitle(), "HGT Hoster 1.3", IrcRoom::kWaitMs);

        // What the room says to the host reaches the chat text.
        server.send(1, ":amy!a@h PRIVMSG hoster :hello host");
        QTRY_VERIFY_WITH_TIMEOUT(
            (program->chat().fetchAllText(), program->chat().chatText().contains("ESP from amy: hello host")),
            IrcRoom::kWaitMs);
    }
}

void TestHostOnIrc::takenNickStopsTheStart()
{
    FakeIrcServer server;
    server.setScript(FakeIrcServer::nickInUse("hoster"));
    CommandLineHost program(CommandLineHost::onIrc(server.port()));
    QVERIFY2(program.backend.link, qPrintable(program.linkError()));
    QString why;
    QVERIFY(!program.start(&why));
    QVERIFY2(why.startsWith(u"the nick \"hoster\" is taken on the server at 127.0.0.1:"), qPrintable(why));
    QVERIFY(!program->window());
    QCOMPARE(server.received(0, "NICK"), QByteArrayList{"NICK hoster"});
}

void TestHostOnIrc::titleNamesTheNickInUse()
{
    FakeIrcServer server;
    bool taken = false;
    server.setScript(FakeIrcServer::nickInUse("hoster", [&] { return taken; }));
    CommandLineHost program(CommandLineHost::onIrc(server.port()));
    QVERIFY2(program.backend.link, qPrintable(program.linkError()));
    QString why;
    QVERIFY2(program.start(&why), qPrintable(why));

    // The old session still holds the nick when the console comes back.
    taken = true;
    server.close(0);
    QTRY_COMPARE_WITH_TIMEOUT(program->window()->windowTitle(),
                              "HGT Hoster 1.3 - hosting as hoster_ until hoster is free", IrcRoom::kWaitMs);
    QCOMPARE(program.backend.link->ownAvatar(), QByteArray("hoster_"));
    // It goes, and the console takes its nick back.
    taken = false;
    server.send(1, ":hoster!~hogtumble@127.0.0.1 QUIT :Ping timeout");
    QTRY_COMPARE_WITH_TIMEOUT(program->window()->windowTitle(), "HGT Hoster 1.3", IrcRoom::kWaitMs);
    QCOMPARE(program.backend.link->ownAvatar(), QByteArray("hoster"));
}

void TestHostOnIrc::whatStopsTheLink_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("moduleDir");
    QTest::addColumn<QString>("error");
    const QStringList good = {"--irc", "127.0.0.1:6667", "--channel", "pigs", "--nick", "hoster"};
    QTest::newRow("no module beside the program") << good << ""
                                                  << "cannot load the IRC link: ";
    QTest::newRow("settings the module refuses")
        << QStringList{"--irc", "127.0.0.1:0", "--channel", "pigs", "--nick", "hoster"} << HOG_IRC_MODULE_DIR
        << "the IRC server \"127.0.0.1:0\" is not HOST or HOST:PORT";
}

void TestHostOnIrc::whatStopsTheLink()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, moduleDir);
    QFETCH(QString, error);
    QTemporaryDir empty;
    Parsed args(arguments);
    const Backends::Choice backend = Backends::makeBackend(args.parser, moduleDir.isEmpty() ? empty.path() : moduleDir);
    QVERIFY(!backend.link);
    QVERIFY2(backend.error.startsWith(error), qPrintable(backend.error));
}

void TestHostOnIrc::scoreboardHearsTheRoom()
{
    FakeIrcServer server;
    CommandLineHost program(CommandLineHost::onIrc(server.port()));
    QVERIFY2(program.backend.link && program.backend.listen, qPrintable(program.linkError()));
    ScoreboardModel model;
    program.backend.listen(model);
    QCOMPARE(model.linkState(), "connecting");
    // amy and bob are on the roster.
    GameState roster;
    roster.stage = GameState::Stage::Registration;
    roster.players = QStringList{"amy", "bob", "cy"};
    model.actionCommitted(roster, JournalEvent());
    const auto marks = [&model] {
        QStringList out;
        for (const ScoreboardModel::Standing &s : model.standings())
            out.append(s.name + ": " + s.mark);
        return out;
    };
    {
        QString why;
        QVERIFY2(program.start(&why), qPrintable(why));
        QTRY_COMPARE_WITH_TIMEOUT(model.linkState(), "up as hoster", IrcRoom::kWaitMs);

        // What the room does, step by step, and the marks the standings
        // show after it.
        struct Step
        {
            QByteArrayList said;
            QStringList marks;
        };
        const Step steps[] = {
            {{":amy!a@h PART #pigs :brb", ":bob!b@h NICK :rob", ":cy!c@h QUIT :gone"},
             {"amy: left the room — skip or remove?", "bob: now called rob — skip or remove?",
              "cy: left the room — skip or remove?"}},
            {{":amy!a@h JOIN #pigs", ":rob!b@h NICK :bob"}, {"amy: ", "bob: ", "cy: left the room — skip or remove?"}},
        };
        for (const Step &step : steps) {
            for (const QByteArray &line : step.said)
                server.send(0, line);
            QTRY_COMPARE_WITH_TIMEOUT(marks(), step.marks, IrcRoom::kWaitMs);
        }

        // The accounts the network tells stand beside the names.
        server.send(0, ":amy!a@h ACCOUNT amyacct");
        QTRY_COMPARE_WITH_TIMEOUT(model.standings().value(0).account, "amyacct", IrcRoom::kWaitMs);

        // The host's own nick changes: the line follows, and says the
        // console wants its own nick back.
        server.send(0, ":hoster!h@h NICK :hoster2");
        QTRY_COMPARE_WITH_TIMEOUT(model.linkState(), "up as hoster2 — hosting as hoster2 until hoster is free",
                                  IrcRoom::kWaitMs);
        server.close(0);
        QTRY_VERIFY_WITH_TIMEOUT(model.linkState().startsWith("down: "), IrcRoom::kWaitMs);
        // The console closes its link while the scoreboard still listens.
        program.program.reset();
    }
}

QTEST_MAIN(TestHostOnIrc)
#include "tst_hostonirc.moc"
