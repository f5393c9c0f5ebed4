#include "ircsendqueue.h"

namespace {

const QByteArray kAckPrefix = QByteArrayLiteral("hgt-ack-");

} // namespace

IrcSendQueue::IrcSendQueue(int burst, double linesPerSecond, qsizetype limit, qint64 nowMs)
    : m_bucket(burst, linesPerSecond, nowMs)
    , m_limit(limit)
{
}

bool IrcSendQueue::push(const QString &target, const QString &text)
{
    if (m_counted >= m_limit)
        return false;
    m_pending.push_back(Line{"PRIVMSG", target, text, true});
    ++m_counted;
    return true;
}

void IrcSendQueue::pushCtcpAnswer(const QString &target, const QByteArray &answer)
{
    ++m_ctcpAnswers;
    m_pending.push_back(Line{"NOTICE", target, QString::fromLatin1(answer), false});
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
        if (next.command == "NOTICE") {
            --m_ctcpAnswers;
            out.lines.append(next);
            continue;
        }
        const QStringList pieces = split(next);
        if (pieces.isEmpty())
            continue;
        if (pieces.size() > 1)
            m_pending.push_front(Line{next.command, next.target, next.text.mid(pieces.first().size()), false});
        next.text = pieces.first();
        out.lines.append(next);
        m_unconfirmed.push_back(next);
    }
    if (!m_unconfirmed.empty() && m_ackToken.isEmpty()) {
        if (!m_bucket.tryTake(nowMs)) {
            out.retryMs = m_bucket.msUntilToken(nowMs);
            return out;
        }
        m_ackToken = kAckPrefix + QByteArray::number(++m_ackSerial);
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
        if (m_unconfirmed.front().counted)
            --m_counted;
        m_unconfirmed.pop_front();
    }
    m_ackToken.clear();
    m_ackCovers = 0;
    return true;
}

void IrcSendQueue::requeue()
{
    for (auto it = m_unconfirmed.rbegin(); it != m_unconfirmed.rend(); ++it)
        m_pending.push_front(*it);
    m_unconfirmed.clear();
    m_ackToken.clear();
    m_ackCovers = 0;
}
