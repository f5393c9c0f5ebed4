/*
 * Runs scripts against the send queue. Lines are pushed in, a take hands out what the pace allows,
 * a PING token follows them, and the matching PONG is what removes them from the backlog; a
 * requeue stands for a dropped link and puts unconfirmed pieces back. CTCP answers share the order
 * and the pace but need no confirmation. The script supplies the time, so nothing waits, and state
 * carries over from step to step: a row has to be read from its top.
 */
#include "irc/ircsendqueue.h"

#include <QTest>

// One step of a script against the queue, and what must hold after it.
struct QueueStep
{
    enum Op { Push, Answer, Take, Pong, Requeue };
    Op op;
    QString text;          // Push, Answer: the line; Pong: the token
    bool accepted = true;  // Push, Answer: taken in; Pong: it confirmed lines
    qint64 at = 0;         // Take: the time
    QStringList written;   // Take: the pieces written, a CTCP answer as "notice TEXT"
    QByteArray ackToken;   // Take: the PING token written after them, empty for none
    // Milliseconds until the next token when something still waits for one, the confirming PING
    // included; -1 when no wait for the pace is needed.
    qint64 retryMs = -1;   // Take
    // True when nothing is left to write and no written line still awaits its PONG.
    bool drained = false;  // Take
    // Counts whole lines, not pieces, from the push until the PONG; a line that has been written
    // is still in it. CTCP answers are not counted.
    qsizetype backlog = 0; // after any step
    qsizetype givenUp = 0; // Requeue: the pieces it gave up

    static QueueStep push(const QString &text, qsizetype backlog, bool accepted = true)
    {
        // The values are matched to the fields by position, here and in the other helpers, so a
        // field added or moved above means changing all of them.
        return {Push, text, accepted, 0, {}, {}, -1, false, backlog};
    }
    static QueueStep answer(const QString &text, qsizetype backlog, bool accepted = true)
    {
        return {Answer, text, accepted, 0, {}, {}, -1, false, backlog};
    }
    static QueueStep take(qint64 at, const QStringList &written, const QByteArray &ackToken, qint64 retryMs,
                          qsizetype backlog, bool drained = false)
    {
        return {Take, {}, true, at, written, ackToken, retryMs, drained, backlog};
    }
    static QueueStep pong(const QString &token, bool confirms, qsizetype backlog)
    {
        return {Pong, token, confirms, 0, {}, {}, -1, false, backlog};
    }
    static QueueStep requeue(qsizetype backlog, qsizetype givenUp = 0)
    {
        // The one helper that fills in givenUp; the others stop at backlog and leave it at 0.
        return {Requeue, {}, true, 0, {}, {}, -1, false, backlog, givenUp};
    }
};
Q_DECLARE_METATYPE(QList<QueueStep>)

class TestIrcSendQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void script_data();
    void script();
};

void TestIrcSendQueue::script_data()
{
    QTest::addColumn<int>("burst");
    QTest::addColumn<qsizetype>("limit");
    // A push may fill this exactly but not pass it. With 40, a held "abcdefg" (24) refuses a
    // second one at 48 but lets "abc" in, as "#pigs" and three characters take 16.
    QTest::addColumn<qsizetype>("maxBytes"); // of UTF-16 text, the target's included
    QTest::addColumn<QList<QueueStep>>("steps");
    using S = QueueStep;

    // The burst covers a and b, and c gets the token of 1000. The PING needs one too, so it goes
    // at 2000, and the backlog stays at 3 until its PONG although every line was written long
    // before.
    QTest::newRow("burst, then the pace; the PING that confirms waits for a token too")
        << 2 << qsizetype(10) << qsizetype(1 << 20)
        << QList<S>{S::push(u"a"_qs, 1),
                    S::push(u"b"_qs, 2),
                    S::push(u"c"_qs, 3),
                    S::take(0, {u"a"_qs, u"b"_qs}, {}, 1000, 3),
                    S::take(500, {}, {}, 500, 3),
                    S::take(1000, {u"c"_qs}, {}, 1000, 3),
                    S::take(2000, {}, "hgt-ack-1", -1, 3),
                    S::pong(u"hgt-ack-1"_qs, true, 0),
                    S::take(2000, {}, {}, -1, 0, true)};
    // One PING is out at a time. The first was sent before b, so its PONG can vouch for a alone; b
    // stays in the backlog and the next take sends a second PING for it.
    QTest::newRow("lines written after the PING wait for the next one")
        << 10 << qsizetype(10) << qsizetype(1 << 20)
        << QList<S>{S::push(u"a"_qs, 1),
                    S::take(0, {u"a"_qs}, "hgt-ack-1", -1, 1),
                    S::push(u"b"_qs, 2),
                    S::take(0, {u"b"_qs}, {}, -1, 2),
                    S::pong(u"hgt-ack-1"_qs, true, 1),
                    S::take(0, {}, "hgt-ack-2", -1, 1),
                    S::pong(u"hgt-ack-2"_qs, true, 0)};
    // Cut every four characters, ten make pieces of 4, 4 and 2, yet the backlog says 1.
    QTest::newRow("a long line goes in pieces and counts once")
        << 10 << qsizetype(10) << qsizetype(1 << 20)
        << QList<S>{S::push(u"abcdefghij"_qs, 1), S::take(0, {u"abcd"_qs, u"efgh"_qs, u"ij"_qs}, "hgt-ack-1", -1, 1),
                    S::pong(u"hgt-ack-1"_qs, true, 0)};
    // Another kind of token, one not sent yet and an empty one all change nothing. The right one
    // works once, and its repeat confirms nothing more.
    QTest::newRow("only the awaited PONG confirms") << 10 << qsizetype(10) << qsizetype(1 << 20)
                                                    << QList<S>{S::push(u"a"_qs, 1),
                                                                S::take(0, {u"a"_qs}, "hgt-ack-1", -1, 1),
                                                                S::pong(u"hgt-alive-1"_qs, false, 1),
                                                                S::pong(u"hgt-ack-2"_qs, false, 1),
                                                                S::pong({}, false, 1),
                                                                S::pong(u"hgt-ack-1"_qs, true, 0),
                                                                S::pong(u"hgt-ack-1"_qs, false, 0)};
    // After the requeue a and b stand ahead of c, which was pushed later. The token of the old
    // link is void: its late PONG frees nothing, and the next PING carries a new number.
    QTest::newRow("a drop puts what was not confirmed first again, in order")
        << 10 << qsizetype(10) << qsizetype(1 << 20)
        << QList<S>{S::push(u"a"_qs, 1),
                    S::push(u"b"_qs, 2),
                    S::take(0, {u"a"_qs, u"b"_qs}, "hgt-ack-1", -1, 2),
                    S::push(u"c"_qs, 3),
                    S::requeue(3),
                    S::pong(u"hgt-ack-1"_qs, false, 3),
                    S::take(0, {u"a"_qs, u"b"_qs, u"c"_qs}, "hgt-ack-2", -1, 3),
                    S::pong(u"hgt-ack-2"_qs, true, 0)};
    // Two tokens pay for "abcd" and "efgh" while "ij" is still unsent. The requeued pieces must go
    // back in front of it, or the line would arrive out of order; then each piece, and at last the
    // PING, takes a second.
    QTest::newRow("the rest of a cut line stays behind its written piece")
        << 2 << qsizetype(10) << qsizetype(1 << 20)
        << QList<S>{S::push(u"abcdefghij"_qs, 1),
                    S::take(0, {u"abcd"_qs, u"efgh"_qs}, {}, 1000, 1),
                    S::requeue(1),
                    S::take(1000, {u"abcd"_qs}, {}, 1000, 1),
                    S::take(2000, {u"efgh"_qs}, {}, 1000, 1),
                    S::take(3000, {u"ij"_qs}, {}, 1000, 1),
                    S::take(4000, {}, "hgt-ack-1", -1, 1),
                    S::pong(u"hgt-ack-1"_qs, true, 0)};
    // Lines and answers each have the limit of 2 to themselves. An answer frees its place as soon
    // as it is written, so v4 fits before the PONG, and it goes out ahead of c because it was
    // queued first.
    QTest::newRow("full at the limit; CTCP answers count apart and need no PONG")
        << 10 << qsizetype(2) << qsizetype(1 << 20)
        << QList<S>{S::push(u"a"_qs, 1),
                    S::push(u"b"_qs, 2),
                    S::push(u"c"_qs, 2, false),
                    S::answer(u"v1"_qs, 2),
                    S::answer(u"v2"_qs, 2),
                    S::answer(u"v3"_qs, 2, false),
                    S::take(0, {u"a"_qs, u"b"_qs, u"notice v1"_qs, u"notice v2"_qs}, "hgt-ack-1", -1, 2),
                    S::answer(u"v4"_qs, 2),
                    S::pong(u"hgt-ack-1"_qs, true, 0),
                    S::push(u"c"_qs, 1),
                    S::take(0, {u"notice v4"_qs, u"c"_qs}, "hgt-ack-2", -1, 1)};
    // "#pigs" and the text, two bytes a character: "abcdefg" takes 24 bytes.
    QTest::newRow("full when the text would pass its bytes, until the PONG frees them")
        << 10 << qsizetype(10) << qsizetype(40)
        << QList<S>{S::push(u"abcdefg"_qs, 1),  S::push(u"abcdefg"_qs, 1, false),
                    S::push(u"abc"_qs, 2),      S::take(0, {u"abcd"_qs, u"efg"_qs, u"abc"_qs}, "hgt-ack-1", -1, 2),
                    S::push(u"x"_qs, 2, false), S::pong(u"hgt-ack-1"_qs, true, 0),
                    S::push(u"abcdefg"_qs, 1)};
    // At the second requeue a has been written twice and is given up, while b has gone once and
    // returns. The third gives up b as well, which leaves the queue empty and drained.
    QTest::newRow("a line goes out twice at most") << 10 << qsizetype(10) << qsizetype(1 << 20)
                                                   << QList<S>{S::push(u"a"_qs, 1),
                                                               S::take(0, {u"a"_qs}, "hgt-ack-1", -1, 1),
                                                               S::requeue(1),
                                                               S::push(u"b"_qs, 2),
                                                               S::take(0, {u"a"_qs, u"b"_qs}, "hgt-ack-2", -1, 2),
                                                               S::requeue(1, 1),
                                                               S::take(0, {u"b"_qs}, "hgt-ack-3", -1, 1),
                                                               S::requeue(0, 1),
                                                               S::take(0, {}, {}, -1, 0, true)};
    // Both pieces have gone twice, so the requeue reports 2 given up although the backlog falls by
    // just the one line. The two seconds before each later take earn the tokens for both pieces.
    QTest::newRow("each piece of a cut line counts its own sends")
        << 2 << qsizetype(10) << qsizetype(1 << 20)
        << QList<S>{S::push(u"abcdefgh"_qs, 1),
                    S::take(0, {u"abcd"_qs, u"efgh"_qs}, {}, 1000, 1),
                    S::requeue(1),
                    S::take(2000, {u"abcd"_qs, u"efgh"_qs}, {}, 1000, 1),
                    S::requeue(0, 2),
                    S::take(4000, {}, {}, -1, 0, true)};
    // The answer is not in the backlog and asks for no PING, so the same take that writes it
    // already reports the queue as drained.
    QTest::newRow("a CTCP answer alone drains at once")
        << 10 << qsizetype(10) << qsizetype(1 << 20)
        << QList<S>{S::answer(u"v"_qs, 0), S::take(0, {u"notice v"_qs}, {}, -1, 0, true)};
}

void TestIrcSendQueue::script()
{
    QFETCH(int, burst);
    QFETCH(qsizetype, limit);
    QFETCH(qsizetype, maxBytes);
    QFETCH(QList<QueueStep>, steps);
    // The rate is one token a second for every row; only the burst and the two limits vary.
    IrcSendQueue queue(burst, 1.0, limit, maxBytes);
    // The queue leaves the cutting of lines to its caller, so the test can use a length of four
    // characters that is easy to follow in the scripts. An empty text would give no pieces at all;
    // no row pushes one.
    const auto split = [](const IrcSendQueue::Line &line) {
        QStringList pieces;
        for (qsizetype at = 0; at < line.text.size(); at += 4)
            pieces.append(line.text.mid(at, 4));
        return pieces;
    };
    // A failed check returns from the test at once, as the later steps build on the state this one
    // should have left.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QueueStep &step = steps.at(i);
        const QByteArray where = "step " + QByteArray::number(i);
        switch (step.op) {
        case QueueStep::Push:
            QVERIFY2(queue.push(u"#pigs"_qs, step.text) == step.accepted, QByteArray(where).constData());
            break;
        case QueueStep::Answer:
            // Room for an answer is asked for before it is pushed, not reported by the push as it
            // is for lines. A refused answer is therefore never handed over.
            QVERIFY2(queue.canTakeCtcpAnswer() == step.accepted, QByteArray(where).constData());
            if (step.accepted)
                queue.pushCtcpAnswer(u"amy"_qs, step.text.toLatin1());
            break;
        case QueueStep::Take: {
            const IrcSendQueue::Batch batch = queue.take(step.at, split);
            QStringList written;
            // Answers are told from lines by their command, so the script can check the order in
            // which the two are mixed.
            for (const IrcSendQueue::Line &line : batch.lines)
                written.append(line.command == "NOTICE" ? u"notice " % line.text : line.text);
            QVERIFY2(written == step.written, QByteArray(where + ": " + written.join(u' ').toUtf8()).constData());
            QVERIFY2(batch.ackToken == step.ackToken, QByteArray(where + ": " + batch.ackToken).constData());
            QVERIFY2(batch.retryMs == step.retryMs,
                     QByteArray(where + ": " + QByteArray::number(batch.retryMs)).constData());
            QVERIFY2(batch.drained == step.drained, QByteArray(where).constData());
            break;
        }
        case QueueStep::Pong:
            QVERIFY2(queue.acknowledge(step.text.toLatin1()) == step.accepted, QByteArray(where).constData());
            break;
        case QueueStep::Requeue:
            QVERIFY2(queue.requeue() == step.givenUp, QByteArray(where).constData());
            break;
        }
        // Checked after every kind of step, so a step that should leave the backlog alone is held
        // to that as well.
        QVERIFY2(queue.backlog() == step.backlog,
                 QByteArray(where + ": backlog " + QByteArray::number(queue.backlog())).constData());
    }
}

QTEST_GUILESS_MAIN(TestIrcSendQueue)
#include "tst_ircsendqueue.moc"
