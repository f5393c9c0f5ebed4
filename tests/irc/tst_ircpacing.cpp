/*
 * Checks the token bucket and the CTCP limiter, the two parts that decide whether something may be
 * sent yet. Both are given the time as an argument, so a minute passes in a list of numbers
 * without any waiting. Each table row is a script run against one fresh object whose state carries
 * from step to step, so the order of the steps matters and the first wrong answer ends the row. A
 * separate loop checks the bucket's pace over sliding windows.
 */
#include "irc/ircctcplimiter.h"
#include "irc/irctokenbucket.h"

#include <QTest>

// One step of a script: at this time, try to take (or ask how long to wait),
// and what the answer must be.
struct BucketStep
{
    qint64 at;
    bool take;     // tryTake, or else msUntilToken
    qint64 expect; // 1/0 for tryTake, milliseconds for msUntilToken
};
// Lets the list be a column of a test table and be read back with QFETCH.
Q_DECLARE_METATYPE(QList<BucketStep>)

struct LimiterStep
{
    QString sender;
    qint64 at;
    bool allowed;
};
Q_DECLARE_METATYPE(QList<LimiterStep>)

class TestIrcPacing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bucket_data();
    void bucket();
    void bucketPaceOverAMinute();
    void ctcpLimiter_data();
    void ctcpLimiter();
};

void TestIrcPacing::bucket_data()
{
    QTest::addColumn<int>("burst");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QList<BucketStep>>("steps");

    // The three tokens go at 0 and the next is a full second away. At 500 half of it has come, so
    // 500 ms remain, and at 1000 exactly one line may go.
    QTest::newRow("burst then one a second")
        << 3 << 1.0
        << QList<BucketStep>{{0, true, 1},   {0, true, 1},      {0, true, 1},    {0, true, 0},   {0, false, 1000},
                             {500, true, 0}, {500, false, 500}, {1000, true, 1}, {1000, true, 0}};
    // A minute at one a second would earn 60 tokens, but only two are kept.
    QTest::newRow("refill stops at the burst")
        << 2 << 1.0
        << QList<BucketStep>{{0, true, 1}, {0, true, 1}, {60000, true, 1}, {60000, true, 1}, {60000, true, 0}};
    // Four a second is one per 250 ms. The half token present at 125 must survive the refused try,
    // or the take at 250 would fail.
    QTest::newRow("fractions add up")
        << 1 << 4.0
        << QList<BucketStep>{{0, true, 1}, {125, true, 0}, {125, false, 125}, {250, true, 1}, {375, false, 125}};
    // The step back to 1000 must not become the new starting point: the 4999 ms from there to 5999
    // would then earn a token. The next one is due at 6000, a second after the take at 5000.
    QTest::newRow("clock stepping back gives nothing")
        << 1 << 1.0 << QList<BucketStep>{{5000, true, 1}, {1000, true, 0}, {5999, true, 0}, {6000, true, 1}};
    QTest::newRow("no burst still lets one line go") << 0 << 1.0 << QList<BucketStep>{{0, true, 1}, {0, true, 0}};
}

void TestIrcPacing::bucket()
{
    QFETCH(int, burst);
    QFETCH(double, rate);
    QFETCH(QList<BucketStep>, steps);
    IrcTokenBucket b(burst, rate, 0);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const BucketStep &s = steps.at(i);
        // The yes or no of tryTake becomes 1 or 0, so that both questions can share the expect
        // field.
        const qint64 got = s.take ? qint64(b.tryTake(s.at)) : b.msUntilToken(s.at);
        if (got != s.expect)
            QFAIL(qPrintable(
                QStringLiteral("step %1 at %2 ms: got %3, want %4").arg(i).arg(s.at).arg(got).arg(s.expect)));
    }
}

void TestIrcPacing::bucketPaceOverAMinute()
{
    // Offered a line every 250 ms for a minute, the default pacing lets out
    // the burst and then one line a second: in no stretch of time more than
    // the burst and what the rate adds in it.
    IrcTokenBucket b(5, 1.0, 0);
    QList<qint64> times;
    // The last offer, at 60000 itself, is included, so the sixtieth earned token is spent too: 5
    // at the start and 60 earned make 65.
    for (qint64 t = 0; t <= 60000; t += 250) {
        if (b.tryTake(t))
            times.append(t);
    }
    QCOMPARE(times.size(), 5 + 60);
    for (qint64 window : {1000, 5000, 20000}) {
        // A window is opened at each line that went out and leaves out its own end. The bounds are
        // 6 lines in 1000 ms, 10 in 5000 and 25 in 20000.
        for (qsizetype i = 0; i < times.size(); ++i) {
            qsizetype n = 0;
            for (qsizetype j = i; j < times.size() && times.at(j) < times.at(i) + window; ++j)
                ++n;
            QVERIFY2(
                n <= 5 + window / 1000,
                qPrintable(QStringLiteral("%1 lines within %2 ms from %3 ms").arg(n).arg(window).arg(times.at(i))));
        }
    }
}

void TestIrcPacing::ctcpLimiter_data()
{
    QTest::addColumn<int>("perWindow");
    QTest::addColumn<int>("maxSenders");
    QTest::addColumn<QList<LimiterStep>>("steps");
    const QString amy = QStringLiteral("amy"), bob = QStringLiteral("bob"), cat = QStringLiteral("cat");

    // Bob has a count of his own. Amy's refused tries at 3 and 59999 are not held against her:
    // from 60000 she has all three again.
    QTest::newRow("three a minute per sender")
        << 3 << 10
        << QList<LimiterStep>{{amy, 0, true},     {amy, 1, true},      {amy, 2, true},     {amy, 3, false},
                              {bob, 4, true},     {amy, 59999, false}, {amy, 60000, true}, {amy, 60001, true},
                              {amy, 60002, true}, {amy, 60003, false}};
    QTest::newRow("names fold as the server folds them")
        << 1 << 10 << QList<LimiterStep>{{u"Amy"_qs, 0, true}, {u"aMY"_qs, 10, false}, {u"amy"_qs, 60001, true}};
    // With two places taken, cat is turned away although she has asked for nothing yet, while amy,
    // already in the table, may still use her allowance.
    QTest::newRow("a full table refuses newcomers until it clears")
        << 3 << 2
        << QList<LimiterStep>{{amy, 0, true}, {bob, 0, true}, {cat, 1, false}, {amy, 2, true}, {cat, 60001, true}};
}

void TestIrcPacing::ctcpLimiter()
{
    QFETCH(int, perWindow);
    QFETCH(int, maxSenders);
    QFETCH(QList<LimiterStep>, steps);
    IrcCtcpLimiter limiter(perWindow, 60000, maxSenders);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const LimiterStep &s = steps.at(i);
        if (limiter.allow(s.sender, s.at) != s.allowed)
            QFAIL(qPrintable(QStringLiteral("step %1 (%2 at %3 ms) should be %4")
                                 .arg(i)
                                 .arg(s.sender)
                                 .arg(s.at)
                                 .arg(s.allowed ? u"allowed"_qs : u"refused"_qs)));
    }
}

QTEST_GUILESS_MAIN(TestIrcPacing)
#include "tst_ircpacing.moc"
