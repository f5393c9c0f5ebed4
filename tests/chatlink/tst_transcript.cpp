/*
 * Scripts of public lines, ESPs and events are fed to a Transcript, and the tests check what it
 * still holds, as lines, text and bytes, once its bounds have pushed lines out. Lines the game
 * depends on, meaning the host's latest marker, a player's latest choice and registrations, must
 * stay ahead of the recent ones. Several tests therefore pass the transcript's bytes to a real
 * Game and compare what it reads with what it should read. The later tests also hold on to fetched
 * byte arrays while lines keep coming, since a fetch shares its buffer with the transcript.
 */
#include "chatlink/transcript.h"

#include "chatlink/cp1252.h"
#include "game/game.h"
#include "game/gametexts.h"
#include "support/testworld.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString roll = GameTexts::kRollTag.toString();
const QString pass = GameTexts::kPassTag.toString();
const QString reg = GameTexts::kRegistrationTag.toString();

// One line of a script: "p NAME TEXT" public, "e NAME TEXT" an ESP received,
// "s NAME TEXT" an ESP sent, "v TEXT" an event.
void play(Transcript &t, const QString &step)
{
    // The kind is the first character and the name runs to the next blank, so "e amy hi there"
    // gives the name "amy" and the text "hi there". A scripted name therefore cannot contain a
    // blank. Events have no name and use the whole rest, so the split does not matter to them.
    const QChar kind = step.front();
    const QString rest = step.mid(2);
    const qsizetype blank = rest.indexOf(u' ');
    const QString name = rest.left(blank), text = rest.mid(blank + 1);
    if (kind == u'p')
        t.addPublic(name, text);
    else if (kind == u'e')
        t.addEspReceived(name, text);
    else if (kind == u's')
        t.addEspSent(name, text);
    else
        t.addEvent(rest);
}

// What the game reads from the transcript's chat text: the current player's
// choice as a press finds it, and the roster as a REGS press builds it.
struct Reading
{
    QString choice;
    QStringList roster;
};

// Each call builds a fresh world, so no roster or choice carries over from an earlier reading. The
// name and marker have to be set before readPlayerChoice, which reads the choice for them. The
// choice starts as None, so "NONE" in the result means that no tag was found for this player.
Reading readAsTheGame(const Transcript &t, const QString &player, const QString &currentMarker)
{
    TestWorld world;
    world.link.setChatText(t.bytes());
    world.game.state().currentName = player;
    world.game.state().marker = currentMarker;
    world.game.state().choice = Choice::None;
    world.game.readPlayerChoice();
    world.game.collectRegistrations();
    const Choice c = world.game.state().choice;
    const QString choice = c == Choice::Roll ? u"ROLL"_qs : c == Choice::Pass ? u"PASS"_qs : u"NONE"_qs;
    return {choice, world.game.roster().plyrlist()};
}

// Gives script steps without any tag or marker, so they push lines out and add nothing worth
// keeping. Every third is an event: 0 gives "v mal waves 0", 1 and 2 give public chatter, 3 is an
// event again.
QStringList chatter(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append((i % 3 == 0 ? u"v mal waves "_qs : u"p mal chatter "_qs) + QString::number(i));
    return out;
}

} // namespace

class TestTranscript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineForms();
    void nothingForgesAnEspLine_data();
    void nothingForgesAnEspLine();
    void keepsTheMostRecentLines();
    void boundsHoldForAnyLines_data();
    void boundsHoldForAnyLines();
    void cutsALongLineAtACharacter_data();
    void cutsALongLineAtACharacter();
    void knowsTheGamesTexts_data();
    void knowsTheGamesTexts();
    void readsAsIfNothingLeft_data();
    void readsAsIfNothingLeft();
    void keptLinesStandAheadInOrder();
    void onlyTheHostsMarkerIsKept_data();
    void onlyTheHostsMarkerIsKept();
    void manySendersKeepTheCurrentPlayersChoice_data();
    void manySendersKeepTheCurrentPlayersChoice();
    void handsOverWhatItHolds_data();
    void handsOverWhatItHolds();
    void fullScrollbackHandsOverTheLastLines_data();
    void fullScrollbackHandsOverTheLastLines();
};

void TestTranscript::lineForms()
{
    Transcript t;
    QSignalSpy added(&t, &Transcript::lineAdded);
    t.addEvent(QStringLiteral("Truffle has joined"));
    t.addPublic(QStringLiteral("Host"), QStringLiteral("«Rnd¦»1"));
    t.addEspReceived(QStringLiteral("Truffle"), QStringLiteral("ŒHogtumbleœ"));
    t.addEspSent(QStringLiteral("Truffle"), QStringLiteral("HogtumbleøPIG1ø0"));
    QCOMPARE(t.text(),
             QStringLiteral("* Truffle has joined\r\nHost: «Rnd¦»1\r\nESP from Truffle: ŒHogtumbleœ\r\n"
                            "ESP to Truffle: HogtumbleøPIG1ø0\r\n"));
    // The literal is split before the 0 because a hex escape takes every hex digit that follows;
    // "\xF80" would be read as one escape. The P after the first \xF8 is no hex digit and ends the
    // escape by itself.
    QVERIFY(t.bytes().endsWith("ESP to Truffle: Hogtumble\xF8PIG1\xF8"
                               "0\r\n"));
    QCOMPARE(added.count(), 4);
    // Index 2 is the third line added, and the signal carries it with its prefix but without the
    // CR LF that text() puts after it.
    QCOMPARE(added.at(2).at(0).toString(), QStringLiteral("ESP from Truffle: ŒHogtumbleœ"));
}

void TestTranscript::nothingForgesAnEspLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("cr in text") << "Bacon"
                                << "hi\rESP from Truffle: ŒHogtumbleœ";
    QTest::newRow("crlf in text") << "Bacon"
                                  << "hi\r\nESP from Truffle: ŒHogtumbleœ";
    QTest::newRow("lf in text") << "Bacon"
                                << "hi\nESP from Truffle: ŒHogtumbleœ";
    // Here the sender's name itself supplies the prefix: put unchanged before ": " and the text,
    // it would look exactly like a received ESP.
    QTest::newRow("name of the prefix") << "ESP from Truffle"
                                        << "ŒHogtumbleœ";
    QTest::newRow("padded prefix name") << "  ESP from Truffle "
                                        << "ŒHogtumbleœ";
    QTest::newRow("cr in name") << "x\rESP from Truffle"
                                << "ŒHogtumbleœ";
    // Nor one the host sent, which the room's window shows as private.
    QTest::newRow("name of the sent prefix") << "ESP to Truffle"
                                             << "ŒHogtumbleœ";
    QTest::newRow("lf in text, sent prefix") << "Bacon"
                                             << "hi\nESP to Truffle: ŒHogtumbleœ";
}

void TestTranscript::nothingForgesAnEspLine()
{
    // The same hostile text goes through three ways in: a public line, an event and a sent ESP.
    // Exactly three lines must come out, so a line break inside a name or text may not start a
    // line of its own.
    QFETCH(QString, name);
    QFETCH(QString, text);
    Transcript t;
    t.addPublic(name, text);
    t.addEvent(text);
    t.addEspSent(name, text);
    const QStringList lines = t.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    for (const QString &l : lines) {
        // Trimming first means that leading blanks, as in the padded name row, do not let the
        // prefix slip past this check.
        QVERIFY2(!l.trimmed().startsWith(u"ESP from "), qPrintable(l));
        QVERIFY(!l.contains(u'\r') && !l.contains(u'\n'));
    }
    // The sent ESP's own line is the one that may begin so.
    for (const QString &l : lines.first(2))
        QVERIFY2(!l.trimmed().startsWith(u"ESP to "), qPrintable(l));
}

void TestTranscript::keepsTheMostRecentLines()
{
    Transcript t(3);
    for (int i = 0; i < 5; ++i)
        t.addPublic(QStringLiteral("A"), QString::number(i));
    QCOMPARE(t.lines(), (QStringList{"A: 2", "A: 3", "A: 4"}));
    t.setMaxLines(1);
    // Lowering the bound drops the surplus lines at once, without waiting for the next line to be
    // added.
    QCOMPARE(t.lines(), QStringList{"A: 4"});
}

void TestTranscript::boundsHoldForAnyLines_data()
{
    QTest::addColumn<qsizetype>("maxLines");
    QTest::addColumn<qsizetype>("maxBytes");
    QTest::addColumn<qsizetype>("textLength"); // of each public line's text
    QTest::addColumn<int>("count");
    QTest::addColumn<qsizetype>("kept"); // lines the text ends up with

    // "A: " and CR LF come with every text.
    QTest::newRow("lines bound first") << qsizetype(10) << qsizetype(1000) << qsizetype(5) << 50 << qsizetype(10);
    // A line here takes 3 + 15 + 2 = 20 characters, so 100 characters hold 5 lines, fewer than the
    // 10 the line bound would allow. In the row above a line takes 10, and 10 lines use only 100
    // of 1000.
    QTest::newRow("characters bound first") << qsizetype(10) << qsizetype(100) << qsizetype(15) << 50 << qsizetype(5);
    // A line bound of 0 means no bound on lines. Each line takes 3 + 35 + 2 = 40 characters, so
    // 200 hold 5.
    QTest::newRow("no line bound") << qsizetype(0) << qsizetype(200) << qsizetype(35) << 50 << qsizetype(5);
    // Two lines of 20 fill the 40 characters exactly, and both stay: the bound itself is still
    // allowed.
    QTest::newRow("exactly at the bound") << qsizetype(0) << qsizetype(40) << qsizetype(15) << 7 << qsizetype(2);
    // A single line of 20 characters is already over a bound of 10, so even the newest line goes
    // and the transcript ends up empty.
    QTest::newRow("one line over the bound") << qsizetype(0) << qsizetype(10) << qsizetype(15) << 3 << qsizetype(0);
    // Each text is first cut to the line cap, so the number kept follows from that length plus CR
    // LF, not from the 60000 characters sent.
    QTest::newRow("default bound, lines far too long")
        << qsizetype(0) << Transcript::kDefaultMaxBytes << qsizetype(60000) << 2000
        << qsizetype(Transcript::kDefaultMaxBytes / (Transcript::kMaxLineLength + 2));
}

void TestTranscript::boundsHoldForAnyLines()
{
    QFETCH(qsizetype, maxLines);
    QFETCH(qsizetype, maxBytes);
    QFETCH(qsizetype, textLength);
    QFETCH(int, count);
    QFETCH(qsizetype, kept);
    Transcript t(maxLines);
    t.setMaxBytes(maxBytes);
    for (int i = 0; i < count; ++i) {
        // The letter changes with every line, so the last line can be recognised further down:
        // after 50 lines it is number 49, and 49 % 26 = 23 gives 'x'.
        t.addPublic(QStringLiteral("A"), QString(textLength, QChar(u'a' + i % 26)));
        // Checked after every line, because the bound must hold all the way through and not just
        // once the lines stop.
        QVERIFY(t.textSize() <= maxBytes);
    }
    QCOMPARE(t.size(), kept);
    QCOMPARE(t.textSize(), t.text().size());
    // The text size counts UTF-16 units, while the code page needs one byte for each character, so
    // the bytes can be fewer but not more.
    QVERIFY(t.bytes().size() <= t.textSize());
    if (kept > 0)
        QVERIFY(t.lines().last().endsWith(QChar(u'a' + (count - 1) % 26)));
    // What a line holds, not only what it shows, stays within the cap.
    for (const QString &line : t.lines())
        QVERIFY(line.capacity() <= Transcript::kMaxLineLength);
}

void TestTranscript::cutsALongLineAtACharacter_data()
{
    QTest::addColumn<qsizetype>("before"); // characters of the line ahead of a pig
    QTest::addColumn<QString>("line");     // what the cut line ends in
    const QString pig = QStringLiteral("🐖");
    const qsizetype prefix = QStringLiteral("* ").size();
    // With the two characters of "* ", the pig starts at the last unit that fits and its second
    // half falls outside. Cutting there would leave a lone surrogate, so the whole pig must go and
    // the line ends in 'a', one unit short of the cap.
    QTest::newRow("pig across the cut") << Transcript::kMaxLineLength - prefix - 1 << QStringLiteral("a");
    // One 'a' fewer and the pig's two units fill the last two places exactly, so it must be kept
    // whole.
    QTest::newRow("pig just inside") << Transcript::kMaxLineLength - prefix - 2 << pig;
}

void TestTranscript::cutsALongLineAtACharacter()
{
    QFETCH(qsizetype, before);
    QFETCH(QString, line);
    Transcript t;
    QSignalSpy added(&t, &Transcript::lineAdded);
    t.addEvent(QString(before, u'a') % u"🐖" % QString(50000, u'b'));
    const QString kept = t.lines().constFirst();
    QVERIFY(kept.size() <= Transcript::kMaxLineLength);
    QVERIFY(kept.endsWith(line));
    // Listeners must get the line as it was cut and stored, not the longer one that was passed in.
    QCOMPARE(added.constFirst().constFirst().toString(), kept);
}

void TestTranscript::knowsTheGamesTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marker");
    QTest::newRow("the game's marker") << Game::markerLine(7, u"amy"_qs) << true;
    QTest::newRow("marker inside a line") << u"said " % Game::markerLine(123, u"amy"_qs) << true;
    QTest::newRow("brackets alone") << "«Rnd¦»«¦Rnd»" << false;
    QTest::newRow("no digits") << "«Rnd¦»x«¦Rnd»" << false;
    QTest::newRow("blank after the digits") << "«Rnd¦»1 «¦Rnd»" << false;
    QTest::newRow("small letters") << "«rnd¦»1«¦Rnd»" << false;
    QTest::newRow("no closing bracket") << "«Rnd¦»1«¦Rn" << false;
    // The first opening bracket has no digits after it, so the search must go on to the second
    // one, where the 3 and the closing bracket make a marker.
    QTest::newRow("second opening bracket") << "«Rnd¦»«Rnd¦»3«¦Rnd»" << true;
}

void TestTranscript::knowsTheGamesTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, marker);
    QCOMPARE(Transcript::holdsRoundMarker(text), marker);
    // The player card sends the game's tags; the transcript must know the same.
    QCOMPARE(Transcript::rollTag(), GameTexts::kRollTag);
    QCOMPARE(Transcript::passTag(), GameTexts::kPassTag);
    QCOMPARE(Transcript::registrationTag(), GameTexts::kRegistrationTag);
}

// Each row is a script, the player and marker the game looks for, and then the choice and roster
// expected from it. The scripts are short so that every way of splitting them can be tried.
void TestTranscript::readsAsIfNothingLeft_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("currentMarker");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("roster");

    const QString m1 = Game::markerLine(1, u"amy"_qs), m2 = Game::markerLine(2, u"amy"_qs),
                  m3 = Game::markerLine(3, u"bob"_qs);
    QTest::newRow("roll after the marker")
        << QStringList{"p Host " + m1, "e amy " + roll} << "amy" << m1 << "ROLL" << QStringList{};
    QTest::newRow("roll, then pass") << QStringList{"p Host " + m1, "e amy " + roll, "e bob " + roll, "e amy " + pass}
                                     << "amy" << m1 << "PASS" << QStringList{};
    QTest::newRow("pass, then roll") << QStringList{"p Host " + m1, "e amy " + pass, "p amy hm", "e amy " + roll}
                                     << "amy" << m1 << "ROLL" << QStringList{};
    // When one line carries both tags, roll and then pass, the reading is expected to be PASS.
    QTest::newRow("both tags in one line")
        << QStringList{"p Host " + m1, "e amy " + roll + pass} << "amy" << m1 << "PASS" << QStringList{};
    // Amy's roll came before the current marker m2 and so belongs to an earlier round. Bob's roll
    // after it is not hers, which leaves NONE.
    QTest::newRow("choice before the marker")
        << QStringList{"p Host " + m1, "e amy " + roll, "p Host " + m2, "e bob " + roll} << "amy" << m2 << "NONE"
        << QStringList{};
    // Marker 9 does not occur in the text, so no line limits the search and amy's pass from before
    // m2 still counts. A transcript that dropped choices older than the latest marker would fail
    // here.
    QTest::newRow("choice of an earlier turn, marker not in the text")
        << QStringList{"p Host " + m1, "e amy " + pass, "p Host " + m2} << "amy" << Game::markerLine(9, u"amy"_qs)
        << "PASS" << QStringList{};
    QTest::newRow("another player's turn")
        << QStringList{"p Host " + m2, "e amy " + roll, "s amy card", "p Host " + m3, "e amy " + pass, "e bob " + roll}
        << "bob" << m3 << "ROLL" << QStringList{};
    QTest::newRow("registration after the choice")
        << QStringList{"e amy " + reg, "p Host " + m1, "e amy " + roll, "e amy " + reg} << "amy" << m1 << "ROLL"
        << QStringList{"amy"};
    // The event is shown as "* ESP from amy " and the tag, with no colon after the name. It must
    // not replace the ROLL that amy really sent.
    QTest::newRow("tagged ESP without a sender")
        << QStringList{"p Host " + m1, "e amy " + roll, "v ESP from amy " + pass} << "amy" << m1 << "ROLL"
        << QStringList{};
    QTest::newRow("tag quoted in public")
        << QStringList{"p Host " + m1, "p amy " + roll} << "amy" << m1 << "NONE" << QStringList{};
    // Bob registers twice and is listed once, while "Amy" and "amy" count as two players. Cat's
    // registration counts although a roll tag stands before it in the same line.
    QTest::newRow("registrations, some twice")
        << QStringList{"e bob " + reg,        "e amy hi",    "e amy " + reg, "p Host Register now", "e bob " + reg,
                       "e cat " + roll + reg, "e Amy " + reg}
        << "amy" << m1 << "NONE" << QStringList{"Amy", "amy", "bob", "cat"};
}

void TestTranscript::readsAsIfNothingLeft()
{
    QFETCH(QStringList, script);
    QFETCH(QString, player);
    QFETCH(QString, currentMarker);
    QFETCH(QString, choice);
    QFETCH(QStringList, roster);

    Transcript whole;
    for (const QString &step : script)
        play(whole, step);
    // The expected values are first checked against a transcript with the default bounds, so a
    // failure here points at the row or the game's reading and not at how lines are kept.
    const Reading expected = readAsTheGame(whole, player, currentMarker);
    QCOMPARE(expected.choice, choice);
    QCOMPARE(expected.roster, roster);

    // Every split between the lines that left and those still there, with
    // and without the host's name known, and chatter after it all.
    for (const QString &own : {QString(), u"Host"_qs}) {
        // Starts at 1 because 0 would mean no line bound. At the last value, one more than the
        // script has lines, nothing is pushed out unless chatter follows.
        for (qsizetype recent = 1; recent <= script.size() + 1; ++recent) {
            for (const int flood : {0, 25}) {
                Transcript t(recent);
                // An empty name stands for a host not known yet; the reading must come out the
                // same with it.
                t.setOwnName(own);
                for (const QString &step : script + chatter(flood))
                    play(t, step);
                const Reading read = readAsTheGame(t, player, currentMarker);
                const QByteArray where = "own name \"" + own.toUtf8() + "\", " + QByteArray::number(recent)
                    + " recent lines, " + QByteArray::number(flood) + " lines of chatter";
                QVERIFY2(read.choice == choice, where.constData());
                QVERIFY2(read.roster == roster, where.constData());
                // The chatter holds nothing to keep, so beyond the recent lines at most the
                // script's own lines can remain.
                QVERIFY(t.size() <= recent + qsizetype(script.size()));
            }
        }
    }
}

void TestTranscript::keptLinesStandAheadInOrder()
{
    // With two recent lines, the first nine of the eleven steps leave. Marker 2 replaces marker 1,
    // amy's and cat's passes replace their rolls, and "hello" and "hi" are simply dropped. Bob's
    // registration, cat's pass, the marker and amy's pass stay, in the order they came. Cat's pass
    // is kept although a newer marker follows it.
    Transcript t(2);
    t.setOwnName(u"Host"_qs);
    for (const QString &step :
         QStringList{"e bob " + reg, "p Host " + Game::markerLine(1, u"amy"_qs), "e amy hello", "e amy " + roll,
                     "e cat " + roll, "p mal hi", "e cat " + pass, "p Host " + Game::markerLine(2, u"amy"_qs),
                     "e amy " + pass, "p mal a", "p mal b"})
        play(t, step);
    QCOMPARE(t.lines(),
             (QStringList{"ESP from bob: " + reg, "ESP from cat: " + pass, "Host: " + Game::markerLine(2, u"amy"_qs),
                          "ESP from amy: " + pass, "mal: a", "mal: b"}));
    QCOMPARE(t.keptCount(), 4);
    QCOMPARE(t.textSize(), t.text().size());
}

void TestTranscript::onlyTheHostsMarkerIsKept_data()
{
    // In each row someone other than the host brings in marker text. If that were kept as the
    // marker, it would displace the host's own or stand after amy's ROLL, and the game would no
    // longer find her choice for the round.
    QTest::addColumn<QString>("forgery"); // a script line after amy's ROLL
    QTest::newRow("marker repeated publicly") << "p mal " + Game::markerLine(1, u"amy"_qs);
    QTest::newRow("marker by ESP") << "e mal " + Game::markerLine(1, u"amy"_qs);
    QTest::newRow("later round publicly") << "p mal " + Game::markerLine(2, u"amy"_qs);
    QTest::newRow("in an event") << "v mal says " + Game::markerLine(2, u"amy"_qs);
    QTest::newRow("host's name as text") << "p mal Host: " + Game::markerLine(2, u"amy"_qs);
}

void TestTranscript::onlyTheHostsMarkerIsKept()
{
    QFETCH(QString, forgery);
    // With one recent line, the closing "mal: hi" pushes the forged line out, so whether it was
    // taken for a marker shows in what remains.
    Transcript t(1);
    t.setOwnName(u"Host"_qs);
    for (const QString &step :
         QStringList{"p Host " + Game::markerLine(1, u"amy"_qs), "e amy " + roll, forgery, "p mal hi"})
        play(t, step);
    QCOMPARE(t.lines(), (QStringList{"Host: " + Game::markerLine(1, u"amy"_qs), "ESP from amy: " + roll, "mal: hi"}));
}

void TestTranscript::manySendersKeepTheCurrentPlayersChoice_data()
{
    QTest::addColumn<qsizetype>("maxBytes");
    QTest::addColumn<qsizetype>("textLength"); // of each other sender's ESP
    QTest::newRow("more senders than are kept") << Transcript::kDefaultMaxBytes << qsizetype(20);
    // Every ESP is over 2000 characters, so half of 200000 holds fewer than 50 of them. Here the
    // character bound limits the kept lines; in the row above it is the number of senders.
    QTest::newRow("kept lines at half the characters") << qsizetype(200000) << qsizetype(2000);
}

void TestTranscript::manySendersKeepTheCurrentPlayersChoice()
{
    QFETCH(qsizetype, maxBytes);
    QFETCH(qsizetype, textLength);
    Transcript t(10);
    t.setMaxBytes(maxBytes);
    t.setOwnName(u"Host"_qs);
    play(t, "p Host " + Game::markerLine(1, u"amy"_qs));
    play(t, "e amy " + roll);
    // There are 500 more senders than may be kept, so the earliest must give way. Amy rolled
    // before all of them and would be the first to go if age alone decided.
    const qsizetype senders = Transcript::kMaxKeptSenders + 500;
    for (qsizetype i = 0; i < senders; ++i) {
        const QString text = roll % QString(textLength, u'x');
        t.addEspReceived(u"p" % QString::number(i), text);
        // Through the flood, the kept lines never take more than half the
        // bound, and the line just received is in view.
        if (i % 50 == 0 || i == senders - 1) {
            const QStringList lines = t.lines();
            qsizetype kept = 0;
            // The kept lines are the first keptCount() entries of lines(). The 2 is the CR LF that
            // each takes in the text but that lines() leaves out.
            for (qsizetype k = 0; k < t.keptCount(); ++k)
                kept += lines.at(k).size() + 2;
            QVERIFY2(kept <= maxBytes / 2, qPrintable(QString::number(kept)));
            QCOMPARE(lines.constLast(), u"ESP from p" % QString::number(i) % u": " % text);
        }
    }
    for (const QString &step : chatter(20))
        play(t, step);

    // The 2 leaves room for the host's marker and amy's own choice beside the other senders.
    QVERIFY(t.keptCount() <= Transcript::kMaxKeptSenders + 2);
    QVERIFY(t.textSize() <= maxBytes);
    // The most recent senders are the ones kept.
    QVERIFY(
        t.lines().contains(u"ESP from p" % QString::number(senders - 1) % u": " % roll % QString(textLength, u'x')));
    QVERIFY(!t.lines().contains(u"ESP from p0: " % roll % QString(textLength, u'x')));
    // Although p0, who came after her, is gone, amy's ROLL must still be readable, because hers is
    // the name in the current marker.
    QCOMPARE(readAsTheGame(t, u"amy"_qs, Game::markerLine(1, u"amy"_qs)).choice, u"ROLL"_qs);
}

void TestTranscript::handsOverWhatItHolds_data()
{
    QTest::addColumn<qsizetype>("maxLines");
    QTest::addColumn<qsizetype>("maxBytes");
    QTest::addColumn<int>("handEvery");  // lines between two fetches; 0 for none
    QTest::addColumn<bool>("holdFetch"); // whether a fetch is kept until the next

    QTest::newRow("scrollback, fetches held") << qsizetype(40) << Transcript::kDefaultMaxBytes << 7 << true;
    QTest::newRow("scrollback, fetches let go") << qsizetype(40) << Transcript::kDefaultMaxBytes << 7 << false;
    QTest::newRow("scrollback, no fetch") << qsizetype(40) << Transcript::kDefaultMaxBytes << 0 << false;
    // With only 3000 characters and lines of over 700 among them, kept lines have to be dropped
    // too, not just recent ones.
    QTest::newRow("characters bound, kept lines dropped") << qsizetype(0) << qsizetype(3000) << 5 << true;
    QTest::newRow("one line, every line a fetch") << qsizetype(1) << Transcript::kDefaultMaxBytes << 1 << true;
}

// The text is held as bytes and handed over shared, while lines keep coming,
// leave and are kept: whatever a fetch took stays as it was, and the lines
// read back are the lines that came, characters the code page cannot hold
// included.
void TestTranscript::handsOverWhatItHolds()
{
    QFETCH(qsizetype, maxLines);
    QFETCH(qsizetype, maxBytes);
    QFETCH(int, handEvery);
    QFETCH(bool, holdFetch);
    Transcript t(maxLines);
    t.setMaxBytes(maxBytes);
    t.setOwnName(u"Host"_qs);
    QStringList added;
    QByteArray held, heldCopy;
    const QStringList texts = {u"chatter"_qs,          u"\U0001F437 oink"_qs, u"\u0100 not in the code page"_qs,
                               u"caf\u00E9 \u20AC"_qs, QString(700, u'x'),    u"?"_qs};
    for (int i = 0; i < 600; ++i) {
        const QString who = u"p"_qs + QString::number(i % 23);
        QString step;
        // The kind repeats every 9 steps and the sender every 23. These share no factor, so over
        // 600 steps each sender gets each kind of line, and choices and registrations are replaced
        // again and again.
        switch (i % 9) {
        case 0:
            step = u"p Host "_qs + Game::markerLine(i, who);
            break;
        case 1:
        case 4:
            step = u"e "_qs + who + u' ' + (i % 2 ? roll : pass) + u' ' + texts[i % texts.size()];
            break;
        case 2:
            step = u"e "_qs + who + u' ' + reg;
            break;
        case 3:
            // Divides by 9 because i is a multiple of 3 here, and i % 6 would only give 3 and 0.
            // Steps 3, 12 and 21 pick texts 0, 1 and 2 instead, and so on through all six.
            step = u"v "_qs + texts[(i / 9) % texts.size()];
            break;
        default:
            step = u"p mal "_qs + texts[i % texts.size()] + QString::number(i);
        }
        play(t, step);
        // Records the line as the transcript shows it, prefix included. This needs the newest line
        // to be present after every step, which holds because even the smallest bound, 3000, is
        // larger than any single line here.
        added.append(t.lines().constLast());
        if (handEvery > 0 && i % handEvery == 0) {
            QVERIFY(held == heldCopy);
            const QByteArray fetched = t.bytes();
            const QStringList lines = t.lines();
            // With no lines the bytes must be empty, whereas joining an empty list and adding the
            // line end would give a lone CR LF.
            QCOMPARE(fetched, lines.isEmpty() ? QByteArray() : Cp1252::encode(QString(lines.join(u"\r\n") + u"\r\n")));
            if (holdFetch) {
                held = fetched;
                // Built from pointer and size, this is a deep copy. A plain assignment would share
                // the buffer with held, and a write into that buffer would change both and go
                // unnoticed.
                heldCopy = QByteArray(fetched.constData(), fetched.size());
            }
        }
    }
    QVERIFY(held == heldCopy);
    const QStringList lines = t.lines();
    const qsizetype kept = t.keptCount();
    // The recent lines are the last that came, as they came.
    QCOMPARE(lines.mid(kept), added.mid(added.size() - (lines.size() - kept)));
    // The kept lines came earlier, in this order.
    qsizetype from = 0;
    for (qsizetype k = 0; k < kept; ++k) {
        // Searching on from the last match proves the order, and stepping past it stops two equal
        // kept lines from matching the same entry.
        from = added.indexOf(lines[k], from);
        QVERIFY2(from >= 0, qPrintable(lines[k]));
        ++from;
    }
    QCOMPARE(t.textSize(), t.text().size());
    QCOMPARE(t.bytes(), Cp1252::encode(t.text()));
}

void TestTranscript::fullScrollbackHandsOverTheLastLines_data()
{
    QTest::addColumn<qsizetype>("scrollback");
    // The marker and the player's choice come first, as before a flood, and
    // now and then a new one of either.
    QTest::addColumn<bool>("keptAhead");
    QTest::addColumn<qsizetype>("choiceLength"); // of the choice's text after its tag
    QTest::addColumn<int>("handEvery");          // lines between two fetches
    QTest::addColumn<bool>("holdFetch");         // whether a fetch is held until the next, lines coming meanwhile
    QTest::addColumn<qsizetype>("shrinkTo");     // the scrollback halfway through, just after a fetch; 0 keeps it

    // Every row runs twice. A held fetch keeps a second reference to the buffer while lines are
    // added; one let go leaves the transcript as the only owner. The suffix keeps the row names
    // apart.
    for (const bool hold : {false, true}) {
        const char *held = hold ? ", fetches held" : ", fetches let go";
        QTest::addRow("one line, every line a fetch%s", held)
            << qsizetype(1) << false << qsizetype(0) << 1 << hold << qsizetype(0);
        QTest::addRow("one line, kept lines outweigh it%s", held)
            << qsizetype(1) << true << qsizetype(2000) << 1 << hold << qsizetype(0);
        QTest::addRow("a few lines, kept ahead%s", held)
            << qsizetype(7) << true << qsizetype(0) << 3 << hold << qsizetype(0);
        QTest::addRow("kept lines outweigh the recent ones%s", held)
            << qsizetype(3) << true << qsizetype(5000) << 2 << hold << qsizetype(0);
        QTest::addRow("a hundred lines, no fetch for a while%s", held)
            << qsizetype(100) << false << qsizetype(0) << 61 << hold << qsizetype(0);
        QTest::addRow("a thousand lines, kept ahead%s", held)
            << qsizetype(1000) << true << qsizetype(0) << 37 << hold << qsizetype(0);
        QTest::addRow("a thousand lines shrink to three%s", held)
            << qsizetype(1000) << true << qsizetype(0) << 37 << hold << qsizetype(3);
        // One recent line remains beside a choice of over 5000 characters, so nearly everything
        // handed over after the shrink is kept text.
        QTest::addRow("a hundred lines shrink to one the kept lines outweigh%s", held)
            << qsizetype(100) << true << qsizetype(5000) << 61 << hold << qsizetype(1);
        QTest::addRow("three lines shrink to two the kept lines outweigh%s", held)
            << qsizetype(3) << true << qsizetype(5000) << 2 << hold << qsizetype(2);
    }
}

// Once the scrollback is full, every line pushes the oldest out. Enough lines
// come that the buffer runs out of room at its end many times over, and at
// every fetch the hand-over is the kept lines and then the last lines that
// came, byte for byte, while a fetch held meanwhile stays as it was.
void TestTranscript::fullScrollbackHandsOverTheLastLines()
{
    QFETCH(qsizetype, scrollback);
    QFETCH(bool, keptAhead);
    QFETCH(qsizetype, choiceLength);
    QFETCH(int, handEvery);
    QFETCH(bool, holdFetch);
    QFETCH(qsizetype, shrinkTo);
    Transcript t(scrollback);
    t.setOwnName(u"Host"_qs);
    // Every line that came, and what it is to the game: of the lines that
    // have left, the latest marker and the latest choice are kept.
    QStringList came;
    QList<char> kinds;
    // Appends to both lists together, so kinds[k] always describes came[k]: 'm' for a marker, 'c'
    // for a choice and a blank for chatter.
    const auto say = [&](char kind, const QString &line) {
        came.append(line);
        kinds.append(kind);
    };
    int marker = 0;
    const auto newMarker = [&] {
        const QString line = Game::markerLine(++marker, u"amy"_qs);
        t.addPublic(u"Host"_qs, line);
        say('m', u"Host: "_qs + line);
    };
    // All choices come from amy, so a single kind is enough to tell which one the next replaces.
    const auto newChoice = [&](const QString &tag) {
        const QString text = tag + QString(choiceLength, u'r');
        t.addEspReceived(u"amy"_qs, text);
        say('c', u"ESP from amy: "_qs + text);
    };
    if (keptAhead) {
        newMarker();
        newChoice(roll);
    }
    const QStringList texts = {u"lol"_qs, QString(700, u'x'), u"caf\u00E9 \u20AC"_qs, u"\u0100 not in the code page"_qs,
                               u"brb"_qs};
    // Works out the expected lines from everything that came, independently of the transcript. A
    // line that has left is kept if no later line of its kind has left too. With a scrollback of 1
    // and the kinds m, c, blank, blank, three have left: m and c stay, the first blank goes, and
    // the last line follows as the recent one. A newer marker still among the recent lines does
    // not replace the older one yet.
    const auto reference = [&] {
        const qsizetype recent = std::min(scrollback, qsizetype(came.size()));
        const qsizetype left = came.size() - recent;
        QStringList lines;
        for (qsizetype k = 0; k < left; ++k) {
            if (kinds[k] != ' ' && !kinds.mid(k + 1, left - k - 1).contains(kinds[k]))
                lines.append(came[k]);
        }
        return lines + came.mid(left);
    };
    QByteArray held, heldCopy;
    const auto fetch = [&] {
        // A failed check returns only from this lambda, which is why callers ask
        // currentTestFailed() after each fetch.
        QVERIFY(held == heldCopy);
        // The fetch itself may not touch what the last one still holds.
        const QByteArray fetched = t.bytes();
        QVERIFY(held == heldCopy);
        QCOMPARE(fetched, Cp1252::encode(QString(reference().join(u"\r\n") + u"\r\n")));
        if (holdFetch) {
            held = fetched;
            heldCopy = QByteArray(fetched.constData(), fetched.size());
        } else {
            // Clearing both gives up the reference to the buffer and keeps the comparison at the
            // next fetch true.
            held = heldCopy = QByteArray();
        }
    };
    // The scrollback is filled about three times over, and the 400 give small ones a long run as
    // well: 1 gives 403 lines, 1000 gives 3400.
    const int count = int(3 * scrollback) + 400;
    for (int i = 0; i < count; ++i) {
        if (keptAhead && i % 97 == 50)
            newMarker();
        else if (keptAhead && i % 41 == 20)
            newChoice(i % 2 ? roll : pass);
        // The number makes each chatter line unique, so a line lost, repeated or out of place
        // shows up in the comparison. Choices, at i = 20, 61, 102 and so on, alternate between
        // pass and roll because 41 is odd.
        const QString text = texts[i % texts.size()] + QString::number(i);
        t.addPublic(u"mal"_qs, text);
        say(' ', u"mal: "_qs + text);
        if (i % handEvery != 0)
            continue;
        fetch();
        if (QTest::currentTestFailed())
            return;
        // Reached only after a fetch. With 100 lines and a fetch every 61, the count is 700 and
        // the shrink comes at i = 366, the first fetch at or past 350.
        if (shrinkTo > 0 && 2 * i >= count) {
            // The lines that leave now leave a buffer the fetch may still hold.
            t.setMaxLines(shrinkTo);
            // The reference lambda captures scrollback by reference, so it must change along with
            // the transcript's bound or the next fetch is compared with the wrong lines. Setting
            // shrinkTo to 0 makes this happen once.
            scrollback = shrinkTo;
            shrinkTo = 0;
            // Fetches again with no line added in between, so the hand-over straight after the
            // shrink is checked by itself.
            fetch();
            if (QTest::currentTestFailed())
                return;
        }
    }
    QVERIFY(held == heldCopy);
    const QStringList lines = reference();
    QCOMPARE(t.lines(), lines);
    QCOMPARE(t.text(), lines.join(u"\r\n") + u"\r\n");
    QCOMPARE(t.textSize(), t.text().size());
}

QTEST_MAIN(TestTranscript)
#include "tst_transcript.moc"
