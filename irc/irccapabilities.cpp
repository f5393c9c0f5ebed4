/*
 * Negotiates IRCv3 capabilities as a state machine that is fed parsed CAP lines and answers
 * through signals. begin() clears the last login's state and asks for the server's list; handle()
 * then collects offers, requests what is wanted and records grants. m_listing, m_pending and
 * m_saslRunning each hold the negotiation open, and finishIfDone() sends a single CAP END when
 * none of them does. A login that needs SASL gets either saslGranted, after which saslDone() has
 * to be called, or saslUnavailable.
 */
#include "irccapabilities.h"

IrcCapabilities::IrcCapabilities(bool withSasl, QObject *parent)
    : QObject(parent)
    , m_withSasl(withSasl)
{}

const QByteArrayList &IrcCapabilities::wanted()
{
    static const QByteArrayList all = {"message-tags", "account-notify", "extended-join", "account-tag", "cap-notify"};
    return all;
}

void IrcCapabilities::begin()
{
    m_offered.clear();
    m_enabled.clear();
    m_pending.clear();
    m_listing = false;
    m_saslRunning = false;
    m_ended = false;
    Q_EMIT changed();
    Q_EMIT send(IrcMessage::make("CAP", {"LS", "302"}));
}

bool IrcCapabilities::tagsEnabled() const
{
    // Reading is lenient: a server that offers tags may send them.
    for (const QByteArray &name : {QByteArrayLiteral("message-tags"), QByteArrayLiteral("account-tag")}) {
        if (isEnabled(name) || m_offered.contains(name))
            return true;
    }
    return false;
}

bool IrcCapabilities::accountsEnabled() const
{
    return isEnabled("account-notify") || isEnabled("extended-join") || isEnabled("account-tag");
}

void IrcCapabilities::unsupported()
{
    // Once m_ended is set the call does nothing, so a welcome after a normal CAP END raises no
    // alarm. Before that, a login that needs SASL and has not begun its exchange can no longer get
    // it, hence the signal.
    if (m_ended)
        return;
    m_ended = true;
    m_pending.clear();
    if (m_withSasl && !m_saslRunning)
        Q_EMIT saslUnavailable();
}

void IrcCapabilities::handle(const IrcMessage &m)
{
    // CAP <me> <sub> [*] :<list>; "*" before the list says more lines follow.
    const QByteArray sub = m.param(1).toUpper();
    const bool more = m.params.size() >= 4 && m.param(2) == "*";
    QByteArrayList words = m.trailing().split(' ');
    words.removeAll(QByteArray());
    if (sub == "LS" || sub == "NEW") {
        QByteArrayList asked;
        for (const QByteArray &word : std::as_const(words)) {
            // "sasl=PLAIN,EXTERNAL" is stored as the name "sasl" with the value "PLAIN,EXTERNAL";
            // a word without "=" gets an empty value.
            const qsizetype equals = word.indexOf('=');
            const QByteArray name = word.left(equals < 0 ? word.size() : equals);
            m_offered.insert(name, equals < 0 ? QByteArray() : word.mid(equals + 1));
        }
        if (sub == "LS" && more) {
            m_listing = true;
            return;
        }
        m_listing = false;
        Q_EMIT changed();
        // A list the server sends of itself once the login is over asks for
        // nothing; only NEW offers something to take up then.
        if (sub == "LS" && m_ended)
            return;
        for (const QByteArray &name : wanted()) {
            if (m_offered.contains(name) && !m_enabled.contains(name))
                asked.append(name);
        }
        // SASL belongs to the login, so NEW does not lead to a request for it.
        if (m_withSasl && sub == "LS") {
            if (m_offered.contains("sasl"))
                asked.append("sasl");
            else
                Q_EMIT saslUnavailable();
        }
        if (!asked.isEmpty())
            request(asked);
        else if (sub == "LS")
            finishIfDone();
    } else if (sub == "ACK") {
        for (const QByteArray &word : std::as_const(words)) {
            if (word.startsWith('-'))
                m_enabled.remove(word.mid(1));
            else
                m_enabled.insert(word);
        }
        // Answers are matched to requests by order, not by content: the oldest pending list counts
        // as answered. request() therefore appends in the order it sends.
        if (!m_pending.isEmpty())
            m_pending.removeFirst();
        Q_EMIT changed();
        if (m_withSasl && words.contains("sasl") && !m_ended) {
            m_saslRunning = true;
            Q_EMIT saslGranted();
        }
        finishIfDone();
    } else if (sub == "NAK") {
        const QByteArrayList refused = m_pending.isEmpty() ? words : m_pending.takeFirst();
        // A server refuses a request as a whole: what it would grant alone
        // is asked for alone.
        if (refused.size() > 1) {
            // After a refusal of three names, three single requests are pending, so finishIfDone()
            // below holds CAP END back until each has its answer.
            for (const QByteArray &name : refused)
                request({name});
        } else if (refused.contains("sasl") && m_withSasl) {
            Q_EMIT saslUnavailable();
        }
        finishIfDone();
    } else if (sub == "DEL") {
        for (const QByteArray &word : std::as_const(words)) {
            m_offered.remove(word);
            m_enabled.remove(word);
        }
        Q_EMIT changed();
    }
}

void IrcCapabilities::request(const QByteArrayList &capabilities)
{
    m_pending.append(capabilities);
    Q_EMIT send(IrcMessage::make("CAP", {"REQ", capabilities.join(' ')}));
}

void IrcCapabilities::saslDone()
{
    m_saslRunning = false;
    finishIfDone();
}

void IrcCapabilities::finishIfDone()
{
    if (m_ended || m_listing || !m_pending.isEmpty() || m_saslRunning)
        return;
    m_ended = true;
    Q_EMIT send(IrcMessage::make("CAP", {"END"}));
}
