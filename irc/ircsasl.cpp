/*
 * Runs one SASL login at a time: start() names the mechanism, the server's "+" draws the
 * credentials out of onAuthenticate(), and the numerics given to onNumeric() end it in loggedIn()
 * or refused(). The running flag that start() sets gates both handlers, so lines that come outside
 * an exchange change nothing.
 */
#include "ircsasl.h"

#include "ircnumeric.h"
#include "irctext.h"

IrcSasl::IrcSasl(Mechanism mechanism, QString account, QByteArray password, QObject *parent)
    : QObject(parent)
    , m_mechanism(mechanism)
    , m_account(std::move(account))
    , m_password(std::move(password))
{}

QByteArray IrcSasl::mechanismName() const
{
    return m_mechanism == Mechanism::Plain ? QByteArrayLiteral("PLAIN") : QByteArrayLiteral("EXTERNAL");
}

void IrcSasl::start()
{
    m_running = true;
    // A mechanism list or account name left from an earlier try would otherwise turn up in this
    // one's outcome.
    m_mechanisms.clear();
    m_loggedInAs.clear();
    Q_EMIT send(IrcMessage::make("AUTHENTICATE", {mechanismName()}));
}

void IrcSasl::onAuthenticate(const IrcMessage &m)
{
    // The server's "+" asks for the client's first message.
    if (!m_running || m.param(0) != "+")
        return;
    QByteArray payload;
    if (m_mechanism == Mechanism::Plain) {
        const QByteArray user = m_account.toUtf8();
        payload = QByteArray(user + '\0' + user + '\0' + m_password).toBase64();
    }
    // A message of a whole number of chunks ends with a "+" of its own; an
    // empty one is the "+" alone.
    for (qsizetype at = 0; at < payload.size(); at += kChunk)
        Q_EMIT send(IrcMessage::make("AUTHENTICATE", {payload.mid(at, kChunk)}));
    // Ten bytes of account and 278 of password make 300 bytes, 400 in base64: one full line, then
    // the "+".
    if (payload.size() % kChunk == 0)
        Q_EMIT send(IrcMessage::make("AUTHENTICATE", {"+"}));
}

void IrcSasl::onNumeric(const IrcMessage &m)
{
    using namespace IrcNumeric;
    if (!m_running)
        return;
    switch (m.numeric()) {
    case LoggedIn:
        // Me, nick!user@host, the account, a text.
        m_loggedInAs = IrcText::decode(m.param(2));
        break;
    case SaslSuccess:
    case SaslAlready:
        // Ended before the signal goes out, so that a slot may call start() again without finish()
        // undoing it.
        finish();
        // When no LoggedIn numeric named an account, the one given to the constructor stands in.
        Q_EMIT loggedIn(m_loggedInAs.isEmpty() ? m_account : m_loggedInAs);
        break;
    case SaslMechanisms:
        m_mechanisms = m.param(1);
        break;
    case NickLocked:
    case SaslFail:
    case SaslTooLong:
    case SaslAborted: {
        QString reason = IrcText::decode(m.trailing());
        if (!m_mechanisms.isEmpty() && !m_mechanisms.split(',').contains(mechanismName()))
            reason += u" (the server offers " % IrcText::decode(m_mechanisms) % u", not "
                % QString::fromLatin1(mechanismName()) % u')';
        finish();
        Q_EMIT refused(reason);
        break;
    }
    default:
        break;
    }
}

void IrcSasl::finish()
{
    m_running = false;
}
