/*
 * Checks the conversion between QString text and Windows-1252 bytes in both directions. One test
 * sends all 256 byte values through decode and encode. Others pin single characters, the five
 * unassigned bytes, and the question mark that stands in for what the code page cannot hold. The
 * tests share no state, so their order does not matter, and the _data methods feed rows to the
 * test of the same name.
 */
#include "chatlink/cp1252.h"

#include <QTest>

class TestCp1252 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyByteRoundTrips();
    void unassignedBytesDecodeAsWindowsDoes();
    void gameCharacters_data();
    void gameCharacters();
    void latin1WouldNotServe();
    void unrepresentableBecomesQuestionMark_data();
    void unrepresentableBecomesQuestionMark();
};

void TestCp1252::everyByteRoundTrips()
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = Cp1252::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(Cp1252::encode(text), all);
    // Distinct bytes must give distinct characters, or the mapping loses text.
    QSet<QChar> seen(text.begin(), text.end());
    QCOMPARE(seen.size(), 256);
    // Appended to text of its own, wherever that ends: the same characters
    // after it.
    for (const qsizetype lead : {0, 1, 7}) {
        // Seven characters ahead of the decoded ones show that appending starts at the string's
        // own end and leaves what is there alone.
        QString appended(lead, u'a');
        Cp1252::appendDecoded(all, appended);
        QCOMPARE(appended, QString(lead, u'a') + text);
    }
}

void TestCp1252::unassignedBytesDecodeAsWindowsDoes()
{
    // These five bytes decode to the control character of the same number, 0x81 to U+0081, which
    // lets them survive a round trip.
    for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(Cp1252::decode(QByteArray(1, char(b))), QString(QChar(b)));
    QCOMPARE(Cp1252::decode(QByteArray("\x80\x9F", 2)), QStringLiteral("€Ÿ"));
}

void TestCp1252::gameCharacters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("byte");
    // Only the last two rows have a byte that differs from the code point: U+0152 is 0x8C and
    // U+0153 is 0x9C.
    const QList<QPair<char16_t, int>> table = {
        {0x00AB, 0xAB}, {0x00A6, 0xA6}, {0x00BB, 0xBB}, {0x00AE, 0xAE}, {0x00AF, 0xAF},
        {0x00D7, 0xD7}, {0x00BA, 0xBA}, {0x00A4, 0xA4}, {0x00DD, 0xDD}, {0x00D4, 0xD4},
        {0x00D9, 0xD9}, {0x00F7, 0xF7}, {0x00F8, 0xF8}, {0x0152, 0x8C}, {0x0153, 0x9C},
    };
    for (const auto &[u, b] : table)
        QTest::addRow("U+%04X", unsigned(u)) << QString(QChar(u)) << b;
}

void TestCp1252::gameCharacters()
{
    QFETCH(QString, character);
    QFETCH(int, byte);
    QCOMPARE(Cp1252::encode(character), QByteArray(1, char(byte)));
    QCOMPARE(Cp1252::decode(QByteArray(1, char(byte))), character);
}

void TestCp1252::latin1WouldNotServe()
{
    // The tags carry Œ and œ, which Latin-1 cannot hold at all.
    const QString tag = QStringLiteral("ŒROLLthepigsœ");
    QVERIFY(tag.toLatin1() != Cp1252::encode(tag));
    QCOMPARE(Cp1252::encode(tag), QByteArray("\x8CROLLthepigs\x9C"));
}

void TestCp1252::unrepresentableBecomesQuestionMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cyrillic") << QStringLiteral("aЖb") << QByteArray("a?b");
    // The pig is two UTF-16 units, a surrogate pair, yet must give one question mark and not two.
    QTest::newRow("astral is one character") << QStringLiteral("x🐖y") << QByteArray("x?y");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("euro is held") << QStringLiteral("€") << QByteArray("\x80");
}

void TestCp1252::unrepresentableBecomesQuestionMark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp1252::encode(text), bytes);
}

QTEST_APPLESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
