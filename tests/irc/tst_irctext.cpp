/*
 * Checks the text functions of IrcText against tables: bytes to text and back, cleaning a message
 * for the wire, cutting it into pieces, reading CTCP messages and comparing names. Each _data slot
 * fills a table and the test of the same name runs once per row. Where a function has a
 * counterpart, the result is also sent back through it: encoded characters are decoded, pieces are
 * joined, and a CTCP message is built and parsed again. The functions are called directly, so
 * neither a server nor a connection is involved.
 */
#include "irc/irctext.h"

#include <QTest>

using IrcText::Encoding;
// Allows split_data() to have a column that holds the encoding.
Q_DECLARE_METATYPE(IrcText::Encoding)

class TestIrcText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decode_data();
    void decode();
    void encodeSpecialCharacters_data();
    void encodeSpecialCharacters();
    void forWire_data();
    void forWire();
    void split_data();
    void split();
    void parseCtcp_data();
    void parseCtcp();
    void sameName_data();
    void sameName();
};

// The rule behind the rows: bytes that are valid UTF-8 throughout are read as UTF-8, and anything
// else is read as Windows-1252 from start to end.
void TestIrcText::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("ROLL") << QStringLiteral("ROLL");
    QTest::newRow("utf-8 tag") << QByteArray("\xc5\x92ROLLthepigs\xc5\x93") << QStringLiteral("ŒROLLthepigsœ");
    // 8C cannot begin a UTF-8 sequence, so the fallback applies and gives the same text as the row
    // above.
    QTest::newRow("cp1252 tag") << QByteArray("\x8cROLLthepigs\x9c") << QStringLiteral("ŒROLLthepigsœ");
    QTest::newRow("cp1252 marker") << QByteArray("\xabRnd\xa6\xbb") << QStringLiteral("«Rnd¦»");
    // One bad sequence makes the whole text Windows-1252, as its sender meant.
    QTest::newRow("mixed") << QByteArray("\xc3\xa9 \xe9") << QStringLiteral("Ã© é");
    // C0 AF is "/" (2F) written in two bytes where one is enough. UTF-8 forbids that form, so it
    // must not turn into a slash.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("À¯");
    // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 does not allow. The three
    // bytes become three Windows-1252 characters.
    QTest::newRow("surrogate half") << QByteArray("\xed\xa0\x80") << QStringLiteral("í\u00A0€");
    QTest::newRow("lone continuation") << QByteArray("a\x80") << QStringLiteral("a€");
    // C5 announces a second byte that never comes, so it is read as "Å".
    QTest::newRow("cut sequence") << QByteArray("a\xc5") << QStringLiteral("aÅ");
    // The mark is valid UTF-8 and stays in the text as U+FEFF.
    QTest::newRow("byte order mark kept") << QByteArray("\xef\xbb\xbfx") << QStringLiteral("\uFEFFx");
    // U+1F416 lies beyond the 16-bit range and fills two units of the QString.
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x90\x96") << QStringLiteral("🐖");
}

void TestIrcText::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(IrcText::decode(bytes), text);
}

void TestIrcText::encodeSpecialCharacters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("cp1252");
    // One row per character with its bytes in both encodings. The arrow has no place in
    // Windows-1252 and is expected as "?".
    const struct
    {
        const char16_t *c;
        const char *utf8;
        const char *cp1252;
    } rows[] = {
        {u"«", "\xc2\xab", "\xab"}, {u"¦", "\xc2\xa6", "\xa6"}, {u"»", "\xc2\xbb", "\xbb"}, {u"®", "\xc2\xae", "\xae"},
        {u"¯", "\xc2\xaf", "\xaf"}, {u"×", "\xc3\x97", "\xd7"}, {u"º", "\xc2\xba", "\xba"}, {u"¤", "\xc2\xa4", "\xa4"},
        {u"Ý", "\xc3\x9d", "\xdd"}, {u"Ô", "\xc3\x94", "\xd4"}, {u"Ù", "\xc3\x99", "\xd9"}, {u"÷", "\xc3\xb7", "\xf7"},
        {u"ø", "\xc3\xb8", "\xf8"}, {u"Œ", "\xc5\x92", "\x8c"}, {u"œ", "\xc5\x93", "\x9c"}, {u"→", "\xe2\x86\x92", "?"},
    };
    for (const auto &r : rows)
        QTest::newRow(QString::fromUtf16(r.c).toUtf8().constData())
            << QString::fromUtf16(r.c) << QByteArray(r.utf8) << QByteArray(r.cp1252);
}

void TestIrcText::encodeSpecialCharacters()
{
    QFETCH(QString, character);
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, cp1252);
    QCOMPARE(IrcText::encode(character, Encoding::Utf8), utf8);
    QCOMPARE(IrcText::encode(character, Encoding::Cp1252), cp1252);
    // What goes out comes back as it was, in either encoding.
    QCOMPARE(IrcText::decode(utf8), character);
    // The arrow's "?" cannot be turned back. The other Windows-1252 forms are single bytes from 80
    // up, which are never valid UTF-8 alone, so decode() takes its fallback.
    if (cp1252 != "?")
        QCOMPARE(IrcText::decode(cp1252), character);
}

void TestIrcText::forWire_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wire");
    // CR and LF end an IRC line, so the rest would reach the server as a command of its own. Each
    // becomes one blank, which leaves two here.
    QTest::newRow("CR LF") << QStringLiteral("a\r\nQUIT :x") << QStringLiteral("a  QUIT :x");
    // The length is passed because the text would otherwise end at the NUL.
    QTest::newRow("NUL") << QString::fromUtf16(u"a\0b", 3) << QStringLiteral("a b");
    // A message that starts with this mark would be taken for CTCP. Replacing the first one is
    // enough, so the closing mark stays.
    QTest::newRow("leading CTCP mark") << QStringLiteral("\x01VERSION\x01") << QStringLiteral(" VERSION\x01");
    QTest::newRow("inner CTCP mark stays") << QStringLiteral("a\x01") << QStringLiteral("a\x01");
    // The literal is in two parts because "b" is a hex digit and would be read as part of the
    // escape.
    QTest::newRow("formatting stays") << QStringLiteral("\x02"
                                                        "bold\x0f")
                                      << QStringLiteral("\x02"
                                                        "bold\x0f");
    QTest::newRow("game text") << QStringLiteral("«Rnd¦»") << QStringLiteral("«Rnd¦»");
}

void TestIrcText::forWire()
{
    QFETCH(QString, text);
    QFETCH(QString, wire);
    QCOMPARE(IrcText::forWire(text), wire);
}

// The limit counts encoded bytes, not characters, so the same text can be cut differently in each
// encoding.
void TestIrcText::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QStringList>("pieces");

    // A text of exactly the limit is not cut.
    QTest::newRow("fits") << QStringLiteral("abcd") << 4 << Encoding::Utf8 << QStringList{u"abcd"_qs};
    QTest::newRow("ascii") << QStringLiteral("abcdefghij") << 4 << Encoding::Utf8
                           << QStringList{u"abcd"_qs, u"efgh"_qs, u"ij"_qs};
    // "Œ" takes two bytes in UTF-8: it never straddles the cut.
    QTest::newRow("two-byte letter") << QStringLiteral("aŒbŒ") << 2 << Encoding::Utf8
                                     << QStringList{u"a"_qs, u"Œ"_qs, u"b"_qs, u"Œ"_qs};
    // "Œ" is a single byte here, so two characters fit where UTF-8 has room for one "Œ".
    QTest::newRow("same in cp1252") << QStringLiteral("aŒbŒ") << 2 << Encoding::Cp1252
                                    << QStringList{u"aŒ"_qs, u"bŒ"_qs};
    // The pig takes four bytes and fills a piece alone: with the "a" before it there would be
    // five.
    QTest::newRow("surrogate pair") << QStringLiteral("a🐖b") << 4 << Encoding::Utf8
                                    << QStringList{u"a"_qs, u"🐖"_qs, u"b"_qs};
    // e + combining acute is one character to a reader: three bytes together.
    QTest::newRow("combining accent") << QStringLiteral("ae\u0301e") << 3 << Encoding::Utf8
                                      << QStringList{u"a"_qs, u"e\u0301"_qs, u"e"_qs};
    // The whole character takes 1 + 2 + 2 = 5 bytes and cannot stay together within 3. It is cut
    // between code points, and the second accent stands alone.
    QTest::newRow("accent wider than the limit")
        << QStringLiteral("e\u0301\u0301") << 3 << Encoding::Utf8 << QStringList{u"e\u0301"_qs, u"\u0301"_qs};
    // A code point is not broken even when it exceeds the limit: the second piece has four bytes
    // where two were asked for.
    QTest::newRow("code point wider than the limit")
        << QStringLiteral("a🐖") << 2 << Encoding::Utf8 << QStringList{u"a"_qs, u"🐖"_qs};
    // An empty text gives no pieces, not one empty piece.
    QTest::newRow("empty") << QString() << 10 << Encoding::Utf8 << QStringList{};
    // The first six bytes are "abcde " with a blank at the end. The cut moves in front of it,
    // since a blank at the end of a message may be lost on the way.
    QTest::newRow("a blank opens the next piece")
        << QStringLiteral("abcde fgh") << 6 << Encoding::Utf8 << QStringList{u"abcde"_qs, u" fgh"_qs};
    // Both blanks move on together and count there: "  efgh" fills the six bytes, and "ij k" is
    // left.
    QTest::newRow("blanks open the next piece")
        << QStringLiteral("abcd  efghij k") << 6 << Encoding::Utf8 << QStringList{u"abcd"_qs, u"  efgh"_qs, u"ij k"_qs};
    // Moving these blanks on would leave an empty piece and no progress, so the cut stays at three
    // bytes.
    QTest::newRow("only blanks stay where they are")
        << QStringLiteral("     x") << 3 << Encoding::Utf8 << QStringList{u"   "_qs, u"  x"_qs};
    QTest::newRow("blank at the very end stays")
        << QStringLiteral("ab ") << 4 << Encoding::Utf8 << QStringList{u"ab "_qs};
}

void TestIrcText::split()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(Encoding, encoding);
    QFETCH(QStringList, pieces);
    const QStringList got = IrcText::split(text, maxBytes, encoding);
    QCOMPARE(got, pieces);
    // Joining the pieces must give back the text, so no cut may drop or add a character.
    QCOMPARE(got.join(QString()), text);
}

void TestIrcText::parseCtcp_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isCtcp");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("argument");
    // Split for the same reason as the bold text above: "A" is a hex digit too.
    QTest::newRow("action") << QByteArray("\x01"
                                          "ACTION waves hello\x01")
                            << true << QByteArray("ACTION") << QByteArray("waves hello");
    QTest::newRow("version") << QByteArray("\x01VERSION\x01") << true << QByteArray("VERSION") << QByteArray();
    // The closing mark may be missing; the argument then runs to the end of the text.
    QTest::newRow("unclosed") << QByteArray("\x01PING 123") << true << QByteArray("PING") << QByteArray("123");
    // The mark counts only as the first byte.
    QTest::newRow("mark later is text") << QByteArray("hi \x01VERSION\x01") << false << QByteArray() << QByteArray();
    QTest::newRow("plain") << QByteArray("ROLL") << false << QByteArray() << QByteArray();
}

void TestIrcText::parseCtcp()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, isCtcp);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, argument);
    const auto c = IrcText::parseCtcp(text);
    QCOMPARE(bool(c), isCtcp);
    // Rows that are no CTCP leave the command and argument unchecked.
    if (c) {
        QCOMPARE(c->command, command);
        QCOMPARE(c->argument, argument);
        // Builds the message anew with ctcp() and parses it; for VERSION the empty argument has to
        // come back empty.
        QCOMPARE(IrcText::parseCtcp(IrcText::ctcp(command, argument))->argument, argument);
    }
}

void TestIrcText::sameName_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QByteArray>("casemapping"); // as the server announces it
    QTest::addColumn<bool>("same");
    QTest::newRow("case") << u"Amy"_qs << u"aMY"_qs << QByteArray("rfc1459") << true;
    QTest::newRow("case in ascii") << u"Amy"_qs << u"aMY"_qs << QByteArray("ascii") << true;
    QTest::newRow("brackets rfc1459") << u"a[b]\\~"_qs << u"a{b}|^"_qs << QByteArray("rfc1459") << true;
    // The ascii mapping folds letters and nothing else.
    QTest::newRow("brackets ascii") << u"a[b]"_qs << u"a{b}"_qs << QByteArray("ascii") << false;
    QTest::newRow("brackets strict-rfc1459") << u"a[b]\\"_qs << u"a{b}|"_qs << QByteArray("strict-rfc1459") << true;
    // The strict form folds the brackets and the backslash but keeps "^" and "~" apart, which is
    // where it differs from rfc1459.
    QTest::newRow("caret strict-rfc1459") << u"a^"_qs << u"a~"_qs << QByteArray("strict-rfc1459") << false;
    QTest::newRow("caret rfc1459") << u"a^"_qs << u"a~"_qs << QByteArray("rfc1459") << true;
    // A mapping that is not recognised is treated as rfc1459, so the brackets match.
    QTest::newRow("unknown mapping reads as rfc1459") << u"Pig[1]"_qs << u"pig{1}"_qs << QByteArray("rfc7613") << true;
    // The ends of the alphabet fold too, in every mapping.
    QTest::newRow("Z and z, rfc1459") << u"ZaZ"_qs << u"zAz"_qs << QByteArray("rfc1459") << true;
    QTest::newRow("Z and z, ascii") << u"Zed"_qs << u"zED"_qs << QByteArray("ascii") << true;
    QTest::newRow("Z and z, strict-rfc1459") << u"Zz"_qs << u"zZ"_qs << QByteArray("strict-rfc1459") << true;
    // "[" directly follows "Z" in ASCII, so a range that is off by one at this end could confuse
    // them.
    QTest::newRow("Z is not [") << u"Z"_qs << u"["_qs << QByteArray("rfc1459") << false;
    // Letters outside ASCII are compared as they are.
    QTest::newRow("letters beyond ascii") << u"Émile"_qs << u"émile"_qs << QByteArray("rfc1459") << false;
    // The whole names must agree, not just the length of the shorter one.
    QTest::newRow("prefix") << u"amy"_qs << u"amy_"_qs << QByteArray("rfc1459") << false;
}

void TestIrcText::sameName()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QByteArray, casemapping);
    QFETCH(bool, same);
    // caseMapping() turns the announced name into the value that sameName() takes, so each row
    // tests both.
    QCOMPARE(IrcText::sameName(a, b, IrcText::caseMapping(casemapping)), same);
}

QTEST_GUILESS_MAIN(TestIrcText)
#include "tst_irctext.moc"
