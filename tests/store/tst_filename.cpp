// Names of files kept as their bytes: every byte string comes back as it
// went in, text stays the text Qt reads, and people see the bytes that are
// no text as \xff.
#include "store/filename.h"

#include <QTest>

class TestFileName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytesComeBackAsTheyWent_data();
    void bytesComeBackAsTheyWent();
};

void TestFileName::bytesComeBackAsTheyWent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("/a/games.sqlite") << QStringLiteral("/a/games.sqlite");
    QTest::newRow("text of two, three and four bytes")
        << QByteArray("/\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x96.sqlite") << QString::fromUtf8("/é€🐖.sqlite");
    QTest::newRow("bytes that are no text")
        << QByteArray("/x/\xff\xfe.sqlite") << QStringLiteral("/x/\\xff\\xfe.sqlite");
    QTest::newRow("a cut sequence") << QByteArray("\xe2\x82") << QStringLiteral("\\xe2\\x82");
    QTest::newRow("a cut sequence before text") << QByteArray("\xf0\x9f.a") << QStringLiteral("\\xf0\\x9f.a");
    QTest::newRow("an overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\\xc0\\xaf");
    QTest::newRow("an overlong three-byte form") << QByteArray("\xe0\x80\xaf") << QStringLiteral("\\xe0\\x80\\xaf");
    // What a surrogate would be in UTF-8 is no text: it must not pass for
    // a byte kept as one.
    QTest::newRow("a surrogate in UTF-8") << QByteArray("\xed\xb3\xbf") << QStringLiteral("\\xed\\xb3\\xbf");
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\\xf4\\x90\\x80\\x80");
    QTest::newRow("a lone continuation byte") << QByteArray("a\x80z") << QStringLiteral("a\\x80z");
}

void TestFileName::bytesComeBackAsTheyWent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString name = FileName::fromBytes(bytes);
    QCOMPARE(FileName::toBytes(name), bytes);
    QCOMPARE(FileName::shown(name), shown);
    const bool text = QString::fromUtf8(bytes).toUtf8() == bytes;
    QCOMPARE(FileName::isText(name), text);
    // A name that is text is the one Qt reads, and names the same file.
    if (text)
        QCOMPARE(name, QString::fromUtf8(bytes));
}

QTEST_GUILESS_MAIN(TestFileName)
#include "tst_filename.moc"
