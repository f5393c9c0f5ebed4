/*
 * Checks, with Qt Test tables, how IRC lines are parsed, queried and written back, and how a byte
 * stream is cut into lines. Each test slot runs once per row of the slot with the same name plus
 * "_data", and fetches the row's columns by name. The message tests hand IrcMessage a whole line
 * or a command with parameters, while the reader test feeds chunks to IrcLineReader and collects
 * the lines it calls back with. Rows share no state, because each run builds its own message or
 * reader.
 */
#include "irc/irclinereader.h"
#include "irc/ircmessage.h"

#include <QTest>

class TestIrcMessage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void unparsable_data();
    void unparsable();
    void serialize_data();
    void serialize();
    void sourceAndNumeric_data();
    void sourceAndNumeric();
    void tags_data();
    void tags();
    void lineReader_data();
    void lineReader();
};

// Values in a row must follow the order and types of the addColumn() calls, since Qt Test matches
// them by position.
void TestIrcMessage::parse_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("tags");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArrayList>("params");
    // What serialize() gives back: the same line without the source and tags
    // and with the one ":" the protocol needs.
    QTest::addColumn<QByteArray>("canonical");

    // The ":" marks the last parameter and is not part of it. It is missing from the canonical
    // form because "irc.test" has no blank, is not empty and does not start with a colon.
    QTest::newRow("ping") << QByteArray("PING :irc.test") << QByteArray() << QByteArray() << QByteArray("PING")
                          << QByteArrayList{"irc.test"} << QByteArray("PING irc.test");
    QTest::newRow("privmsg with blanks") << QByteArray(":amy!~a@h PRIVMSG #pigs :hello  there ") << QByteArray()
                                         << QByteArray("amy!~a@h") << QByteArray("PRIVMSG")
                                         << QByteArrayList{"#pigs", "hello  there "}
                                         << QByteArray("PRIVMSG #pigs :hello  there ");
    QTest::newRow("tags and numeric") << QByteArray("@time=2024-01-01T00:00:00Z :srv 001 me :Welcome home")
                                      << QByteArray("time=2024-01-01T00:00:00Z") << QByteArray("srv")
                                      << QByteArray("001") << QByteArrayList{"me", "Welcome home"}
                                      << QByteArray("001 me :Welcome home");
    QTest::newRow("CR before the LF") << QByteArray("PING :x\r") << QByteArray() << QByteArray() << QByteArray("PING")
                                      << QByteArrayList{"x"} << QByteArray("PING x");
    // Only a CR at the very end is dropped, so this one stays in the parameter. The empty
    // canonical value means serialize() refuses the message.
    QTest::newRow("CR inside stays") << QByteArray("PRIVMSG me :a\rb") << QByteArray() << QByteArray()
                                     << QByteArray("PRIVMSG") << QByteArrayList{"me", "a\rb"} << QByteArray();
    // A bare ":" still counts as a parameter: the list has two entries, the second empty. Without
    // the colon in the output that entry would be lost.
    QTest::newRow("empty trailing") << QByteArray(":a PRIVMSG #c :") << QByteArray() << QByteArray("a")
                                    << QByteArray("PRIVMSG") << QByteArrayList{"#c", ""} << QByteArray("PRIVMSG #c :");
    // Blanks before the command and between parameters are skipped as a run, so they yield no
    // empty parameters. The way back writes single blanks.
    QTest::newRow("runs of blanks") << QByteArray("  MODE   #c   +o  amy") << QByteArray() << QByteArray()
                                    << QByteArray("MODE") << QByteArrayList{"#c", "+o", "amy"}
                                    << QByteArray("MODE #c +o amy");
    QTest::newRow("colon inside trailing")
        << QByteArray("PRIVMSG #c :a :b") << QByteArray() << QByteArray() << QByteArray("PRIVMSG")
        << QByteArrayList{"#c", "a :b"} << QByteArray("PRIVMSG #c :a :b");
    // The first colon is the marker and the second is text, so "::)" gives ":)". Writing ":)"
    // without a marker would read back as ")".
    QTest::newRow("trailing that starts with a colon")
        << QByteArray("PRIVMSG #c ::)") << QByteArray() << QByteArray() << QByteArray("PRIVMSG")
        << QByteArrayList{"#c", ":)"} << QByteArray("PRIVMSG #c ::)");
    QTest::newRow("no params") << QByteArray("QUIT") << QByteArray() << QByteArray() << QByteArray("QUIT")
                               << QByteArrayList{} << QByteArray("QUIT");
    // Bytes pass through undecoded, even where they are not valid UTF-8.
    QTest::newRow("high bytes pass") << QByteArray("PRIVMSG me :\x8c\x9c\xff") << QByteArray() << QByteArray()
                                     << QByteArray("PRIVMSG") << QByteArrayList{"me", "\x8c\x9c\xff"}
                                     << QByteArray("PRIVMSG me \x8c\x9c\xff");
}

void TestIrcMessage::parse()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, tags);
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, command);
    QFETCH(QByteArrayList, params);
    QFETCH(QByteArray, canonical);
    const auto m = IrcMessage::parse(line);
    // QVERIFY returns from the slot on failure, so the lines below never dereference an empty
    // result.
    QVERIFY(m);
    QCOMPARE(m->tags, tags);
    QCOMPARE(m->prefix, prefix);
    QCOMPARE(m->command, command);
    QCOMPARE(m->params, params);
    // A CR inside a parameter is refused rather than written out.
    QCOMPARE(m->serialize(), canonical);
}

// What these rows have in common is that no command is left once blanks, a final CR, the tags or
// the prefix are taken away.
void TestIrcMessage::unparsable_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blanks") << QByteArray("   ");
    QTest::newRow("CR alone") << QByteArray("\r");
    QTest::newRow("prefix only") << QByteArray(":amy!a@h");
    QTest::newRow("prefix and blanks") << QByteArray(":amy   ");
    QTest::newRow("tags only") << QByteArray("@a=b");
}

void TestIrcMessage::unparsable()
{
    QFETCH(QByteArray, line);
    QVERIFY(!IrcMessage::parse(line));
}

void TestIrcMessage::serialize_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArrayList>("params");
    QTest::addColumn<QByteArray>("expected"); // empty: refused

    QTest::newRow("plain last") << QByteArray("JOIN") << QByteArrayList{"#pigs"} << QByteArray("JOIN #pigs");
    QTest::newRow("blank in last") << QByteArray("PRIVMSG") << QByteArrayList{"#pigs", "a b"}
                                   << QByteArray("PRIVMSG #pigs :a b");
    QTest::newRow("empty last") << QByteArray("PRIVMSG") << QByteArrayList{"#pigs", ""}
                                << QByteArray("PRIVMSG #pigs :");
    QTest::newRow("colon first in last") << QByteArray("PRIVMSG") << QByteArrayList{"#pigs", ":x"}
                                         << QByteArray("PRIVMSG #pigs ::x");
    QTest::newRow("numeric") << QByteArray("001") << QByteArrayList{"me", "hi there"} << QByteArray("001 me :hi there");
    QTest::newRow("CR in text") << QByteArray("PRIVMSG") << QByteArrayList{"#pigs", "a\rQUIT"} << QByteArray();
    QTest::newRow("LF in text") << QByteArray("PRIVMSG") << QByteArrayList{"#pigs", "a\nQUIT"} << QByteArray();
    // The explicit length keeps the NUL and the "b". Built from the bare literal, the array would
    // end at "a" and be plain valid text.
    QTest::newRow("NUL in text") << QByteArray("PRIVMSG") << QByteArrayList{"#pigs", QByteArray("a\0b", 3)}
                                 << QByteArray();
    QTest::newRow("LF in target") << QByteArray("PRIVMSG") << QByteArrayList{"amy\nQUIT", "x"} << QByteArray();
    // Only the last parameter can carry the ":" marker. Written out, "PRIVMSG amy bob x" would
    // read back as three parameters instead of two.
    QTest::newRow("blank in target") << QByteArray("PRIVMSG") << QByteArrayList{"amy bob", "x"} << QByteArray();
    // Written out, "PRIVMSG :amy x" would read back as the single parameter "amy x".
    QTest::newRow("colon target") << QByteArray("PRIVMSG") << QByteArrayList{":amy", "x"} << QByteArray();
    // An empty parameter before the last leaves just two blanks in a row, which parse() skips, so
    // "x" would become the target.
    QTest::newRow("empty target") << QByteArray("PRIVMSG") << QByteArrayList{"", "x"} << QByteArray();
    QTest::newRow("command with blank") << QByteArray("PRIV MSG") << QByteArrayList{"x"} << QByteArray();
    QTest::newRow("empty command") << QByteArray() << QByteArrayList{"x"} << QByteArray();
    // Digits make a command only as a group of three: "001" passes above, "01" does not, and "P1"
    // below fails for mixing letters and digits.
    QTest::newRow("two-digit numeric") << QByteArray("01") << QByteArrayList{"x"} << QByteArray();
    QTest::newRow("mixed command") << QByteArray("P1") << QByteArrayList{"x"} << QByteArray();
}

void TestIrcMessage::serialize()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArrayList, params);
    QFETCH(QByteArray, expected);
    const QByteArray line = IrcMessage::make(command, params).serialize();
    QCOMPARE(line, expected);
    // Lines that were not refused must survive a round trip, which shows that a marker added for
    // "a b" or ":x" is taken off again by parse().
    if (!line.isEmpty()) {
        const auto back = IrcMessage::parse(line);
        QVERIFY(back);
        QCOMPARE(back->params, params);
    }
}

void TestIrcMessage::sourceAndNumeric_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("nick");
    QTest::addColumn<int>("numeric");
    QTest::newRow("full source") << QByteArray(":amy!~a@host PRIVMSG #c :x") << QByteArray("amy") << 0;
    // With no "!" in the source, the "@" ends the nick instead.
    QTest::newRow("no user") << QByteArray(":amy@host PRIVMSG #c :x") << QByteArray("amy") << 0;
    // Some servers let a nick hold an "@": the nick ends at the "!".
    QTest::newRow("nick with an @") << QByteArray(":a@b!~u@host PRIVMSG #c :x") << QByteArray("a@b") << 0;
    // The "!" has to be looked for first. Cutting at the first "@" would leave an empty nick here.
    QTest::newRow("nick that is an @") << QByteArray(":@!~u@host PRIVMSG #c :x") << QByteArray("@") << 0;
    QTest::newRow("server") << QByteArray(":irc.test 433 * amy :taken") << QByteArray("irc.test") << 433;
    QTest::newRow("none") << QByteArray("PING :x") << QByteArray() << 0;
    // "+12" is three characters long and a plain number conversion would accept it, so the digits
    // themselves have to be checked. The line still parses; numeric() just gives 0.
    QTest::newRow("signed is no numeric") << QByteArray(":s +12 x") << QByteArray("s") << 0;
    QTest::newRow("four digits") << QByteArray(":s 1234 x") << QByteArray("s") << 0;
}

void TestIrcMessage::sourceAndNumeric()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, nick);
    QFETCH(int, numeric);
    const auto m = IrcMessage::parse(line);
    QVERIFY(m);
    QCOMPARE(m->sourceNick(), nick);
    QCOMPARE(m->numeric(), numeric);
}

void TestIrcMessage::tags_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value"); // "<none>" when the tag is not there
    QTest::newRow("one tag") << QByteArray("@account=amy :a!u@h PRIVMSG #c :x") << QByteArray("account")
                             << QByteArray("amy");
    QTest::newRow("among others") << QByteArray("@time=1;account=amy;msgid=9 :a!u@h PRIVMSG #c :x")
                                  << QByteArray("account") << QByteArray("amy");
    // On the wire the value is a\sb\:c\\d\ze. "\s" becomes a blank, "\:" a semicolon and "\\" one
    // backslash, while the unknown "\z" loses its backslash and keeps the "z".
    QTest::newRow("escapes") << QByteArray("@account=a\\sb\\:c\\\\d\\ze :a PRIVMSG #c :x") << QByteArray("account")
                             << QByteArray("a b;c\\dze");
    QTest::newRow("a backslash at the end is dropped")
        << QByteArray("@account=ab\\ :a PRIVMSG #c :x") << QByteArray("account") << QByteArray("ab");
    QTest::newRow("no value") << QByteArray("@draft/bot :a PRIVMSG #c :x") << QByteArray("draft/bot") << QByteArray();
    QTest::newRow("a prefix of another name")
        << QByteArray("@accountx=amy :a PRIVMSG #c :x") << QByteArray("account") << QByteArray("<none>");
    QTest::newRow("no tags") << QByteArray(":a PRIVMSG #c :x") << QByteArray("account") << QByteArray("<none>");
}

void TestIrcMessage::tags()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    const auto m = IrcMessage::parse(line);
    QVERIFY(m);
    QCOMPARE(m->tag(name).value_or("<none>"), value);
}

void TestIrcMessage::lineReader_data()
{
    QTest::addColumn<bool>("tagsAllowed");
    QTest::addColumn<QByteArrayList>("chunks"); // as the socket hands them over
    QTest::addColumn<QByteArrayList>("lines");

    // IRC allows 512 bytes for a line with its CR LF, which leaves 510 for the text.
    const QByteArray x510(510, 'x');
    const QByteArray e = "\xc3\xa9"; // é in UTF-8
    // The CR and its LF arrive in different chunks, and so do the halves of "PING". The second LF
    // in a row delivers an empty line rather than being swallowed.
    QTest::newRow("lines across chunks") << false << QByteArrayList{"PING :a\r", "\nPIN", "G :b\n\n"}
                                         << QByteArrayList{"PING :a", "PING :b", ""};
    QTest::newRow("510 bytes stay whole") << false << QByteArrayList{x510 + "\r\n"} << QByteArrayList{x510};
    QTest::newRow("510 bytes and a bare LF") << false << QByteArrayList{x510 + "\n"} << QByteArrayList{x510};
    QTest::newRow("511 bytes lose one") << false << QByteArrayList{x510 + "y\r\n"} << QByteArrayList{x510};
    // What exceeds the limit is thrown away up to the next LF, so the tail never shows up as a
    // line of its own.
    QTest::newRow("60,000 bytes, then the next line")
        << false << QByteArrayList{QByteArray(60000, 'x') + "\r\nPING :z\r\n"} << QByteArrayList{x510, "PING :z"};
    // The reader has to remember between feeds that it is discarding, and cope with a CR that ends
    // one chunk while its LF opens the next.
    QTest::newRow("a line that does not end, in pieces")
        << false << QByteArrayList{QByteArray(30000, 'x'), QByteArray(30000, 'x') + '\r', "\nPING :z\r", "\n"}
        << QByteArrayList{x510, "PING :z"};
    // 509 bytes plus the two of "é" make 511. A cut at 510 would keep a lone \xc3, so the whole
    // character goes and 509 bytes remain.
    QTest::newRow("a cut inside a character keeps none of it")
        << false << QByteArrayList{QByteArray(509, 'x') + e + "\r\n"} << QByteArrayList{QByteArray(509, 'x')};
    QTest::newRow("a cut after a whole character keeps it")
        << false << QByteArrayList{QByteArray(508, 'x') + e + "yy\r\n"} << QByteArrayList{QByteArray(508, 'x') + e};
    const QByteArray tags = '@' + QByteArray(8000, 't') + ' ';
    const QByteArray body = ":amy!a@h PRIVMSG #pigs :" + QByteArray(1000, 'y');
    QTest::newRow("tags the server did not announce count as the line")
        << false << QByteArrayList{tags + body + "\r\n"} << QByteArrayList{tags.left(510)};
    // The 8002 bytes of tags, closing blank included, do not eat into the body's 510. The second
    // line has no tags and is still cut to 510, so the unused tag allowance does not pass to the
    // body.
    QTest::newRow("announced tags have an allowance of their own")
        << true << QByteArrayList{tags + body + "\r\n", body.left(600) + "\r\n"}
        << QByteArrayList{tags + body.left(510), body.left(510)};
    // The blank that ends the tags lies beyond the allowance, so "PING :x" is dropped with the
    // excess. What is delivered has no blank, and parse() finds no command in it.
    QTest::newRow("tags past their allowance leave no command")
        << true << QByteArrayList{'@' + QByteArray(9000, 't') + " PING :x\r\nPING :y\r\n"}
        << QByteArrayList{'@' + QByteArray(8190, 't'), "PING :y"};
}

void TestIrcMessage::lineReader()
{
    QFETCH(bool, tagsAllowed);
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArrayList, lines);
    IrcLineReader reader;
    reader.setTagsAllowed(tagsAllowed);
    QByteArrayList got;
    for (const QByteArray &chunk : chunks) {
        reader.feed(chunk, [&](const QByteArray &line) {
            got.append(line);
            return true;
        });
        // Checked after each chunk, so a reader that hoards an unfinished line fails at once, for
        // instance after the first 30,000 bytes, even if its final lines are right.
        QVERIFY(reader.buffered() <= (tagsAllowed ? IrcLineReader::kMaxTags : 0) + IrcLineReader::kMaxBody + 1);
    }
    // Comparing the sizes first ends the test on a mismatch and keeps got.at(i) in range.
    QCOMPARE(got.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(got.at(i), lines.at(i));
    // Each row's input ends with an LF, so nothing may be left waiting.
    QCOMPARE(reader.buffered(), 0);
}

// Runs the slots under a QCoreApplication, with no display needed. The moc output is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestIrcMessage)
#include "tst_ircmessage.moc"
