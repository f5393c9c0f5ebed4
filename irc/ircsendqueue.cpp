/*
 * Moves lines from m_pending through take(), which paces and splits them, to m_unconfirmed, where
 * acknowledge() drops them or requeue() puts them back in front. m_counted and m_bytes cover both
 * lists, so push() refuses by what is unwritten and unconfirmed together, and each way out of the
 * queue has to lower them.
 */
#include "ircsendqueue.h"

namespace {

const QByteArray kAckPrefix = QByteArrayLiteral("hgt-ack-");

} // namespace

IrcSendQueue::IrcSendQueue(int burst, double linesPerSecond, qsizetype limit, qsizetype maxBytes)
    : m_bucket(burst, linesPerSecond)
    , m_limit(limit)
    , m_maxBytes(maxBytes)
{}

bool IrcSendQueue::push(const QString &target, const QString &text)
{
    Line line{"PRIVMSG", target, text, true};
    if (m_counted >= m_limit || m_bytes + sizeOf(line) > m_maxBytes)
        return false;
    m_bytes += sizeOf(line);
    m_pending.push_back(std::move(line));
    ++m_counted;
    return true;
}

void IrcSendQueue::pushCtcpAnswer(const QString &target, const QByteArray &answer)
{
    // Nothing is refused here: kMaxCtcpAnswers holds only if the caller asks canTakeCtcpAnswer()
    // first.
    ++m_ctcpAnswers;
    Line line{"NOTICE", target, QString::fromLatin1(answer), false};
    m_bytes += sizeOf(line);
    m_pending.push_back(std::move(line));
}

void IrcSendQueue::forget(const Line &line)
{
    if (line.counted)
        --m_counted;
    m_bytes -= sizeOf(line);
}

IrcSendQueue::Batch IrcSendQueue::take(qint64 nowMs, const Splitter &split)
{
    Batch out;
    while (!m_pending.empty()) {
        if (!m_bucket.tryTake(nowMs)) {
            out.retryMs = m_bucket.msUntilToken(nowMs);
            return out;
        }
        Line next = m_pending.front();
        m_pending.pop_front();
        // The whole line comes off the count here; the written piece and any rest are added again
        // below, each with its target.
        m_bytes -= sizeOf(next);
        if (next.command == "NOTICE") {
            --m_ctcpAnswers;
            out.lines.append(next);
            continue;
        }
        const QStringList pieces = split(next);
        if (pieces.isEmpty()) {
            if (next.counted)
                --m_counted;
            continue;
        }
        if (pieces.size() > 1) {
            // The rest goes back uncounted, as the first piece stands for the caller's line in
            // backlog(). Cutting by that piece's length needs it to be the unaltered start of the
            // text.
            m_pending.push_front(Line{next.command, next.target, next.text.mid(pieces.first().size()), false});
            m_bytes += sizeOf(m_pending.front());
        }
        next.text = pieces.first();
        ++next.sends;
        m_bytes += sizeOf(next);
        out.lines.append(next);
        m_unconfirmed.push_back(next);
    }
    if (!m_unconfirmed.empty() && m_ackToken.isEmpty()) {
        // The PING costs a token like any line.
        if (!m_bucket.tryTake(nowMs)) {
            out.retryMs = m_bucket.msUntilToken(nowMs);
            return out;
        }
        m_ackToken = kAckPrefix + QByteArray::number(++m_ackSerial);
        // Fixed now, because lines written later join the same list: with 3 waiting here and 2
        // written before the PONG, acknowledge() drops only the 3.
        m_ackCovers = qsizetype(m_unconfirmed.size());
        out.ackToken = m_ackToken;
    }
    out.drained = m_pending.empty() && m_unconfirmed.empty();
    return out;
}

bool IrcSendQueue::acknowledge(const QByteArray &token)
{
    if (m_ackToken.isEmpty() || token != m_ackToken)
        return false;
    for (qsizetype i = 0; i < m_ackCovers && !m_unconfirmed.empty(); ++i) {
        forget(m_unconfirmed.front());
        m_unconfirmed.pop_front();
    }
    m_ackToken.clear();
    m_ackCovers = 0;
    return true;
}

qsizetype IrcSendQueue::requeue()
{
    qsizetype givenUp = 0;
    // Taken from the back, since each goes to the front: A, B unconfirmed and C pending become A,
    // B, C.
    for (auto it = m_unconfirmed.rbegin(); it != m_unconfirmed.rend(); ++it) {
        if (it->sends >= kMaxSends) {
            forget(*it);
            ++givenUp;
        } else {
            m_pending.push_front(*it);
        }
    }
    m_unconfirmed.clear();
    m_ackToken.clear();
    m_ackCovers = 0;
    return givenUp;
}
