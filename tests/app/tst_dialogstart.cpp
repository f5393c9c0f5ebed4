// A start from the connect dialog that the room refuses asks again, with the
// reason, until one holds or the host gives up.
#include "app/dialogstart.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestDialogStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void asksAgainWithTheReason_data();
    void asksAgainWithTheReason();
};

void TestDialogStart::asksAgainWithTheReason_data()
{
    // Each try of the program: why the room refused it (empty: it started)
    // and its status. The host gives up at any ask after the last try.
    QTest::addColumn<QStringList>("refusals");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("status");
    QTest::newRow("gives up at once") << QStringList{} << QList<int>{} << QStringList{QString()} << 0;
    QTest::newRow("starts") << QStringList{QString()} << QList<int>{0} << QStringList{QString()} << 0;
    QTest::newRow("refused, then starts") << QStringList{u"wrong password"_s, QString()} << QList<int>{1, 0}
                                          << QStringList{QString(), u"wrong password"_s} << 0;
    QTest::newRow("refused twice, then gives up") << QStringList{u"no server"_s, u"nick taken"_s} << QList<int>{1, 1}
                                                  << QStringList{QString(), u"no server"_s, u"nick taken"_s} << 1;
    QTest::newRow("ends with a status of its own")
        << QStringList{QString()} << QList<int>{2} << QStringList{QString()} << 2;
}

void TestDialogStart::asksAgainWithTheReason()
{
    QFETCH(QStringList, refusals);
    QFETCH(QList<int>, statuses);
    QFETCH(QStringList, asked);
    QFETCH(int, status);
    QStringList heard;
    qsizetype tries = 0;
    const int ended = DialogStart::run(
        [&](const QString &refusal) {
            heard.append(refusal);
            // Bounded: one ask a try, and one more to give up at.
            return heard.size() <= refusals.size();
        },
        [&](QString *refusal) {
            *refusal = refusals.value(tries);
            return statuses.value(tries++);
        });
    QCOMPARE(heard, asked);
    QCOMPARE(tries, refusals.size());
    QCOMPARE(ended, status);
}

QTEST_MAIN(TestDialogStart)
#include "tst_dialogstart.moc"
