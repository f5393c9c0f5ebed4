// The programs' command lines, run as a user runs them: from a shell with or
// without a display.
#include "app/backends.h"
#include "app/hostprogram.h"
#include "connect/joinhint.h"

#include "hogversion.h"
#include "support/scratchhome.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// The longest wait for one started program, in milliseconds: 20 seconds. A program that opens its
// window or waits for input is caught by this limit, as a run that has not finished.
constexpr int kWaitMs = 20000;

} // namespace

// Each test has a _data slot of the same name that makes its rows. Four of the tests start the
// real programs in the scratch home and judge exit code and output; takesWhatItUses() and
// joinHint() parse the options inside this process instead. Qt Test runs the slots in the order
// they are declared.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void refusesEveryUsageErrorAlike_data();
    void refusesEveryUsageErrorAlike();
    void takesWhatItUses_data();
    void takesWhatItUses();
    void joinHint_data();
    void joinHint();
    void saysThereIsNoDisplay_data();
    void saysThereIsNoDisplay();
    void reportErrorsSayWhatToDo_data();
    void reportErrorsSayWhatToDo();

private:
    // One home serves every test, so files made for one row are still there for the next. The rows
    // that expect no games rely on no earlier run having kept one here.
    ScratchHome m_home;
};

void TestCommandLine::initTestCase()
{
    // A failure here makes Qt Test skip all the other tests, so none of them runs a program
    // without a home of its own.
    QVERIFY(m_home.isValid());
}

void TestCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("said"); // the start of what it prints, line by line, then lines it holds

    // Both macros come from the build and must be string literals, as QStringLiteral takes nothing
    // else.
    const QString console = QStringLiteral(HOG_PROGRAM);
    const QString card = QStringLiteral(HOG_CARD_PROGRAM);
    const QString version = QString::fromLatin1(kHogVersion);
    // The first four entries, down to the empty line, must match the output exactly and in place.
    // The rest, from "Options:" on, need only begin some line, so options may be added or
    // reordered without touching this list.
    const QStringList consoleHelp{"Usage: " + console + " [options]",
                                  "The host console of Hogtumble, a pig-dice game for a chat room.",
                                  "On IRC a server password comes only from the environment variable "
                                  "HOGTUMBLE_IRC_PASSWORD, and an account's from HOGTUMBLE_IRC_SASL_PASSWORD, never "
                                  "from the command line.",
                                  "",
                                  "Options:",
                                  "  --backend <name>",
                                  "  --play-as <name>",
                                  "  --irc <HOST[:PORT]>",
                                  "  --plain-words"};
    const QStringList cardHelp{"Usage: " + card + " [options]",
                               "The Hogtumble player card for an IRC room.",
                               "On IRC a server password comes only from the environment variable "
                               "HOGTUMBLE_IRC_PASSWORD, and an account's from HOGTUMBLE_IRC_SASL_PASSWORD, never "
                               "from the command line.",
                               "",
                               "Options:",
                               "  --irc <HOST[:PORT]>",
                               "  --host <HOSTNICK>"};

    QTest::newRow("hogtumble --help") << console << QStringList{"--help"} << consoleHelp;
    QTest::newRow("hogtumble -h") << console << QStringList{"-h"} << consoleHelp;
    // Help wins over the options beside it: the seed is given, yet the console only prints and
    // ends.
    QTest::newRow("hogtumble --help among other options")
        << console << QStringList{"--seed", "7", "--help"} << consoleHelp;
    // --help-all adds the options Qt itself takes, and --platform stands for them here.
    QTest::newRow("hogtumble --help-all")
        << console << QStringList{"--help-all"} << consoleHelp + QStringList{"  --platform <platformName[:options]>"};
    // The empty second entry checks the line's end. "hogtumble X" and a newline split into the
    // text and an empty string; without the newline there would be one entry, and with more text
    // the second would not be empty.
    QTest::newRow("hogtumble --version") << console << QStringList{"--version"}
                                         << QStringList{"hogtumble " + version, ""};
    QTest::newRow("hogtumble -v") << console << QStringList{"-v"} << QStringList{"hogtumble " + version, ""};
    // The games file's reports need no window either; the home is empty.
    QTest::newRow("hogtumble --history") << console << QStringList{"--history"} << QStringList{"no games yet", ""};
    QTest::newRow("hogtumble --stats") << console << QStringList{"--stats"} << QStringList{"no games yet", ""};
    // A file named with --data must be there; an empty one holds no games.
    QFile(m_home.filePath("empty.sqlite")).open(QIODevice::WriteOnly);
    // The name is relative, so this row needs the program to be started in the scratch home, where
    // the file was just made.
    QTest::newRow("hogtumble --history --data")
        << console << QStringList{"--history", "--data", "empty.sqlite"} << QStringList{"no games yet", ""};
    QTest::newRow("hogtumble --history --practice")
        << console << QStringList{"--history", "--practice"} << QStringList{"no games yet", ""};
    // Eight more options on top of the nine entries of the help text: four of the seventeen are
    // compared exactly, thirteen are looked for by their start.
    QTest::newRow("hogtumble --help lists the games file")
        << console << QStringList{"--help"}
        << consoleHelp + QStringList{"  --data <file>", "  --resume", "  --new-game", "  --history",
                                     "  --stats",       "  --csv",    "  --practice", "  --backup <file>"};
    QTest::newRow("hogtumble-card --help") << card << QStringList{"--help"} << cardHelp;
    QTest::newRow("hogtumble-card -h") << card << QStringList{"-h"} << cardHelp;
    QTest::newRow("hogtumble-card --help-all")
        << card << QStringList{"--help-all"} << cardHelp + QStringList{"  --platform <platformName[:options]>"};
    QTest::newRow("hogtumble-card --version")
        << card << QStringList{"--version"} << QStringList{"hogtumble-card " + version, ""};
    QTest::newRow("hogtumble-card -v") << card << QStringList{"-v"} << QStringList{"hogtumble-card " + version, ""};
}

// Runs one row's program and expects a full answer: an end of its own, exit code 0, nothing on the
// error stream and the expected text on the output.
void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QStringList, said);

    // No window system at all, as over ssh or in a script.
    const ScratchHome::Run outcome = m_home.run(program, args, m_home.environment(ScratchHome::Display::None), kWaitMs);
    const QString out = QString::fromLocal8Bit(outcome.out), err = QString::fromLocal8Bit(outcome.err);
    // Comes first because the exit status and code mean something only for a program that has
    // ended.
    QVERIFY2(outcome.finished, "it waited for something");
    QCOMPARE(outcome.status, QProcess::NormalExit);
    QVERIFY2(outcome.exitCode == 0, qPrintable(QString::number(outcome.exitCode) + ": " + err));
    // Even a warning from Qt about the missing display would fail the row here.
    QCOMPARE(err, QString());

    const QStringList lines = out.split(u'\n');
    // The head exactly, then options found by their start, each on a line of its own.
    const qsizetype exact = std::min<qsizetype>(said.size(), 4);
    // mid() stops at the end of a list, so output that is too short gives a shorter list and fails
    // instead of reading past it. A version row has two entries: both are compared here, and the
    // loop below has nothing left to look for.
    QCOMPARE(lines.mid(0, exact), said.mid(0, exact));
    for (const QString &option : said.mid(exact))
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(option); }),
                 qPrintable(option + " is not in:\n" + out));
}

// Every usage error of either program ends alike: status 2, the program's
// name before what is wrong, and a line that points to --help.
void TestCommandLine::refusesEveryUsageErrorAlike_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    // Compared as a whole, not by its start, so a changed word in a program's message has to be
    // changed here too.
    QTest::addColumn<QString>("message");     // what the program says, after "hogtumble: "
    QTest::addColumn<bool>("withoutWindows"); // refused with no window system at all

    const QString console = QStringLiteral(HOG_PROGRAM);
    const QString card = QStringLiteral(HOG_CARD_PROGRAM);
    // The console's rows; withoutWindows tells which it refuses before opening a window system.
    const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(name) << console; };

    // Refused before any connection is tried, so the server need not exist.
    const QStringList irc{"--irc", "127.0.0.1:1", "--channel", "pigs", "--nick", "Hoster"};
    // Shared endings of the messages: each row puts the option's name before them, so "--seed" +
    // onIrc is the full text for --seed.
    const QString onIrc = " belongs to the simulated room and does nothing on IRC";
    const QString inRoom = " belongs to an IRC room and does nothing in the simulated room "
                           "(host on IRC with --irc HOST[:PORT])";

    // The only one of these four with advice after the shared ending, because a host who wants to
    // play on IRC can do so with the card.
    row("--play-as on IRC") << irc + QStringList{"--play-as", "Amy"}
                            << "--play-as" + onIrc + ": to play along, join the room with hogtumble-card" << false;
    row("--players on IRC") << irc + QStringList{"--players", "Ann,Bob"} << "--players" + onIrc << false;
    row("--seed on IRC") << irc + QStringList{"--seed", "7"} << "--seed" + onIrc << false;
    row("--host-name on IRC") << irc + QStringList{"--host-name", "Dealer"} << "--host-name" + onIrc << false;
    // These rows name neither --backend nor --irc, and the expected message shows that the console
    // then takes the simulated room.
    row("--channel in the room") << QStringList{"--channel", "pigs"} << "--channel" + inRoom << false;
    row("--nick in the room") << QStringList{"--nick", "Hoster"} << "--nick" + inRoom << false;
    row("--tls in the room") << QStringList{"--tls"} << "--tls" + inRoom << false;
    row("--scrollback in the room") << QStringList{"--scrollback", "50"} << "--scrollback" + inRoom << false;
    row("--encoding in the room") << QStringList{"--encoding=cp1252"} << "--encoding" + inRoom << false;
    // Giving the option is what counts, not its value: the default encoding is refused just as
    // cp1252 is in the row above.
    row("--encoding its default in the room") << QStringList{"--encoding", "utf-8"} << "--encoding" + inRoom << false;
    // With --backend none neither kind of room is in use, so options of both kinds are refused,
    // and the message names the backend instead of a room.
    row("--nick with --backend none") << QStringList{"--backend", "none", "--nick", "Hoster"}
                                      << "--nick belongs to an IRC room and does nothing with --backend none" << false;
    row("--seed with --backend none") << QStringList{"--backend", "none", "--seed", "7"}
                                      << "--seed belongs to the simulated room and does nothing with --backend none"
                                      << false;
    // The parser takes 7 as the value of --seed, which leaves "seven" as a word that belongs to no
    // option.
    row("a stray word") << QStringList{"--seed", "7", "seven"}
                        << "\"seven\" is no option; every setting is given as one, such as --seed 7 (see --help)"
                        << false;
    row("a stray word on IRC") << irc + QStringList{"#pigs"}
                               << "\"#pigs\" is no option; every setting is given as one, such as --seed 7 (see --help)"
                               << false;
    // Naming the backend is not enough to host on IRC: channel and nick are there, and the server
    // is still asked for.
    row("--backend irc without --irc") << QStringList{"--backend", "irc", "--channel", "pigs", "--nick", "Hoster"}
                                       << "the IRC server is missing: --backend irc needs --irc HOST[:PORT]" << false;
    row("--irc with --backend room") << QStringList{"--backend", "room"} + irc
                                     << "--irc hosts on an IRC room and --backend room does not: give only one of them"
                                     << false;
    // This row and the next two expect the very words StoreOptions::read() puts in its error, so
    // the texts there and here change together.
    row("--resume and --new-game") << QStringList{"--resume", "--new-game"}
                                   << "--resume and --new-game exclude each other" << false;
    row("--csv without a report") << QStringList{"--backend", "none", "--csv"} << "--csv needs --history or --stats"
                                  << false;
    row("--history with --resume") << QStringList{"--history", "--resume"} << "--history and --stats do not open a game"
                                   << false;
    row("--no-chat in the room") << QStringList{"--no-chat"}
                                 << "--no-chat keeps an IRC room's chat window closed and does nothing here "
                                    "(host on IRC with --irc HOST[:PORT])"
                                 << false;
    row("--connect with the room given") << QStringList{"--connect"}
            + irc << "--connect asks for the room and --irc names it already: give only one of them"
                                         << false;
    // The unknown backend is reported, not the --seed beside it: whether --seed belongs cannot be
    // told before the backend is known.
    row("an unknown backend") << QStringList{"--backend", "dde", "--seed", "7"}
                              << "unknown backend \"dde\" (known: room, irc, none)" << false;
    // The range in the message ends at 86400 seconds, which is one day.
    row("--turn-timeout of no number") << QStringList{"--turn-timeout", "soon"}
                                       << "--turn-timeout \"soon\" is no whole number of seconds from 1 to 86400"
                                       << false;
    // With these values the turn would be skipped after 5 seconds, 4 seconds before the reminder
    // at 9.
    row("a reminder after the skip") << QStringList{"--remind", "9", "--turn-timeout", "5"}
                                     << "--remind must come before --turn-timeout: the reminder would follow the skip"
                                     << false;
    // From here on the console's rows run with no window system at all, so a refusal that came
    // only after one was opened would fail them.
    row("--hands-free with --history")
        << QStringList{"--history", "--hands-free"}
        << "--hands-free does nothing with --history, which only prints from the games file" << true;

    // Options the reports make no use of, as the console refuses its own.
    row("--seed with --history") << QStringList{"--history", "--seed", "7"}
                                 << "--seed does nothing with --history, which only prints from the games file" << true;
    row("--plain-words with --stats")
        << QStringList{"--stats", "--plain-words"}
        << "--plain-words does nothing with --stats, which only prints from the games file" << true;
    // The message names the report and not --csv, which is a proper companion of --history; only
    // --irc is out of place.
    row("--irc with --history --csv") << QStringList{"--history", "--csv", "--irc", "127.0.0.1"}
                                      << "--irc does nothing with --history, which only prints from the games file"
                                      << true;
    row("--no-scoreboard with --stats")
        << QStringList{"--stats", "--no-scoreboard"}
        << "--no-scoreboard does nothing with --stats, which only prints from the games file" << true;
    row("a stray word with --history") << QStringList{"--history", "seven"}
                                       << "\"seven\" is no option, and --history takes no word" << true;

    // What the parser cannot take, answered before a window system.
    row("an unknown option") << QStringList{"--bogus"} << "--bogus is no option" << true;
    // The message keeps the single dash, so the host reads the option back as it was typed.
    row("an unknown short option") << QStringList{"-x", "--seed", "7"} << "-x is no option" << true;
    // Unlike the known options beside --help in answersWithoutADisplay_data(), an unknown one
    // keeps the help from being printed.
    row("an unknown option with --help") << QStringList{"--help", "--bogus"} << "--bogus is no option" << true;
    // -platform is an option of Qt's own and has to be accepted in silence, with only --bogus
    // named.
    row("an unknown option beside the window system's")
        << QStringList{"-platform", "offscreen", "--bogus"} << "--bogus is no option" << true;
    // --seed is the last argument, so there is nothing after it that the parser could take as its
    // value.
    row("a value missing") << QStringList{"--seed"} << "missing value after '--seed'" << true;
    row("a value to a flag") << QStringList{"--tls=yes"} << "unexpected value after '--tls'" << true;
    row("an unknown option with --history") << QStringList{"--history", "--bogus"} << "--bogus is no option" << true;

    // The card's.
    const QStringList room{"--channel", "pigs", "--nick", "amy", "--host", "hoster"};
    const QString noRoom = "give the room with --irc HOST[:PORT] --channel CHANNEL --nick NICK --host HOSTNICK";
    const auto cardRow = [&](const char *name) -> QTestData & {
        return QTest::newRow(qPrintable(u"card: " % QString::fromLatin1(name))) << card;
    };
    cardRow("an unknown option") << QStringList{"--bogus"} << "--bogus is no option" << true;
    cardRow("a value missing") << QStringList{"--irc"} << "missing value after '--irc'" << true;
    // With nothing at all on the command line the card asks for the room in
    // a dialog instead (tests/connect); any option makes it a command line.
    cardRow("an option, no room") << QStringList{"--encoding", "utf-8"} << noRoom << false;
    // Without a server the card asks for the whole room in one line, although the other three
    // parts were given. The rows below that do give --irc are told just the parts that are
    // missing.
    cardRow("all but the server") << room << noRoom << false;
    // The advice fits the program: the card's example is --nick Amy, where the console's is --seed
    // 7.
    cardRow("a stray word") << QStringList{"--irc", "127.0.0.1"} + room + QStringList{"seven"}
                            << "\"seven\" is no option; every setting is given as one, such as --nick Amy" << false;
    // 70000 is a number but above 65535, the highest port. The message quotes the server as it was
    // typed.
    cardRow("port out of range") << QStringList{"--irc", "127.0.0.1:70000"} + room
                                 << "the IRC server \"127.0.0.1:70000\" is not HOST or HOST:PORT with a port of 1 to "
                                    "65535"
                                 << false;
    // One part missing takes "is"; the row below lacks two and takes "are".
    cardRow("no host nick") << QStringList{"--irc", "127.0.0.1", "--channel", "pigs", "--nick", "amy"}
                            << "the host's nick (--host) is missing" << false;
    // Everything missing is named at once.
    cardRow("no nick") << QStringList{"--irc", "127.0.0.1", "--channel", "pigs"}
                       << "the nick (--nick) and the host's nick (--host) are missing" << false;
    // The nick fails by its first character alone: the 1 would be allowed further on. In the
    // expected text the doubled backslash stands for a single one.
    cardRow("nick IRC refuses") << QStringList{"--irc",  "127.0.0.1", "--channel", "pigs",
                                               "--nick", "1amy",      "--host",    "hoster"}
                                << "the nick (--nick) \"1amy\" is no IRC nick (letters, digits and -[]\\`_^{|} only, "
                                   "not starting with a digit or -)"
                                << false;
    cardRow("unknown encoding") << QStringList{"--irc", "127.0.0.1", "--encoding", "latin1"} + room
                                << "the encoding \"latin1\" is neither utf-8 nor cp1252" << false;
}

// Runs one row's program and expects exit code 2 and a refusal of the expected shape whose message
// is exactly the row's.
void TestCommandLine::refusesEveryUsageErrorAlike()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(bool, withoutWindows);

    // A window system that needs no display, as the other tests have, or
    // none at all for what is refused before one is opened.
    const ScratchHome::Run outcome = m_home.run(
        program, args,
        m_home.environment(withoutWindows ? ScratchHome::Display::None : ScratchHome::Display::OffscreenWithoutDisplay),
        kWaitMs);
    // An option that is wrongly accepted shows up here: the console would go on and wait for the
    // host until the time runs out.
    QVERIFY2(outcome.finished, "the program went on with an option it makes no use of");
    QCOMPARE(outcome.status, QProcess::NormalExit);
    // Code 2 is kept for a wrong command line. A missing display or an unreadable games file ends
    // with 1, as the tests below check.
    QVERIFY2(outcome.exitCode == 2, qPrintable(outcome.report()));
    QString why;
    // why is filled when the output has not the shape of a usage error, and it is checked before
    // the message so that a failure names the real cause.
    const QString refusal = outcome.usageRefusal(&why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(refusal, message);
}

// The other side of refusesEveryUsageErrorAlike(): the options refused there in the wrong kind of
// room have to be taken in the right one.
void TestCommandLine::takesWhatItUses_data()
{
    QTest::addColumn<QStringList>("args");

    // Holds the four options that the rows above refuse on IRC: --players, --seed, --play-as and
    // --host-name.
    QTest::newRow("the simulated room, every option of it") << QStringList{
        "--backend", "room", "--players", "Ann,Bob", "--seed", "7", "--play-as", "Amy", "--host-name", "Dealer"};
    QTest::newRow("a link to nowhere") << QStringList{"--backend", "none"};
    QTest::newRow("IRC, every option of it")
        << QStringList{"--backend", "irc",   "--irc",      "127.0.0.1:6697", "--channel",    "pigs", "--nick",
                       "Hoster",    "--tls", "--encoding", "cp1252",         "--scrollback", "50"};
    // The console's own option goes with every link.
    QTest::newRow("plain words in the simulated room") << QStringList{"--plain-words", "--seed", "7"};
    QTest::newRow("plain words on IRC") << QStringList{"--irc",  "127.0.0.1:6667", "--channel",    "pigs",
                                                       "--nick", "Hoster",         "--plain-words"};
    QTest::newRow("plain words on a link to nowhere") << QStringList{"--backend", "none", "--plain-words"};
}

// Parses the options and makes the backend in this process, so no window is opened and no program
// is started.
void TestCommandLine::takesWhatItUses()
{
    QFETCH(QStringList, args);
    QCommandLineParser parser;
    // parse() fails on an option nobody has added, so both sets must be in the parser before it
    // runs.
    HostProgram::addOptions(parser);
    Backends::addOptions(parser);
    // The parser skips the first entry as the program's name. Without "hogtumble" in front, the
    // row's first option would be lost.
    QVERIFY(parser.parse(QStringList{"hogtumble"} + args));
    const Backends::Choice backend = Backends::makeBackend(parser, HOG_IRC_MODULE_DIR);
    // A choice without a link means the options were refused, and its error then says why.
    QVERIFY2(backend.link, qPrintable(backend.error));
}

void TestCommandLine::joinHint_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("hint");

    // The start that every hint for an IRC room shares; the rows add the server and what follows
    // it.
    const QString card = "Players join with: hogtumble-card --irc ";
    // The console's own nick turns up after --host, since the card has to know whom to play with.
    // The player's nick cannot be known, so YOURNICK stands in its place.
    QTest::newRow("a plain room") << QStringList{"--irc", "irc.example.net:6667", "--channel", "pigs", "--nick",
                                                 "Hoster"}
                                  << card + "irc.example.net:6667 --channel pigs --nick YOURNICK --host Hoster";
    // The card adds the "#" as the console does; left out, no shell reads a comment.
    QTest::newRow("TLS, Windows-1252, a channel with its sign, a nick with brackets")
        << QStringList{"--irc",     "irc.example.net", "--tls",  "--encoding", "CP1252",
                       "--channel", "#pigs",           "--nick", "Pig[1]"}
        << card + "irc.example.net --tls --encoding cp1252 --channel pigs --nick YOURNICK --host 'Pig[1]'";
    // Only the "#" is left out of a channel's name. Another sign has to stay, and as a shell would
    // take a bare & for its own, the name is put in quotes.
    QTest::newRow("a channel of another kind") << QStringList{"--irc", "h", "--channel", "&game", "--nick", "Ho"}
                                               << card + "h --channel '&game' --nick YOURNICK --host Ho";
    // Plain words add a second line for players without the card, and it names the host's nick as
    // the one to write to.
    QTest::newRow("plain words") << QStringList{"--irc", "h", "--channel", "pigs", "--nick", "Ho", "--plain-words"}
                                 << card
            + "h --channel pigs --nick YOURNICK --host Ho\n"
              "or from any chat client, by private message to Ho: register to join, "
              "then roll or pass on your turn (help lists the words)";
    // A simulated room has no server that a card could connect to, so the hint is empty.
    QTest::newRow("the simulated room") << QStringList{"--seed", "7"} << QString();
}

void TestCommandLine::joinHint()
{
    QFETCH(QStringList, args);
    QFETCH(QString, hint);
    QCommandLineParser parser;
    HostProgram::addOptions(parser);
    Backends::addOptions(parser);
    QVERIFY(parser.parse(QStringList{"hogtumble"} + args));
    // Whether plain words are on is read from the same parser but handed over separately, so
    // fromOptions() gets it as an argument.
    QCOMPARE(JoinHint::fromOptions(parser, HostProgram::plainWordsRequested(parser)), hint);
}

void TestCommandLine::saysThereIsNoDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("variables"); // NAME=VALUE set on top of no display at all
    QTest::addColumn<QString>("why");           // what follows "no display: "

    const QString console = QStringLiteral(HOG_PROGRAM);
    const QString card = QStringLiteral(HOG_CARD_PROGRAM);
    // Enough for the console as it stands; the card also needs --host, which its row adds.
    const QStringList irc{"--irc", "127.0.0.1:1", "--channel", "pigs", "--nick", "Amy"};
    const QString none = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    // The first four rows set no variable, so both programs give the same reason, with or without
    // a room on the command line.
    QTest::newRow("hogtumble") << console << QStringList{} << QStringList{} << none;
    QTest::newRow("hogtumble on IRC") << console << irc << QStringList{} << none;
    QTest::newRow("hogtumble-card") << card << QStringList{} << QStringList{} << none;
    QTest::newRow("hogtumble-card on IRC") << card << irc + QStringList{"--host", "Hoster"} << QStringList{} << none;
    // A display no server answers on, as after the desktop has gone.
    QTest::newRow("a display nobody serves") << console << QStringList{} << QStringList{"DISPLAY=:8765"}
                                             << "no X server answers on the display :8765 that DISPLAY names";
    // The form with a host part and a screen number: display 8765, screen 1. The message repeats
    // the variable's value unchanged.
    QTest::newRow("a screen of it, unix: form") << card << QStringList{} << QStringList{"DISPLAY=unix:8765.1"}
                                                << "no X server answers on the display unix:8765.1 that DISPLAY names";
    // Once a platform is asked for by name, the message speaks of that platform and of the one
    // variable it lacks, not of both variables.
    QTest::newRow("X asked for by name") << card << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb"}
                                         << "the platform xcb cannot start: DISPLAY is not set";
    // The same with the platform named on the command line instead of in the environment.
    QTest::newRow("-platform wayland") << console << QStringList{"-platform", "wayland"} << QStringList{}
                                       << "the platform wayland cannot start: WAYLAND_DISPLAY is not set";
}

// Runs a program that needs a window where none can be had. It has to end by itself with code 1
// and a single line on the error stream.
void TestCommandLine::saysThereIsNoDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QStringList, variables);
    QFETCH(QString, why);

    QProcessEnvironment env = m_home.environment(ScratchHome::Display::None);
    // Splits at the first equals sign only: "DISPLAY=:8765" gives DISPLAY and ":8765", and a value
    // with another equals sign in it would stay whole.
    for (const QString &variable : variables)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    const ScratchHome::Run outcome = m_home.run(program, args, env, kWaitMs);
    QVERIFY2(outcome.finished, qPrintable(outcome.report()));
    QCOMPARE(outcome.status, QProcess::NormalExit);
    QVERIFY2(outcome.exitCode == 1, qPrintable(outcome.report()));
    // Decoded as the local 8-bit encoding, the one in which a program writes to a terminal.
    const QString err = QString::fromLocal8Bit(outcome.err);
    // One line, in the program's name.
    QCOMPARE(err.count(u'\n'), 1);
    // The program signs with its file name alone, while the row holds its full path.
    const QString name = QFileInfo(program).fileName();
    QVERIFY2(err.startsWith(name % u": no display: " % why % u"; start it in a desktop session"), qPrintable(err));
    QCOMPARE(outcome.out, QByteArray());
}

void TestCommandLine::reportErrorsSayWhatToDo_data()
{
    QTest::addColumn<QString>("file"); // "folder" or the bytes the file holds
    QTest::addColumn<QString>("said"); // after "hogtumble: " and before the file's name

    QTest::newRow("a folder") << "folder"
                              << "cannot read the games file ";
    // The file needs some content: an empty one counts as a games file without games, as the
    // --data row of answersWithoutADisplay_data() shows. These 512 bytes lack the header every
    // SQLite database begins with.
    QTest::newRow("not a games file") << QString(512, u'x') << "the games file ";
}

void TestCommandLine::reportErrorsSayWhatToDo()
{
    QFETCH(QString, file);
    QFETCH(QString, said);

    const QString path = m_home.filePath(QStringLiteral("season.sqlite"));
    // Every row uses the same path, and the one before may have left a file or a folder there.
    // remove() deals with a file and removeRecursively() with a folder; whichever does not apply
    // changes nothing.
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (file == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        // f lives only in this block, so the file is closed and its bytes are written out before a
        // program reads it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file.toLatin1());
    }
    // Both reports read the games file and have to explain a bad one in the same way, so each row
    // tries the two on the same path.
    for (const char *report : {"--history", "--stats"}) {
        const ScratchHome::Run outcome =
            m_home.run(QStringLiteral(HOG_PROGRAM), {QString::fromLatin1(report), "--data", path},
                       m_home.environment(ScratchHome::Display::None), kWaitMs);
        // Code 1, not 2: the command line itself is in order, and the trouble lies in the file.
        QVERIFY2(outcome.finished && outcome.exitCode == 1, qPrintable(outcome.report()));
        const QString err = QString::fromLocal8Bit(outcome.err);
        QCOMPARE(err.count(u'\n'), 1);
        // Only the start is compared, up to the path in the platform's own separators; the reason
        // after it may vary.
        QVERIFY2(err.startsWith(u"hogtumble: " % said % QDir::toNativeSeparators(path)), qPrintable(err));
        // What the host can do about it, in the host's words.
        QVERIFY2(err.contains(u"name another file with --data FILE"), qPrintable(err));
    }
}

// Runs the tests under a QCoreApplication, so the test program needs no display either and can
// itself be run over ssh or in a script.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
