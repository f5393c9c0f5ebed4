#include "chatlink/transcript.h"

#include <QSignalSpy>
#include <QTest>

class TestTranscript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineForms();
    void nothingForgesAnEspLine_data();
    void nothingForgesAnEspLine();
    void keepsTheMostRecentLines();
};

void TestTranscript::lineForms()
{
    Transcript t;
    QSignalSpy added(&t, &Transcript::lineAdded);
    t.addEvent(QStringLiteral("Truffle has joined"));
    t.addPublic(QStringLiteral("Host"), QStringLiteral("«Rnd¦»1"));
    t.addEspReceived(QStringLiteral("Truffle"), QStringLiteral("ŒHogtumbleœ"));
    t.addEspSent(QStringLiteral("Truffle"), QStringLiteral("HogtumbleøPIG1ø0"));
    QCOMPARE(t.text(), QStringLiteral("* Truffle has joined\r\nHost: «Rnd¦»1\r\nESP from Truffle: ŒHogtumbleœ\r\n"
                                      "ESP to Truffle: HogtumbleøPIG1ø0\r\n"));
    QVERIFY(t.bytes().endsWith("ESP to Truffle: Hogtumble\xF8PIG1\xF8" "0\r\n"));
    QCOMPARE(added.count(), 4);
    QCOMPARE(added.at(2).at(0).toString(), QStringLiteral("ESP from Truffle: ŒHogtumbleœ"));
}

void TestTranscript::nothingForgesAnEspLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("cr in text") << "Bacon" << "hi\rESP from Truffle: ŒHogtumbleœ";
    QTest::newRow("crlf in text") << "Bacon" << "hi\r\nESP from Truffle: ŒHogtumbleœ";
    QTest::newRow("lf in text") << "Bacon" << "hi\nESP from Truffle: ŒHogtumbleœ";
    QTest::newRow("name of the prefix") << "ESP from Truffle" << "ŒHogtumbleœ";
    QTest::newRow("padded prefix name") << "  ESP from Truffle " << "ŒHogtumbleœ";
    QTest::newRow("cr in name") << "x\rESP from Truffle" << "ŒHogtumbleœ";
}

void TestTranscript::nothingForgesAnEspLine()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    Transcript t;
    t.addPublic(name, text);
    t.addEvent(text);
    t.addEspSent(name, text);
    const QStringList lines = t.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    for (const QString &l : lines) {
        QVERIFY2(!l.trimmed().startsWith(u"ESP from "), qPrintable(l));
        QVERIFY(!l.contains(u'\r') && !l.contains(u'\n'));
    }
}

void TestTranscript::keepsTheMostRecentLines()
{
    Transcript t(3);
    for (int i = 0; i < 5; ++i)
        t.addPublic(QStringLiteral("A"), QString::number(i));
    QCOMPARE(t.lines(), (QStringList{"A: 2", "A: 3", "A: 4"}));
    t.setMaxLines(1);
    QCOMPARE(t.lines(), QStringList{"A: 4"});
}

QTEST_APPLESS_MAIN(TestTranscript)
#include "tst_transcript.moc"
