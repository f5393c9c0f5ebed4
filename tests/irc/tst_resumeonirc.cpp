// A console on the tests' ngircd killed with SIGKILL at registration, at the
// odds and during play, and each time resumed from the games file by a new
// process with a new link: the roster, the totals and the round numbers go
// on, and the registrations kept count at the next REGS.
//
// The console runs in a process of its own: this program started again with
// --host PORT FILE. It hosts on the server as the program does (the IRC
// module, the games file, --resume) and takes one command a line on its
// standard input, answering one line each:
//   esp NICK COUNT   waits until the chat text holds COUNT ESPs from NICK
//   click NAME       clicks the console's control of that name
//   snapshot         the console's state, encoded, in base64
// The players are bare IRC clients of this process.
#include "app/backends.h"
#include "app/hostprogram.h"
#include "chatlink/roomtexts.h"
#include "console/consolewindow.h"
#include "consoleworld.h"
#include "game/game.h"
#include "store/snapshotcodec.h"
#include "store/storeoptions.h"
#include "support/ircroom.h"
#include "support/ngircdserver.h"
#include "support/rawircclient.h"
#include "support/scratchhome.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using IrcRoom::kWaitMs;

namespace {

qsizetype espsFrom(ChatLink &chat, const QString &nick)
{
    chat.fetchAllText();
    return chat.chatText().count(u"ESP from " % nick % u": ");
}

QByteArray runCommand(HostProgram &program, const QByteArray &line)
{
    const QList<QByteArray> words = line.split(' ');
    const QByteArray command = words.value(0);
    if (command == "snapshot")
        return SnapshotCodec::encode(program.window()->snapshot()).toBase64();
    if (command == "click")
        return clickButton(program.window(), QString::fromUtf8(words.value(1))) ? "ok" : "no such control";
    if (command == "esp") {
        const QString nick = QString::fromUtf8(words.value(1));
        const qsizetype count = words.value(2).toLongLong();
        const QDeadlineTimer deadline(kWaitMs);
        while (espsFrom(program.chat(), nick) < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return espsFrom(program.chat(), nick) >= count ? "ok" : "timeout";
    }
    return "unknown command";
}

// The console's side: --host PORT FILE.
int host(const QStringList &args)
{
    QCommandLineParser parser;
    Backends::addOptions(parser);
    parser.process(QStringList{"hogtumble", "--irc", "127.0.0.1:" + args.value(2), "--channel", "pigs", "--nick",
                               IrcRoom::kHostNick});
    Backends::Choice backend = Backends::makeBackend(parser, HOG_IRC_MODULE_DIR);
    if (!backend.link) {
        std::fprintf(stderr, "%s\n", qPrintable(backend.error));
        return 3;
    }
    HostProgram program(*backend.link);
    StoreOptions store;
    store.path = args.value(3);
    store.openGame = StoreOptions::OpenGame::Resume;
    for (const QString &problem : program.openGames(store, {})) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 4;
    }
    QString why;
    if (!program.start(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 5;
    }
    backend.attach(*program.window());

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        pending.append(buffer, got);
        // Nothing re-enters a command: an action's lag waits run the event
        // loop, and the next command waits for the answer to this one.
        input.setEnabled(false);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray answer = runCommand(program, pending.left(end)) + '\n';
            pending.remove(0, end + 1);
            std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
            std::fflush(stdout);
        }
        input.setEnabled(true);
    });
    return QCoreApplication::exec();
}

} // namespace

class TestResumeOnIrc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void killedAndResumedAtEveryStage();

private:
    // A new console process on the games file; false when it did not come
    // into the room.
    bool startConsole();
    void killConsole();
    QByteArray ask(const QByteArray &command);
    GameState snapshot();
    bool click(const char *name) { return ask("click " + QByteArray(name)) == "ok"; }
    // The player sends the tag to the host privately, and the console has it.
    bool send(const QString &nick, QStringView tag);
    // One turn of the current player: a roll, then a pass unless the roll
    // was a Pig Out.
    void playTurn();

    ScratchHome m_home;
    NgircdServer m_server;
    std::map<QString, std::unique_ptr<RawIrcClient>> m_players;
    std::map<QString, qsizetype> m_sent; // ESPs each player sent to this console
    std::unique_ptr<QProcess> m_console;
};

void TestResumeOnIrc::initTestCase()
{
    QVERIFY(m_home.isValid());
    QString why;
    QVERIFY2(m_server.start(&why), qPrintable(why));
    for (const QString &nick : {QStringLiteral("amy"), QStringLiteral("bo"), QStringLiteral("cy")}) {
        auto client = std::make_unique<RawIrcClient>();
        QVERIFY(client->connectAndJoin(m_server.port(), nick.toUtf8(), IrcRoom::kChannel.toUtf8()));
        m_players[nick] = std::move(client);
    }
}

bool TestResumeOnIrc::startConsole()
{
    m_console = std::make_unique<QProcess>();
    m_console->setProcessEnvironment(m_home.environment(ScratchHome::Display::Offscreen));
    m_console->setWorkingDirectory(m_home.path());
    m_console->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    RawIrcClient &amy = *m_players.at("amy");
    const qsizetype from = amy.lines().size();
    m_console->start(QCoreApplication::applicationFilePath(),
                     {"--host", QString::number(m_server.port()), m_home.filePath("games.sqlite")});
    m_sent.clear();
    // The chat text of the new link begins when it joins.
    return amy.waitFor([](const QByteArray &l) { return l.startsWith(":hoster!") && l.contains(" JOIN "); }, kWaitMs,
                       from)
        >= 0;
}

void TestResumeOnIrc::killConsole()
{
    m_console->kill();
    m_console->waitForFinished(kWaitMs);
    m_console.reset();
}

QByteArray TestResumeOnIrc::ask(const QByteArray &command)
{
    m_console->write(command + '\n');
    // The players' sockets are served meanwhile.
    if (!QTest::qWaitFor([this] { return m_console->canReadLine(); }, kWaitMs))
        return "no answer";
    return m_console->readLine().trimmed();
}

GameState TestResumeOnIrc::snapshot()
{
    return SnapshotCodec::decode(QByteArray::fromBase64(ask("snapshot"))).value_or(GameState());
}

bool TestResumeOnIrc::send(const QString &nick, QStringView tag)
{
    m_players.at(nick)->send("PRIVMSG hoster :" + tag.toUtf8());
    return ask("esp " + nick.toUtf8() + ' ' + QByteArray::number(++m_sent[nick])) == "ok";
}

void TestResumeOnIrc::playTurn()
{
    const QString player = snapshot().currentName;
    QVERIFY(send(player, RoomTexts::kRollTag));
    QVERIFY(click("PIGSbutton"));
    const GameState rolled = snapshot();
    if (rolled.currentName == player && rolled.playState == GameState::PlayState::Rolled) {
        QVERIFY(send(player, RoomTexts::kPassTag));
        QVERIFY(click("PIGSbutton"));
    }
    QVERIFY(snapshot().currentName != player);
}

void TestResumeOnIrc::killedAndResumedAtEveryStage()
{
    // Registration: amy and bo register, REGS, killed.
    QVERIFY(startConsole());
    QVERIFY(click("START"));
    QVERIFY(send("amy", RoomTexts::kRegistrationTag));
    QVERIFY(send("bo", RoomTexts::kRegistrationTag));
    QVERIFY(click("REGSbutton"));
    QCOMPARE(snapshot().players, (QStringList{"amy", "bo"}));
    killConsole();

    // Resumed with both; cy registers with the new link, whose chat text
    // holds nothing of amy's and bo's: REGS keeps them and adds cy.
    QVERIFY(startConsole());
    GameState s = snapshot();
    QCOMPARE(s.stage, GameState::Stage::Registration);
    QCOMPARE(s.players, (QStringList{"amy", "bo"}));
    QVERIFY(send("cy", RoomTexts::kRegistrationTag));
    QVERIFY(click("REGSbutton"));
    QCOMPARE(snapshot().players, (QStringList{"amy", "bo", "cy"}));
    // Every card hears it is registered, the kept ones again.
    for (const auto &[nick, times] : {std::pair{"amy", 2}, std::pair{"bo", 2}, std::pair{"cy", 1}}) {
        const RawIrcClient &card = *m_players.at(nick);
        const auto confirmations = [&card, nick] {
            const QByteArrayList said = card.privmsgs("hoster", nick);
            return std::count_if(said.begin(), said.end(),
                                 [](const QByteArray &text) { return text.contains("You're Registered."); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(confirmations(), times, kWaitMs);
    }
    QVERIFY(click("Command7"));
    QVERIFY(click("easy"));
    s = snapshot();
    QCOMPARE(s.stage, GameState::Stage::Odds);
    killConsole();

    // At the odds.
    QVERIFY(startConsole());
    const GameState atOdds = snapshot();
    QCOMPARE(atOdds.stage, GameState::Stage::Odds);
    QCOMPARE(atOdds.players, s.players);
    QCOMPARE(atOdds.scores, (QList<qint64>{0, 0, 0}));
    QCOMPARE(atOdds.odds, GameState::Odds::Easy);
    QVERIFY(click("Command8"));
    for (int turn = 0; turn < 3; ++turn)
        playTurn();
    const GameState played = snapshot();
    QCOMPARE(played.stage, GameState::Stage::Gameplay);
    killConsole();

    // During play: the same totals, turn and round; the next press prompts
    // the player anew under the next round number, and the totals go on.
    QVERIFY(startConsole());
    s = snapshot();
    QCOMPARE(s.players, played.players);
    QCOMPARE(s.scores, played.scores);
    QCOMPARE(s.currentName, played.currentName);
    QCOMPARE(s.roundCounter, played.roundCounter);
    RawIrcClient &amy = *m_players.at("amy");
    QVERIFY(click("PIGSbutton"));
    const QByteArray marker = Game::markerLine(played.roundCounter + 1, played.currentName).toUtf8();
    QTRY_VERIFY_WITH_TIMEOUT(amy.privmsgs("hoster", IrcRoom::kChannel.toUtf8()).contains(marker), kWaitMs);
    playTurn();
    const GameState after = snapshot();
    QVERIFY(after.roundCounter > played.roundCounter + 1);
    const qsizetype seat = played.players.indexOf(played.currentName);
    for (qsizetype i = 0; i < after.players.size(); ++i) {
        if (i == seat)
            QVERIFY(after.scores.at(i) >= played.scores.at(i));
        else
            QCOMPARE(after.scores.at(i), played.scores.at(i));
    }
    killConsole();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--host") == 0)
        return host(QCoreApplication::arguments());
    TestResumeOnIrc test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resumeonirc.moc"
