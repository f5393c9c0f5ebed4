#pragma once

#include "irctokenbucket.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

// What the link has been given to say, from the caller's hand until the
// server is known to have read it. Lines leave in order, paced by a token
// bucket; each one written waits in the unconfirmed list until the PONG to
// a PING written after it comes back (the server answers a client's lines in
// the order it reads them). When the link drops, the unconfirmed lines go
// first again on the next one, so a drop loses no line; one that the server
// read just before the drop may go out twice. Time comes in from the caller,
// in milliseconds on any steady clock, as for the bucket.
class IrcSendQueue
{
public:
    struct Line
    {
        QByteArray command; // PRIVMSG, or NOTICE for a CTCP answer
        QString target;
        QString text;
        bool counted = true; // the first piece of a caller's line
        int sends = 0;       // times written, on this link and the ones before
    };

    // What may be written now, in this order.
    struct Batch
    {
        QList<Line> lines;    // each one piece that fits on a line
        QByteArray ackToken;  // then a PING with this token; empty for none
        qint64 retryMs = -1;  // more waits for the pace: take again after this; -1 when nothing does
        bool drained = false; // nothing waits and nothing is unconfirmed
    };

    // Cuts a line's text into pieces that fit on one line each; no piece for
    // a text that is empty.
    using Splitter = std::function<QStringList(const Line &)>;

    // CTCP answers waiting at once; more requests are not answered, so a crowd
    // of askers cannot hold the game's lines back.
    static constexpr int kMaxCtcpAnswers = 2;
    // A line goes out once, and once more on the next link if the first was
    // never confirmed; a server that never confirms gets no line a third
    // time.
    static constexpr int kMaxSends = 2;

    IrcSendQueue(int burst, double linesPerSecond, qsizetype limit, qsizetype maxBytes);

    // A caller's line; false, and nothing queued, when the queue holds
    // `limit` of them already or their text would pass maxBytes.
    bool push(const QString &target, const QString &text);
    bool canTakeCtcpAnswer() const { return m_ctcpAnswers < kMaxCtcpAnswers; }
    // An answer to a CTCP request; it needs no acknowledgement.
    void pushCtcpAnswer(const QString &target, const QByteArray &answer);

    Batch take(qint64 nowMs, const Splitter &split);
    // The PONG of a PING: true when it was the one that confirms lines.
    bool acknowledge(const QByteArray &token);
    // The link is gone: what it wrote and nobody confirmed goes first again,
    // but for what went out kMaxSends times already. Gives the number of
    // pieces given up.
    qsizetype requeue();
    // A fresh connection may write its burst at once.
    void refill(qint64 nowMs) { m_bucket.refill(nowMs); }

    // Callers' lines not yet known to have reached the server.
    qsizetype backlog() const { return m_counted; }
    // Pieces not written yet.
    qsizetype unwritten() const { return qsizetype(m_pending.size()); }
    bool awaitingAck() const { return !m_ackToken.isEmpty(); }

private:
    IrcTokenBucket m_bucket;
    qsizetype m_limit;
    qsizetype m_maxBytes;
    qsizetype m_bytes = 0;
    std::deque<Line> m_pending;
    std::deque<Line> m_unconfirmed;
    qsizetype m_counted = 0;
    static qsizetype sizeOf(const Line &line) { return (line.target.size() + line.text.size()) * 2; }
    void forget(const Line &line);
    int m_ctcpAnswers = 0;
    quint64 m_ackSerial = 0;
    QByteArray m_ackToken;     // the PING that will confirm ...
    qsizetype m_ackCovers = 0; // ... this many unconfirmed lines
};
