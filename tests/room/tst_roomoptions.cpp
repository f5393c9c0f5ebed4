/*
 * Checks how the room's settings are read from the command line: names, person, host name and
 * seed. Each test sets up a parser with RoomOptions::addTo, parses arguments, and hands the parser
 * to RoomOptions::fromParser, which gives either options or nothing plus an error text. The data
 * rows are grouped into argument lists that must be accepted, with the values expected, and lists
 * that must be refused, with a piece of the complaint expected.
 */
#include "room/roomoptions.h"

#include <QCommandLineParser>
#include <QTest>

class TestRoomOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheCommandLine_data();
    void readsTheCommandLine();
    void readsTheSeed_data();
    void readsTheSeed();
    void everyUnseededRunHasItsOwnSeed();
    void refusesWhatTheRoomCannotHold_data();
    void refusesWhatTheRoomCannotHold();
};

void TestRoomOptions::readsTheCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("players");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("hostName");

    const QStringList four = RoomOptions::defaultPlayers();
    const QString host = QStringLiteral("Host");
    QTest::newRow("defaults") << QStringList{} << four << QString() << host;
    QTest::newRow("players") << QStringList{QStringLiteral("--players"), QStringLiteral("Ann,Bob,Cy")}
                             << QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")}
                             << QString() << host;
    // Splitting at the commas gives " Ann ", an empty entry, " Pork chop" and another empty entry.
    // Outer blanks are trimmed and empty entries dropped, but the blank inside "Pork chop" stays.
    QTest::newRow("players with blanks and empty entries")
        << QStringList{QStringLiteral("--players"), QStringLiteral(" Ann ,, Pork chop,")}
        << QStringList{QStringLiteral("Ann"), QStringLiteral("Pork chop")} << QString() << host;
    // Naming nobody after --players gives an empty list; the default four come in only when the
    // option is absent.
    QTest::newRow("no simulated players")
        << QStringList{QStringLiteral("--players"), QString(), QStringLiteral("--play-as"), QStringLiteral("Me")}
        << QStringList{} << QStringLiteral("Me") << host;
    // Names are compared with regard to case, so these are two players and not a duplicate. The
    // row also covers the form with an equals sign.
    QTest::newRow("names differing in case")
        << QStringList{QStringLiteral("--players=ann,Ann")} << QStringList{QStringLiteral("ann"), QStringLiteral("Ann")}
        << QString() << host;
    QTest::newRow("playing and hosting") << QStringList{QStringLiteral("--play-as"), QStringLiteral("Me"),
                                                        QStringLiteral("--host-name"), QStringLiteral("Dealer")}
                                         << four << QStringLiteral("Me") << QStringLiteral("Dealer");
}

void TestRoomOptions::readsTheCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, players);
    QFETCH(QString, person);
    QFETCH(QString, hostName);

    QCommandLineParser parser;
    RoomOptions::addTo(parser);
    // The first argument stands for the program name, which the parser skips. parse() reports a
    // bad command line by returning false, where process() would end the test program.
    QVERIFY(parser.parse(QStringList{QStringLiteral("hogtumble")} + args));
    QString error;
    const auto options = RoomOptions::fromParser(parser, &error);
    // Stops here with the reader's own complaint, before the empty optional could be dereferenced
    // below.
    QVERIFY2(options, qPrintable(error));
    QCOMPARE(options->players, players);
    QCOMPARE(options->person, person);
    QCOMPARE(options->hostName, hostName);
}

void TestRoomOptions::readsTheSeed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("seed");
    // Zero is a seed like the others and must not be taken for "no seed given".
    QTest::newRow("zero") << QStringLiteral("0") << quint64(0);
    QTest::newRow("small") << QStringLiteral("42") << quint64(42);
    // This is 2^64 - 1, the top of quint64; the ULL suffix is there because the number fits no
    // signed 64-bit type.
    QTest::newRow("largest") << QStringLiteral("18446744073709551615") << quint64(18446744073709551615ULL);
}

void TestRoomOptions::readsTheSeed()
{
    QFETCH(QString, text);
    QFETCH(quint64, seed);
    QCommandLineParser parser;
    RoomOptions::addTo(parser);
    QVERIFY(parser.parse({QStringLiteral("hogtumble"), QStringLiteral("--seed"), text}));
    // The error pointer is optional: a caller that does not want the text passes null.
    const auto options = RoomOptions::fromParser(parser, nullptr);
    QVERIFY(options);
    QCOMPARE(options->seed, seed);
}

void TestRoomOptions::everyUnseededRunHasItsOwnSeed()
{
    QCommandLineParser unseeded;
    RoomOptions::addTo(unseeded);
    QVERIFY(unseeded.parse({QStringLiteral("hogtumble")}));
    // Both calls read the same parser, so the seed has to be chosen anew within fromParser and not
    // once when the options are added or parsed.
    QVERIFY(RoomOptions::fromParser(unseeded, nullptr)->seed != RoomOptions::fromParser(unseeded, nullptr)->seed);
}

// Each complaint is a fragment the error must contain, either the option or name at fault or the
// reason, so the full wording can change without breaking the rows.
void TestRoomOptions::refusesWhatTheRoomCannotHold_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("complaint");

    auto players = [](const QString &names) { return QStringList{QStringLiteral("--players"), names}; };
    auto seed = [](const QString &n) { return QStringList{QStringLiteral("--seed"), n}; };
    QTest::newRow("seed not a number") << seed(QStringLiteral("abc")) << QStringLiteral("--seed");
    // The parser takes whatever follows --seed as its value, even with a leading minus, so the
    // refusal has to come from fromParser.
    QTest::newRow("seed negative") << seed(QStringLiteral("-1")) << QStringLiteral("--seed");
    // In this row and the next the digits alone would be a valid 5; the extra blank or sign is
    // enough to refuse them.
    QTest::newRow("seed with blank") << seed(QStringLiteral(" 5")) << QStringLiteral("--seed");
    QTest::newRow("seed with plus") << seed(QStringLiteral("+5")) << QStringLiteral("--seed");
    // One more than the largest seed accepted above; it must be refused and not wrap round to 0.
    QTest::newRow("seed beyond 64 bits") << seed(QStringLiteral("18446744073709551616")) << QStringLiteral("--seed");
    QTest::newRow("player twice") << players(QStringLiteral("Ann,Ann")) << QStringLiteral("twice");
    // Players, person and host share one set of names. "Host" collides here because it is the
    // default host name.
    QTest::newRow("player named as the host") << players(QStringLiteral("Ann,Host")) << QStringLiteral("twice");
    // The brackets make the inner << append to the argument list; without them each string would
    // be streamed into the row as a column of its own.
    QTest::newRow("person named as a player")
        << (players(QStringLiteral("Ann")) << QStringLiteral("--play-as") << QStringLiteral("Ann"))
        << QStringLiteral("twice");
    QTest::newRow("colon in a name") << players(QStringLiteral("Ann:Bob")) << QStringLiteral("Ann:Bob");
    // A public line by such a player would start "ESP from Ann: ", just like a private line from
    // Ann.
    QTest::newRow("name that reads as an ESP") << players(QStringLiteral("ESP from Ann")) << QStringLiteral("ESP from");
    QTest::newRow("control character in a name") << players(QStringLiteral("Ann\tBob")) << QStringLiteral("Ann");
    QTest::newRow("name outside the code page") << players(QStringLiteral("Ann\u263A")) << QStringLiteral("code page");
    QTest::newRow("empty host name") << QStringList{QStringLiteral("--host-name"), QString()}
                                     << QStringLiteral("empty");
    // Blanks around a name in the --players list are trimmed, but around the person's name they
    // are refused.
    QTest::newRow("person with blank around")
        << QStringList{QStringLiteral("--play-as"), QStringLiteral(" Me")} << QStringLiteral("Me");
}

void TestRoomOptions::refusesWhatTheRoomCannotHold()
{
    QFETCH(QStringList, args);
    QFETCH(QString, complaint);
    QCommandLineParser parser;
    RoomOptions::addTo(parser);
    // Parsing must succeed even in these rows, which shows that the refusal comes from fromParser
    // and not from the parser.
    QVERIFY(parser.parse(QStringList{QStringLiteral("hogtumble")} + args));
    QString error;
    QVERIFY(!RoomOptions::fromParser(parser, &error));
    QVERIFY2(error.contains(complaint), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestRoomOptions)
#include "tst_roomoptions.moc"
