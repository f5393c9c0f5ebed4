/*
 * Keeps one client logged in to an IRC server and in one channel, over plain TCP or TLS, and makes
 * the link again after a failure. connectNow() opens a socket, and m_state moves from Connecting
 * through Registering and Joining to Up as handle() passes parsed lines to their handlers. Chat
 * goes from sendMessage() into m_queue, and pump() writes it at the queue's pace while the link is
 * up; protocol lines go straight out through writeNow(). Failures meet in drop(), which schedules
 * the reconnect and emits linkDown. A kick keeps the socket and waits in Rejoining instead.
 */
#include "ircconnection.h"

#include "ircnumeric.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

namespace {

// What the socket takes from the system before the link has read it: a flood
// waits in the system's buffers, and then at the server, instead.
constexpr qint64 kReadBuffer = 64 * 1024;
// What a server may put before a relayed line when the own source is not
// known yet: ":" nick "!" user "@" host " ", with the longest user and host
// names servers hand out.
constexpr qsizetype kUnknownUserHost = 1 + 10 + 1 + 63 + 1 + 1;
// Floor for textLimit(): a long own prefix and a long target could otherwise leave a tiny or even
// negative width for the split in pump().
constexpr qsizetype kMinText = 32;
// A CTCP PING argument longer than this is not echoed.
constexpr qsizetype kMaxPingEcho = 64;

// A serial number follows, as in "hgt-alive-7", so that onPong() can tell the answer to the
// current keepalive from a late one to an earlier PING.
const QByteArray kAlivePrefix = QByteArrayLiteral("hgt-alive-");

// The start of a TLS record (a handshake or an alert) where an IRC line was
// expected: the port speaks TLS.
bool looksLikeTls(QByteArrayView bytes)
{
    // onReadyRead() tests the first bytes of a link only. An IRC line does not begin with the
    // control bytes 0x15 or 0x16, so plain text is not mistaken for TLS; a first read of a single
    // byte counts as no TLS.
    return bytes.size() >= 2 && (bytes[0] == '\x15' || bytes[0] == '\x16') && bytes[1] == '\x03';
}

} // namespace

// Wires timers, capabilities, SASL and accounts once for the object's whole life; the socket alone
// is made anew for each link, in connectNow(), which has to connect its signals each time.
IrcConnection::IrcConnection(IrcSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_nick(m_settings.nick)
    , m_announcedNick(m_settings.nick)
    , m_queue(m_settings.burst, m_settings.linesPerSecond, m_settings.queueLimit, m_settings.maxQueuedBytes)
    , m_ctcpLimiter(m_settings.ctcpPerWindow, m_settings.ctcpWindowMs)
    , m_backoffMs(m_settings.backoffInitialMs)
    , m_caps(m_settings.wantsSasl())
{
    m_clock.start();
    m_queue.refill(m_clock.elapsed());
    // m_regainTimer is not in this list because it repeats: the wanted nick is asked for again at
    // each interval until it is held.
    for (QTimer *t : {&m_loginTimer, &m_idleTimer, &m_pongTimer, &m_reconnectTimer, &m_rejoinTimer, &m_sendTimer})
        t->setSingleShot(true);
    m_loginTimer.setInterval(m_settings.loginTimeoutMs);
    m_idleTimer.setInterval(m_settings.keepaliveMs);
    m_pongTimer.setInterval(m_settings.pongTimeoutMs);
    m_regainTimer.setInterval(m_settings.keepaliveMs);

    // One deadline covers the whole way from connectNow() to the own JOIN that becomeUp() answers,
    // not each stage by itself. The message depends on m_state, so it is built before fail()
    // changes that.
    connect(&m_loginTimer, &QTimer::timeout, this, [this] {
        const QString seconds = QString::number(m_settings.loginTimeoutMs / 1000.0);
        if (inTlsHandshake())
            fail(u"the server at " % where() % u" did not start TLS within " % seconds % u" s" % noTlsHint());
        else
            fail(u"the server at " % where() % u" did not log this client in and let it join " % m_settings.channel
                 % u" within " % seconds % u" s");
    });
    connect(&m_idleTimer, &QTimer::timeout, this, &IrcConnection::sendKeepalive);
    connect(&m_pongTimer, &QTimer::timeout, this, [this] {
        // connectNow() leaves this flag set and a matching PONG clears it in onPong(), so the note
        // outlasts the reconnect until the server has really answered.
        if (!m_keepalivesUnanswered) {
            m_keepalivesUnanswered = true;
            Q_EMIT noteChanged();
        }
        fail(u"the server at " % where() % u" does not answer keepalives (no answer for "
             % QString::number(m_settings.pongTimeoutMs / 1000.0) % u" s)");
    });
    connect(&m_reconnectTimer, &QTimer::timeout, this, &IrcConnection::connectNow);
    connect(&m_rejoinTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Rejoining) {
            // A JOIN that gets no answer ends in a reconnect.
            m_loginTimer.start();
            writeNow(IrcMessage::make("JOIN", {wire(m_settings.channel)}));
        }
    });
    connect(&m_sendTimer, &QTimer::timeout, this, &IrcConnection::pump);
    connect(&m_regainTimer, &QTimer::timeout, this, &IrcConnection::askForWantedNick);
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(m_settings.releaseWaitMs);
    connect(&m_releaseTimer, &QTimer::timeout, this, &IrcConnection::askForWantedNick);

    connect(&m_caps, &IrcCapabilities::send, this, &IrcConnection::writeNow);
    // begin() emits this too, after clearing its sets, which puts the reader back to untagged
    // lines for a new link. Later the reader has to know of tags before tagged lines arrive, as
    // these may be longer than plain ones.
    connect(&m_caps, &IrcCapabilities::changed, this, [this] {
        m_reader.setTagsAllowed(m_caps.tagsEnabled());
        m_accounts.setTagged(m_caps.isEnabled("account-tag"));
    });
    connect(&m_caps, &IrcCapabilities::saslUnavailable, this, [this] {
        fail(u"the server at " % where() % u" offers no SASL login, so this client cannot log in to "
             % accountInWords());
    });
    if (m_settings.wantsSasl()) {
        m_sasl = std::make_unique<IrcSasl>(m_settings.saslExternal ? IrcSasl::Mechanism::External
                                                                   : IrcSasl::Mechanism::Plain,
                                           m_settings.saslAccount, m_settings.saslPassword);
        connect(&m_caps, &IrcCapabilities::saslGranted, m_sasl.get(), &IrcSasl::start);
        connect(m_sasl.get(), &IrcSasl::send, this, &IrcConnection::writeNow);
        // onWelcome() takes an empty m_account as a login that did not happen, so the name is
        // stored before saslDone() lets CAP END go out and the welcome come.
        connect(m_sasl.get(), &IrcSasl::loggedIn, this, [this](const QString &name) {
            m_account = name;
            m_caps.saslDone();
        });
        connect(m_sasl.get(), &IrcSasl::refused, this, [this](const QString &reason) {
            // The same login is refused again: a card that retried at once
            // would only trip the services' guard against password guessing.
            m_backoffMs = m_settings.backoffMaxMs;
            const QString why = u"the server at " % where() % u" refused the login to " % accountInWords() % u" (SASL "
                % QString::fromLatin1(m_sasl->mechanismName()) % u"): " % reason;
            // fail() comes after the backoff is raised, since drop() works out the next wait from
            // it. loginRefused follows linkDown, so a listener that calls stop() on it, as
            // IrcBackend does, also cancels the reconnect just scheduled.
            fail(why);
            Q_EMIT loginRefused(why);
        });
    }
    connect(&m_accounts, &IrcAccounts::accountChanged, this, &IrcConnection::memberAccountChanged);
}

IrcConnection::~IrcConnection()
{
    if (m_socket) {
        // Signals are cut off before abort(), which could otherwise run the disconnected handler,
        // and with it drop(), on an object that is being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
    }
}

// Empty when there is nothing to tell. A cut nick rules out the other wordings about the nick,
// since asking for it again would change nothing; otherwise m_holder, filled by onUserHost() and
// regainRefused(), picks the words. A nick note and the keepalive note can stand together, joined
// by "; ".
QString IrcConnection::note() const
{
    QStringList notes;
    if (m_state == State::Up && !isMe(m_settings.nick)) {
        const QString wanted = m_settings.nick;
        if (const qsizetype limit = cutLength(); limit > 0)
            notes.append(u"hosting as " % m_nick % u": the server cuts " % wanted % u" to " % QString::number(limit)
                         % u" characters, so the players' cards must send to " % m_nick);
        else
            switch (m_holder) {
            case Holder::Unknown:
                notes.append(u"hosting as " % m_nick % u" until " % wanted % u" is free");
                break;
            case Holder::OldSession:
                notes.append(u"hosting as " % m_nick % u" until the old session of this console frees " % wanted);
                break;
            case Holder::Other:
                notes.append(u"hosting as " % m_nick % u": " % wanted % u" is held by someone else ("
                             % text(m_holderUserHost) % u"), and the players' cards send to them");
                break;
            case Holder::Server:
                notes.append(u"hosting as " % m_nick % u": the server holds " % wanted % u" for now (" % m_heldWhy
                             % u"), and the players' cards reach nobody");
                break;
            }
    }
    if (m_keepalivesUnanswered)
        notes.append(QStringLiteral("the server does not answer keepalives"));
    return notes.join(u"; ");
}

// With TLS, onTransportReady() ends the Connecting state only once encryption is up. Connecting
// with TCP already connected therefore means that the handshake is under way.
bool IrcConnection::inTlsHandshake() const
{
    return m_settings.tls && m_state == State::Connecting && m_tcpConnected;
}

QString IrcConnection::noTlsHint() const
{
    return u": give the server's TLS port (often " % QString::number(IrcSettings::kTlsPort)
        % u"), or leave out --tls if it has none";
}

// States in which no answer is due, such as Up, Waiting or Stopped, give an empty text, and
// IrcBackend::InitDDE() then prints nothing.
QString IrcConnection::waitingFor() const
{
    switch (m_state) {
    case State::Connecting:
        return inTlsHandshake() ? QStringLiteral("the TLS handshake") : u"a connection to " % where();
    case State::Registering:
        return QStringLiteral("the server's welcome");
    case State::Joining:
    case State::Rejoining:
        return u"the server to let this client into " % m_settings.channel;
    default:
        return {};
    }
}

QString IrcConnection::where() const
{
    return m_settings.host % u':' % QString::number(m_settings.port);
}

// Does nothing while a link is up, being made or waiting for its retry, so a second call cannot
// open a second socket. It starts the backoff afresh, whereas reconnectNow() skips the current
// wait but keeps the grown backoff for the next failure.
void IrcConnection::start()
{
    if (m_state != State::Idle && m_state != State::Stopped)
        return;
    m_backoffMs = m_settings.backoffInitialMs;
    connectNow();
}

void IrcConnection::reconnectNow()
{
    if (m_state == State::Waiting) {
        m_reconnectTimer.stop();
        connectNow();
    }
}

void IrcConnection::stop(const QString &quitMessage)
{
    for (QTimer *t : {&m_loginTimer, &m_idleTimer, &m_pongTimer, &m_reconnectTimer, &m_rejoinTimer, &m_sendTimer,
                      &m_regainTimer, &m_releaseTimer})
        t->stop();
    const State was = m_state;
    // Stopped is set before the socket is touched, because drop() returns at once in that state
    // and schedules no reconnect. The old state decides about the QUIT: before Registering there
    // is no session to leave, so the socket is just aborted.
    m_state = State::Stopped;
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    if (was == State::Registering || was == State::Joining || was == State::Up || was == State::Rejoining) {
        const QByteArray line = IrcMessage::make("QUIT", {wire(IrcText::forWire(quitMessage))}).serialize();
        m_socket->write(line + "\r\n");
        // Handed to the system now: a program that stops its link on the
        // way out runs no event loop to write it later.
        m_socket->flush();
        // Lets what is written go out before the link closes.
        m_socket->disconnectFromHost();
    } else {
        m_socket->abort();
    }
    m_socket->deleteLater();
    m_socket = nullptr;
}

// Resets whatever the last server told this client: nick, prefix, case mapping, accounts and WHOX,
// as the next login may bring others. m_queue and m_backoffMs are left alone, so queued chat
// outlives the link and repeated failures go on lengthening the wait.
void IrcConnection::connectNow()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_state = State::Connecting;
    m_reader.clear();
    m_aliveToken.clear();
    m_tcpConnected = false;
    m_heardAnything = false;
    // These case rules hold until onISupport() reads a CASEMAPPING token. m_accounts compares
    // nicks as well, so it has to be given the same mapping whenever this one changes.
    m_caseMapping = IrcText::CaseMapping::Rfc1459;
    m_accounts.setCaseMapping(m_caseMapping);
    m_whox = false;
    m_problem.clear();
    m_throttled = false;
    m_accounts.clear();
    m_account.clear();
    m_nick = m_settings.nick;
    m_nickAttempt = 0;
    m_nickLimit = 0;
    m_selfPrefix.clear();
    QSslSocket *tlsSocket = m_settings.tls ? new QSslSocket(this) : nullptr;
    m_socket = tlsSocket ? tlsSocket : new QTcpSocket(this);
    m_socket->setReadBufferSize(kReadBuffer);
    connect(m_socket, &QIODevice::readyRead, this, &IrcConnection::onReadyRead);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &IrcConnection::onSocketError);
    connect(m_socket, &QAbstractSocket::connected, this, [this] { m_tcpConnected = true; });
    connect(m_socket, &QAbstractSocket::disconnected, this, [this] {
        // A cause noted earlier, such as an ERROR line read just before the close, is kept, as it
        // tells more than the bare close. The guesses below look at m_state and so have to be made
        // before drop() changes it.
        if (m_problem.isEmpty()) {
            if (inTlsHandshake())
                m_problem = u"the server at " % where() % u" closed the connection before TLS began" % noTlsHint();
            else if (m_state == State::Registering && !m_heardAnything && !m_settings.tls)
                m_problem = u"the server at " % where() % u" closed the connection before it said anything (if "
                    % QString::number(m_settings.port) % u" is its TLS port, add --tls)";
            else
                m_problem = u"the server at " % where() % u" closed the connection";
        }
        drop(m_problem);
    });
    m_loginTimer.start();
    if (tlsSocket) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // The extra authorities are added to the default ones and do not replace them.
        if (!m_settings.extraCaCertificates.isEmpty())
            tls.setCaCertificates(tls.caCertificates() + m_settings.extraCaCertificates);
        if (m_settings.clientCertificate && m_settings.clientKey) {
            tls.setLocalCertificate(*m_settings.clientCertificate);
            tls.setPrivateKey(*m_settings.clientKey);
        }
        tlsSocket->setSslConfiguration(tls);
        connect(tlsSocket, &QSslSocket::encrypted, this, [this, tlsSocket] {
            // A pinned certificate is the only one trusted, whoever signed
            // another.
            const QByteArray digest = tlsSocket->peerCertificate().digest(QCryptographicHash::Sha256);
            // Needed besides the comparison in the sslErrors handler: a certificate signed by a
            // known authority may raise no error there and still not be the pinned one.
            if (!m_settings.pinnedDigest.isEmpty() && digest != m_settings.pinnedDigest) {
                fail(u"the TLS certificate of " % where()
                     % u" is not the one --tls-fingerprint names: its fingerprint is "
                     % IrcSettings::fingerprintText(digest));
                return;
            }
            onTransportReady();
        });
        connect(tlsSocket, &QSslSocket::sslErrors, this, [this, tlsSocket](const QList<QSslError> &errors) {
            const QByteArray digest = tlsSocket->peerCertificate().digest(QCryptographicHash::Sha256);
            // A match with the pin stands in for the authority check, so a self-signed certificate
            // can be used. ignoreSslErrors() has to be called while this signal is being handled,
            // or the socket breaks off the handshake.
            if (!m_settings.pinnedDigest.isEmpty() && digest == m_settings.pinnedDigest) {
                tlsSocket->ignoreSslErrors();
                return;
            }
            QStringList why;
            for (const QSslError &e : errors)
                why.append(e.errorString());
            // Only the cause is recorded here. The socket then gives up the handshake by itself,
            // and onSocketError() drops the link with this text in place of its own.
            m_problem = u"the TLS certificate of " % where() % u" cannot be trusted: " % why.join(u"; ")
                % u". Its fingerprint is " % IrcSettings::fingerprintText(digest)
                % u": to trust it, give --tls-fingerprint with that fingerprint, or --tls-ca with the certificate "
                  u"(PEM) of the authority that signed it";
        });
        tlsSocket->connectToHostEncrypted(m_settings.host, m_settings.port);
    } else {
        connect(m_socket, &QAbstractSocket::connected, this, &IrcConnection::onTransportReady);
        m_socket->connectToHost(m_settings.host, m_settings.port);
    }
}

void IrcConnection::onTransportReady()
{
    m_state = State::Registering;
    m_queue.refill(m_clock.elapsed());
    // PASS has to reach the server before NICK and USER, which complete the registration.
    if (!m_settings.password.isEmpty())
        writeNow(IrcMessage::make("PASS", {m_settings.password}));
    // Before NICK and USER, so that a server that knows CAP holds the login
    // until the negotiation ends; one that does not answers 421 and goes on.
    m_caps.begin();
    writeNow(IrcMessage::make("NICK", {wire(m_nick)}));
    writeNow(IrcMessage::make("USER", {wire(m_settings.userName), "0", "*", wire(m_settings.realName)}));
}

void IrcConnection::onSocketError()
{
    if (!m_socket)
        return;
    // The first cause wins: an ERROR line or a certificate problem noted earlier explains more
    // than the socket's own words. One break can show both as an error and as a disconnect; drop()
    // cuts the socket's signals, so it gives one linkDown.
    if (m_problem.isEmpty()) {
        if (inTlsHandshake())
            m_problem = u"the server at " % where() % u" does not speak TLS on this port (" % m_socket->errorString()
                % u')' % noTlsHint();
        else if (m_state == State::Connecting)
            m_problem = u"cannot reach the IRC server at " % where() % u": " % m_socket->errorString();
        else
            m_problem = u"the link to " % where() % u" broke: " % m_socket->errorString();
    }
    drop(m_problem);
}

// Replaces a cause noted earlier, unlike the socket's handlers, because the caller knows the exact
// one. The link is gone when this returns, so code that runs after it must not count on m_socket
// or on the old state.
void IrcConnection::fail(const QString &reason)
{
    m_problem = reason;
    drop(reason);
}

void IrcConnection::drop(const QString &reason)
{
    // States without a live link are left alone, so a second failure report for the same link
    // neither restarts the wait nor emits linkDown again.
    if (m_state == State::Stopped || m_state == State::Waiting || m_state == State::Idle)
        return;
    for (QTimer *t :
         {&m_loginTimer, &m_idleTimer, &m_pongTimer, &m_rejoinTimer, &m_sendTimer, &m_regainTimer, &m_releaseTimer})
        t->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_queue.requeue();
    m_state = State::Waiting;
    m_reconnectTimer.start(nextWaitMs());
    // Emitted last, with the state, the queue and the timer settled, because a slot may call
    // stop() or reconnectNow() from inside it.
    Q_EMIT linkDown(reason);
}

int IrcConnection::nextWaitMs()
{
    // Only a link that stayed up a while starts the waits anew: one a
    // server throws out right after the join (a ban) is not made again
    // every second.
    if (m_upSinceMs >= 0 && now() - m_upSinceMs >= m_settings.stableUpMs)
        m_backoffMs = m_settings.backoffInitialMs;
    // Forgotten once used, so that one long-lived link resets the backoff a single time and the
    // failures that follow it lengthen the wait again.
    m_upSinceMs = -1;
    const double draw = m_random ? m_random() : QRandomGenerator::global()->generateDouble();
    const double jitter = std::clamp(m_settings.backoffJitter, 0.0, 1.0) * std::clamp(draw, 0.0, 1.0);
    // With a backoff of 1000 ms, a jitter setting of 0.5 and a draw of 0.5, the wait is 1000 * (1
    // - 0.25) = 750 ms, and the next backoff is 2000 ms if backoffMaxMs allows it. Jitter can only
    // shorten a wait; it spreads out clients that lost the same server at the same moment.
    m_reconnectDelayMs = std::max(1, int(m_backoffMs * (1.0 - jitter)));
    m_backoffMs = std::min(m_settings.backoffMaxMs, m_backoffMs * 2);
    return m_reconnectDelayMs;
}

void IrcConnection::onReadyRead()
{
    QTcpSocket *const socket = m_socket;
    if (!socket)
        return;
    const QByteArray bytes = socket->readAll();
    if (!m_heardAnything && !bytes.isEmpty()) {
        m_heardAnything = true;
        if (!m_settings.tls && looksLikeTls(bytes)) {
            fail(u"the server at " % where() % u" speaks TLS on this port: add --tls");
            return;
        }
    }
    m_reader.feed(bytes, [this, socket](const QByteArray &bare) {
        Q_EMIT lineReceived(bare);
        // Silence is what makes the link ask for a PONG; only that PONG
        // answers it, as a server that talks may still read nothing.
        if (m_state == State::Up || m_state == State::Rejoining)
            m_idleTimer.start();
        if (const auto m = IrcMessage::parse(bare))
            handle(*m);
        // A handler may have dropped the link, and a slot of linkDown may
        // already have made a new one: the rest of this buffer is void.
        return m_socket == socket;
    });
}

qsizetype IrcConnection::bufferedBytes() const
{
    return m_reader.buffered() + (m_socket ? qsizetype(m_socket->bytesAvailable()) : 0);
}

bool IrcConnection::isChannel(const QString &name) const
{
    return IrcText::sameName(name, m_settings.channel, m_caseMapping);
}

bool IrcConnection::isMe(const QString &name) const
{
    return IrcText::sameName(name, m_nick, m_caseMapping);
}

void IrcConnection::handle(const IrcMessage &m)
{
    static const QHash<QByteArray, Handler> commands = {
        {"PING", &IrcConnection::onPing},       {"PONG", &IrcConnection::onPong},
        {"ERROR", &IrcConnection::onError},     {"JOIN", &IrcConnection::onJoin},
        {"PART", &IrcConnection::onPart},       {"QUIT", &IrcConnection::onQuit},
        {"NICK", &IrcConnection::onNick},       {"KICK", &IrcConnection::onKick},
        {"PRIVMSG", &IrcConnection::onPrivmsg}, {"NOTICE", &IrcConnection::onNotice},
        {"CAP", &IrcConnection::onCap},         {"AUTHENTICATE", &IrcConnection::onAuthenticate},
    };
    using namespace IrcNumeric;
    static const QHash<int, Handler> numerics = {
        {Welcome, &IrcConnection::onWelcome},
        {ISupport, &IrcConnection::onISupport},
        {UserHost, &IrcConnection::onUserHost},
        {NamReply, &IrcConnection::onNamReply},
        {EndOfNames, &IrcConnection::onEndOfNames},
        {ErroneousNickname, &IrcConnection::onErroneousNick},
        {NicknameInUse, &IrcConnection::onNickUnavailable},
        {NickCollision, &IrcConnection::onNickUnavailable},
        {UnavailableResource, &IrcConnection::onNickUnavailable},
        {PasswordMismatch, &IrcConnection::onPasswordRefused},
        {YoureBanned, &IrcConnection::onBanned},
        {YouWillBeBanned, &IrcConnection::onBanned},
        {NoSuchChannel, &IrcConnection::onJoinRefused},
        {TooManyChannels, &IrcConnection::onJoinRefused},
        {ChannelIsFull, &IrcConnection::onJoinRefused},
        {InviteOnlyChannel, &IrcConnection::onJoinRefused},
        {BannedFromChannel, &IrcConnection::onJoinRefused},
        {BadChannelKey, &IrcConnection::onJoinRefused},
        {BadChannelMask, &IrcConnection::onJoinRefused},
        {NeedRegisteredNick, &IrcConnection::onJoinRefused},
        {UnknownCommand, &IrcConnection::onUnknownCommand},
        {LoggedIn, &IrcConnection::onSaslNumeric},
        {NickLocked, &IrcConnection::onSaslNumeric},
        {SaslSuccess, &IrcConnection::onSaslNumeric},
        {SaslFail, &IrcConnection::onSaslNumeric},
        {SaslTooLong, &IrcConnection::onSaslNumeric},
        {SaslAborted, &IrcConnection::onSaslNumeric},
        {SaslAlready, &IrcConnection::onSaslNumeric},
        {SaslMechanisms, &IrcConnection::onSaslNumeric},
    };
    // Who is logged in to what counts from this line on, for the handler
    // of this line too.
    m_accounts.handle(m, text(m.sourceNick()));
    // A command or numeric in neither table gives a null handler and is passed over, though
    // m_accounts has seen the line by then.
    const Handler handler = m.numeric() ? numerics.value(m.numeric()) : commands.value(m.command.toUpper());
    if (handler)
        (this->*handler)(m);
}

// The parameters go back unchanged, since the server matches the PONG by them. The answer bypasses
// m_queue: held back by the send rate, it could come too late and cost the link.
void IrcConnection::onPing(const IrcMessage &m)
{
    writeNow(IrcMessage::make("PONG", m.params));
}

void IrcConnection::onPong(const IrcMessage &m)
{
    const QByteArray token = m.trailing();
    // Two kinds of PING can be out at once, the one pump() sends after a batch and the keepalive.
    // A PONG that matches neither changes nothing, so a stray one cannot stop m_pongTimer.
    const bool confirms = m_queue.acknowledge(token);
    const bool alive = !m_aliveToken.isEmpty() && token == m_aliveToken;
    if (!confirms && !alive)
        return;
    if (alive)
        m_aliveToken.clear();
    if (m_keepalivesUnanswered) {
        m_keepalivesUnanswered = false;
        Q_EMIT noteChanged();
    }
    // The other PING of the two may still wait for its answer.
    if (m_queue.awaitingAck() || !m_aliveToken.isEmpty())
        m_pongTimer.start();
    else
        m_pongTimer.stop();
    // A confirmation may let the queue release more lines, so sending goes on at once instead of
    // waiting for m_sendTimer.
    if (confirms)
        pump();
}

// Only records the cause; the link is dropped when the socket closes, and the handlers there keep
// a filled m_problem. m_throttled likewise outlasts the drop until connectNow(), so that the
// linkDown slot in IrcBackend::InitDDE() can ask whether waiting is worthwhile.
void IrcConnection::onError(const IrcMessage &m)
{
    const QString said = text(m.param(0));
    if (m_state == State::Registering || m_state == State::Connecting) {
        // Servers word their throttles each their own way.
        static const QStringList throttles = {
            QStringLiteral("throttle"), QStringLiteral("too fast"), QStringLiteral("no more connections"),
            QStringLiteral("too many connections"), QStringLiteral("reconnecting too")};
        m_throttled = std::any_of(throttles.begin(), throttles.end(),
                                  [&said](const QString &word) { return said.contains(word, Qt::CaseInsensitive); });
        // The password is named only when the server speaks of one.
        const QString variable = QString::fromLatin1(IrcSettings::kPasswordVariable);
        QString hint;
        if (said.contains(u"password", Qt::CaseInsensitive))
            hint = m_settings.password.isEmpty() ? QString(u" (if the server needs a password, set " % variable % u')')
                                                 : QString(u" (check the password in " % variable % u')');
        m_problem = u"the server at " % where() % u" refused the login: " % said % hint;
    } else {
        m_problem = u"the server at " % where() % u" closed the link: " % said;
    }
}

void IrcConnection::onJoin(const IrcMessage &m)
{
    if (!isChannel(text(m.param(0))))
        return;
    const QString source = text(m.sourceNick());
    if (isMe(source)) {
        // This is "nick!user@host" as the server puts it before relayed lines. textLimit() takes
        // its length, and onUserHost() compares its user and host with those of whoever holds the
        // wanted nick.
        m_selfPrefix = m.prefix;
        // The members already in the channel came without their accounts.
        if (m_whox && m_caps.accountsEnabled())
            writeNow(IrcMessage::make("WHO", {wire(m_settings.channel), IrcAccounts::kWhoxQuery}));
        // The own JOIN coming back is the proof of entry that ends the login timeout. linkUp is
        // thus emitted before memberJoined for the own nick.
        if (m_state == State::Joining || m_state == State::Rejoining)
            becomeUp();
    }
    Q_EMIT memberJoined(source);
}

void IrcConnection::onPart(const IrcMessage &m)
{
    const QString source = text(m.sourceNick());
    if (isChannel(text(m.param(0))) && !isMe(source)) {
        Q_EMIT memberParted(source, text(m.param(1)));
        Q_EMIT memberLeft(source);
    }
}

void IrcConnection::onQuit(const IrcMessage &m)
{
    const QString source = text(m.sourceNick());
    Q_EMIT memberQuit(source, text(m.param(0)));
    Q_EMIT memberLeft(source);
    // The wanted nick may be free now.
    if (IrcText::sameName(source, m_settings.nick, m_caseMapping))
        holderLeft();
}

void IrcConnection::onNick(const IrcMessage &m)
{
    const QString source = text(m.sourceNick());
    const QString to = text(m.param(0));
    if (isMe(source)) {
        // "Sow!u@h" renamed to "Boar" becomes "Boar!u@h"; otherwise textLimit() would go on
        // counting the old nick's length. isMe() above had to be asked before m_nick changes, as
        // it compares with that.
        const qsizetype bang = m_selfPrefix.indexOf('!');
        if (bang >= 0)
            m_selfPrefix = m.param(0) + m_selfPrefix.mid(bang);
        m_nick = to;
        m_announcedNick = to;
        // m_nick is the new nick by now, so this asks whether the wanted nick has been won back.
        if (isMe(m_settings.nick))
            m_regainTimer.stop();
        Q_EMIT memberRenamed(source, to);
        Q_EMIT ownNickChanged(m_nick);
        Q_EMIT noteChanged();
        return;
    }
    Q_EMIT memberRenamed(source, to);
    if (IrcText::sameName(source, m_settings.nick, m_caseMapping))
        holderLeft();
}

void IrcConnection::holderLeft()
{
    // Whoever held the nick has it no more: the note must not go on naming
    // them as the one the cards send to.
    if (m_state == State::Up && m_holder != Holder::Unknown) {
        m_holder = Holder::Unknown;
        Q_EMIT noteChanged();
    }
    // Asks at once instead of waiting for m_regainTimer, which leaves others less time to take the
    // nick. askForWantedNick() checks by itself that the link is up and the nick not yet held.
    askForWantedNick();
}

void IrcConnection::regainRefused(const IrcMessage &m)
{
    // Parameter 1 is the nick refused. A reply about another nick, or one that comes when the
    // wanted nick is already held, has no bearing on the note.
    if (!IrcText::sameName(text(m.param(1)), m_settings.nick, m_caseMapping) || isMe(m_settings.nick))
        return;
    if (m.numeric() == IrcNumeric::NicknameInUse) {
        // Taken again since its holder left: by whom decides the note.
        writeNow(IrcMessage::make("USERHOST", {wire(m_settings.nick)}));
        return;
    }
    m_holder = Holder::Server;
    m_heldWhy = lastParam(m);
    Q_EMIT noteChanged();
    // Services hold a registered nick after renaming whoever used it without
    // logging in, and release it to its owner: a link logged in to an
    // account asks them once. Another account's nick stays held; the try
    // after the wait changes nothing then.
    if (!m_account.isEmpty() && !m_releaseAsked) {
        // becomeUp() clears this flag, so each entry into the channel allows one request.
        // m_releaseTimer then leads to a new NICK after releaseWaitMs, which gives the services
        // time to act.
        m_releaseAsked = true;
        writeNow(IrcMessage::make("PRIVMSG", {QByteArrayLiteral("NickServ"), "RELEASE " + wire(m_settings.nick)}));
        m_releaseTimer.start();
    }
}

void IrcConnection::onKick(const IrcMessage &m)
{
    if (!isChannel(text(m.param(0))))
        return;
    const QString source = text(m.sourceNick());
    const QString who = text(m.param(1));
    Q_EMIT memberKicked(who, source, text(m.param(2)));
    Q_EMIT memberLeft(who);
    if (isMe(who) && m_state == State::Up) {
        // Lines sent after the kick did not reach the channel.
        m_queue.requeue();
        // Without this, sendKeepalive() would take the old PING as still out and send no other,
        // while the stopped m_pongTimer no longer watches for its answer.
        m_aliveToken.clear();
        m_pongTimer.stop();
        m_sendTimer.stop();
        // The connection itself still works, so only the channel is entered again. Rejoining keeps
        // pump() from sending, and the JOIN waits as long as a reconnect would, so repeated kicks
        // lengthen the wait too.
        m_state = State::Rejoining;
        m_rejoinTimer.start(nextWaitMs());
        Q_EMIT linkDown(u"kicked from " % m_settings.channel % u" by " % source % u": " % text(m.param(2)));
    }
}

void IrcConnection::onAuthenticate(const IrcMessage &m)
{
    if (m_sasl && m_state == State::Registering)
        m_sasl->onAuthenticate(m);
}

void IrcConnection::onSaslNumeric(const IrcMessage &m)
{
    // Outside the login, a LoggedIn numeric can still name an account, in parameter 2.
    // regainRefused() needs it, as it asks for a nick's release only when an account is known.
    if (m_sasl && m_state == State::Registering)
        m_sasl->onNumeric(m);
    else if (m.numeric() == IrcNumeric::LoggedIn)
        m_account = text(m.param(2));
}

void IrcConnection::onUnknownCommand(const IrcMessage &m)
{
    // Parameter 1 is the command the server did not know. For CAP this ends the negotiation, and a
    // login that needs SASL fails right away instead of running into the login timeout.
    if (m.param(1).toUpper() == "CAP")
        m_caps.unsupported();
}

void IrcConnection::askForWantedNick()
{
    // A nick the server cuts is cut again.
    if (m_state == State::Up && !isMe(m_settings.nick) && cutLength() == 0)
        writeNow(IrcMessage::make("NICK", {wire(m_settings.nick)}));
}

void IrcConnection::handleMessage(const IrcMessage &m, bool notice)
{
    // A line without a source or without a body is passed over: there would be nobody to name as
    // the sender, or nothing to show.
    if (m.prefix.isEmpty() || m.params.size() < 2)
        return;
    const QString from = text(m.sourceNick());
    const QString target = text(m.param(0));
    const bool toMe = isMe(target);
    if (!toMe && !isChannel(target))
        return;
    const QByteArray &body = m.params.at(1);
    // CTCP is taken out before the chat signals, so its control bytes do not turn up as something
    // a member said. An ACTION has its own signal; other requests go to answerCtcp().
    if (const auto request = IrcText::parseCtcp(body)) {
        if (request->command.toUpper() == "ACTION") {
            if (!notice)
                Q_EMIT action(from, text(request->argument), toMe);
        } else if (!notice) {
            // A NOTICE is never answered: two clients answering each other's
            // answers would never stop.
            answerCtcp(from, *request);
        }
        return;
    }
    if (notice)
        return;
    if (toMe)
        Q_EMIT privateMessage(from, text(body));
    else
        Q_EMIT publicMessage(from, text(body));
}

void IrcConnection::answerCtcp(const QString &nick, const IrcText::Ctcp &request)
{
    const QByteArray command = request.command.toUpper();
    QByteArray answer;
    if (command == "VERSION")
        answer = IrcText::ctcp("VERSION", m_settings.ctcpVersion);
    else if (command == "PING" && request.argument.size() <= kMaxPingEcho)
        answer = IrcText::ctcp("PING", request.argument);
    else
        return;
    // The limiter is asked last, so a request already turned down because of the state or a full
    // queue does not count against the nick's allowance.
    if (m_state != State::Up || !m_queue.canTakeCtcpAnswer() || !m_ctcpLimiter.allow(nick, m_clock.elapsed()))
        return;
    m_queue.pushCtcpAnswer(nick, answer);
    pump();
}

void IrcConnection::onWelcome(const IrcMessage &m)
{
    if (m_state != State::Registering)
        return;
    // The negotiation is over once the server has logged the client in.
    m_caps.unsupported();
    // Also catches a welcome that comes while the SASL exchange is still running, when
    // unsupported() stays silent. If unsupported() has dropped the link already, drop() finds the
    // state Waiting and does nothing more.
    if (m_sasl && m_account.isEmpty()) {
        fail(u"the server at " % where() % u" let this client in without the SASL login to " % accountInWords());
        return;
    }
    m_nick = text(m.param(0));
    // cutLength() compares the nick just stored with the wanted one, so the order of these two
    // lines matters. After the link has once been up, a cut nick no longer ends the login; note()
    // tells of it instead.
    if (const qsizetype limit = cutLength(); limit > 0 && m_settings.nickMustBeFree && !m_wasUp) {
        // The players' cards would send to a nick nobody holds.
        fail(u"the server at " % where() % u" cut the nick \"" % m_settings.nick % u"\" to \"" % m_nick
             % u"\": its nicks are at most " % QString::number(limit)
             % u" characters; choose one as short with --nick, and give the players the same for their cards' --host");
        return;
    }
    m_state = State::Joining;
    // Compared with what the last link was known as: a reconnect may get back
    // the wanted nick that a fallback stood in for.
    if (m_nick != m_announcedNick) {
        m_announcedNick = m_nick;
        Q_EMIT ownNickChanged(m_nick);
    }
    writeNow(IrcMessage::make("JOIN", {wire(m_settings.channel)}));
}

void IrcConnection::onISupport(const IrcMessage &m)
{
    // The first parameter is the own nick, the last one most often a text
    // for people, which has blanks; some servers leave that text out.
    for (qsizetype i = 1; i < m.params.size(); ++i) {
        const QByteArray &token = m.params.at(i);
        if (token.contains(' '))
            continue;
        if (token == "WHOX")
            m_whox = true;
        // The prefix has 12 characters, so "CASEMAPPING=ascii" leaves "ascii". From here on isMe()
        // and isChannel() compare by the new rules, and m_accounts gets the same ones.
        if (token.startsWith("CASEMAPPING=")) {
            m_caseMapping = IrcText::caseMapping(token.sliced(12));
            m_accounts.setCaseMapping(m_caseMapping);
        }
    }
}

void IrcConnection::onErroneousNick(const IrcMessage &m)
{
    if (m_state == State::Up)
        regainRefused(m);
    if (m_state != State::Registering)
        return;
    // Attempt 0 is the configured nick itself. The fallbacks are built from it, so characters the
    // server refuses would come back in them, and the login ends here.
    if (m_nickAttempt == 0) {
        fail(u"the server at " % where() % u" does not accept the nick \"" % m_settings.nick % u"\": " % lastParam(m));
        return;
    }
    // A fallback the server refuses is most often one too long for it.
    tryNextNick(true);
}

void IrcConnection::onNickUnavailable(const IrcMessage &m)
{
    // 437 is also what some servers say of a channel held for a while.
    if (m.numeric() == IrcNumeric::UnavailableResource && isChannel(text(m.param(1)))) {
        onJoinRefused(m);
        return;
    }
    if (m_state == State::Up)
        regainRefused(m);
    if (m_state != State::Registering)
        return;
    if (m.numeric() == IrcNumeric::UnavailableResource && m_settings.nickMustBeFree && !m_wasUp && m_nickAttempt == 0) {
        fail(u"the server at " % where() % u" holds the nick \"" % m_settings.nick % u"\" for now: " % lastParam(m)
             % u"; try again later, or choose another with --nick and give the players the same for their cards' "
               u"--host");
        return;
    }
    // Only the first login is this strict. Once m_wasUp is set, a reconnect takes a fallback nick
    // to bring the channel back, and becomeUp() starts the tries to regain the wanted one.
    if (m_settings.nickMustBeFree && !m_wasUp && m_nickAttempt == 0) {
        fail(u"the nick \"" % m_settings.nick % u"\" is taken on the server at " % where()
             % u"; choose another with --nick, and give the players the same for their cards' --host");
        return;
    }
    tryNextNick(false);
}

void IrcConnection::onUserHost(const IrcMessage &m)
{
    if (m_state != State::Up || isMe(m_settings.nick))
        return;
    // "nick=+user@host", with a "*" after an operator's nick and "-" for one
    // who is away.
    const QByteArray own = m_selfPrefix.mid(m_selfPrefix.indexOf('!') + 1);
    for (const QByteArray &entry : m.trailing().split(' ')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals < 1)
            continue;
        QByteArray nick = entry.left(equals);
        if (nick.endsWith('*'))
            nick.chop(1);
        if (!IrcText::sameName(text(nick), m_settings.nick, m_caseMapping))
            continue;
        // In "Sow*=+pig@host" the nick is "Sow" once the "*" is chopped, and skipping "=" and the
        // sign leaves "pig@host". The same user and host as in the own prefix counts as a session
        // of this console that the server has not yet ended. When no entry matches, m_holder stays
        // as it was.
        m_holderUserHost = entry.mid(equals + 2);
        m_holder = !own.isEmpty() && m_holderUserHost == own ? Holder::OldSession : Holder::Other;
        Q_EMIT noteChanged();
        return;
    }
}

void IrcConnection::onNamReply(const IrcMessage &m)
{
    // Me, the channel's kind, the channel, the members.
    if (m.params.size() < 3 || !isChannel(text(m.params.at(m.params.size() - 2))))
        return;
    QStringList nicks;
    for (const QByteArray &entry : m.trailing().split(' ')) {
        // A member's standing in the channel goes before the nick, and some
        // servers give the whole "nick!user@host".
        QByteArray nick = entry;
        // "@+bob!u@h" loses "@+" and then everything from "!" on, which leaves "bob". The marks
        // have to go first, since "!" is one of them: cutting a name that starts with it would
        // leave nothing.
        while (!nick.isEmpty() && QByteArrayView("~&@%+!").contains(nick.front()))
            nick.remove(0, 1);
        if (const qsizetype bang = nick.indexOf('!'); bang >= 0)
            nick.truncate(bang);
        if (!nick.isEmpty())
            nicks.append(text(nick));
    }
    // A large channel is listed in several replies, so this can be emitted more than once before
    // memberListEnded.
    Q_EMIT membersListed(nicks);
}

void IrcConnection::onEndOfNames(const IrcMessage &m)
{
    // Me, the channel, the end.
    if (isChannel(text(m.param(1))))
        Q_EMIT memberListEnded();
}

void IrcConnection::onPasswordRefused(const IrcMessage &)
{
    fail(u"the server at " % where()
         % (m_settings.password.isEmpty() ? QStringView(u" needs a password: set ")
                                          : QStringView(u" refused the password in "))
         % QString::fromLatin1(IrcSettings::kPasswordVariable));
}

void IrcConnection::onBanned(const IrcMessage &m)
{
    fail(u"the server at " % where() % u" bans this client: " % lastParam(m));
}

void IrcConnection::onJoinRefused(const IrcMessage &m)
{
    // Parameter 1 names the channel; refusals for another one, or outside a join, are passed over.
    // fail() drops the whole link, so the next JOIN comes only after the wait and a new login.
    if ((m_state == State::Joining || m_state == State::Rejoining) && isChannel(text(m.param(1))))
        fail(u"cannot join " % m_settings.channel % u" on " % where() % u": " % lastParam(m));
}

QString IrcConnection::accountInWords() const
{
    return m_settings.saslAccount.isEmpty() ? QStringLiteral("the account of the client certificate")
                                            : u"the account \"" % m_settings.saslAccount % u'"';
}

qsizetype IrcConnection::cutLength() const
{
    // Wanted "Hogmaster" and given "Hogmas", the result is 6. A nick as long as the wanted one or
    // longer, such as the fallback "Hogmaster_", or one that is not its beginning gives 0, which
    // callers read as not cut.
    const QString wanted = m_settings.nick;
    if (m_nick.isEmpty() || m_nick.size() >= wanted.size()
        || !IrcText::sameName(wanted.left(m_nick.size()), m_nick, m_caseMapping))
        return 0;
    return m_nick.size();
}

void IrcConnection::tryNextNick(bool tooLong)
{
    const QString &base = m_settings.nick;
    // m_nick is the name just refused, so the limit becomes one less than its length and shrinks
    // with each further refusal of this kind. 0 means that no limit is known.
    if (tooLong)
        m_nickLimit = m_nick.size() - 1;
    // Bounded: a server that refuses every name must not keep the login
    // going round.
    if (++m_nickAttempt > 30 || (m_nickLimit > 0 && m_nickLimit < 2)) {
        fail(u"the server at " % where() % u" has no free nick like \"" % base % u"\"");
        return;
    }
    // With the base "Bridge", attempt 1 is "Bridge_". If that is refused as too long, the limit is
    // 6, and attempt 2, "Bridge__" with 8 characters, gives way to "Brid_2". If that one is taken,
    // "Brid_3" follows.
    QString next = base + QString(m_nickAttempt, u'_');
    if (m_nickLimit > 0 && next.size() > m_nickLimit) {
        // Too long for the server: the tail of the name makes room for a
        // number instead.
        const QString suffix = u'_' % QString::number(m_nickAttempt);
        next = base.left(std::max<qsizetype>(1, m_nickLimit - suffix.size())) + suffix;
    }
    m_nick = next;
    writeNow(IrcMessage::make("NICK", {wire(m_nick)}));
}

void IrcConnection::becomeUp()
{
    m_state = State::Up;
    m_loginTimer.stop();
    m_rejoinTimer.stop();
    // nextWaitMs() measures from here whether the link lasted long enough to start the backoff
    // anew. A return after a kick counts as a new start as well.
    m_upSinceMs = now();
    m_idleTimer.start();
    m_wasUp = true;
    m_holder = Holder::Unknown;
    m_releaseAsked = false;
    if (!isMe(m_settings.nick) && cutLength() == 0) {
        m_regainTimer.start();
        // Who holds it decides what the host is told.
        writeNow(IrcMessage::make("USERHOST", {wire(m_settings.nick)}));
    }
    // Listeners hear of the channel before any queued line goes out. pump() then sends what was
    // queued or put back while the link was down.
    Q_EMIT linkUp();
    pump();
}

qsizetype IrcConnection::textLimit(const QString &target) const
{
    // The server puts the own prefix before a line it relays, so a text that fits on the way out
    // could be cut on the way to others. With a prefix of 40 bytes and the target "#room", 1 + 40
    // + 1 = 42 and 8 + 5 + 2 = 15 bytes go off, besides the 2 of the line end.
    const qsizetype relayed =
        m_selfPrefix.isEmpty() ? 1 + wire(m_nick).size() + kUnknownUserHost : 1 + m_selfPrefix.size() + 1;
    const qsizetype command = QByteArrayView("PRIVMSG ").size() + wire(target).size() + 2;
    return std::max(kMinText, IrcMessage::kMaxLine - 2 - relayed - command);
}

bool IrcConnection::sendMessage(const QString &target, const QString &message)
{
    const QString clean = IrcText::forWire(message);
    // Nothing to send counts as success; false means that the queue did not take the text, which
    // IrcBackend reports as status "6". While the link is down the text just waits in the queue.
    if (clean.isEmpty() || target.isEmpty())
        return true;
    if (!m_queue.push(target, clean))
        return false;
    pump();
    return true;
}

void IrcConnection::pump()
{
    QTcpSocket *const socket = m_socket;
    if (m_state != State::Up || !socket)
        return;
    // The queue decides how many lines may go now. Long texts are split at this point and not in
    // sendMessage(), because the width depends on the own prefix, which can change while they
    // wait.
    const IrcSendQueue::Batch batch = m_queue.take(m_clock.elapsed(), [this](const IrcSendQueue::Line &line) {
        return IrcText::split(line.text, textLimit(line.target), m_settings.encoding);
    });
    for (const IrcSendQueue::Line &line : batch.lines) {
        // A CTCP answer is bytes already.
        const QByteArray body = line.command == "NOTICE" ? line.text.toLatin1() : wire(line.text);
        writeNow(IrcMessage::make(line.command, {wire(line.target), body}));
    }
    // A write past the bound has dropped the link, and the queue has taken
    // its lines back.
    if (m_socket != socket)
        return;
    // The server handles lines in order, so the PONG to this PING shows that it has read the batch
    // before it. A running m_pongTimer is not restarted, or steady sending could put off its
    // deadline without end.
    if (!batch.ackToken.isEmpty()) {
        writeNow(IrcMessage::make("PING", {batch.ackToken}));
        if (!m_pongTimer.isActive())
            m_pongTimer.start();
    }
    // A negative retryMs asks for no timer; otherwise pump() runs again after that many
    // milliseconds.
    if (batch.retryMs >= 0)
        m_sendTimer.start(int(batch.retryMs));
    if (batch.drained)
        Q_EMIT backlogCleared();
}

void IrcConnection::sendKeepalive()
{
    // One at a time: a second one would not make the wait for the first any
    // shorter.
    if ((m_state != State::Up && m_state != State::Rejoining) || !m_aliveToken.isEmpty())
        return;
    m_aliveToken = kAlivePrefix + QByteArray::number(++m_pingSerial);
    writeNow(IrcMessage::make("PING", {m_aliveToken}));
    if (!m_pongTimer.isActive())
        m_pongTimer.start();
}

void IrcConnection::writeNow(const IrcMessage &m)
{
    const QByteArray line = m.serialize();
    if (line.isEmpty() || !m_socket)
        return;
    m_socket->write(line + "\r\n");
    // Each call can end the link here, so a caller that goes on afterwards has to allow for
    // m_socket being null or another one, as pump() does by comparing it.
    if (unwrittenBytes() > m_settings.maxUnwrittenBytes)
        fail(u"the server at " % where() % u" reads nothing of what it is sent: more than "
             % QString::number(m_settings.maxUnwrittenBytes / 1024) % u" KiB wait unwritten");
}

qsizetype IrcConnection::unwrittenBytes() const
{
    if (!m_socket)
        return 0;
    // For TLS, bytesToWrite() counts what is not yet encrypted. Encrypted bytes still waiting for
    // the network are added, or a stalled TLS link would seem to have little unwritten and escape
    // the bound in writeNow().
    const auto *tls = qobject_cast<const QSslSocket *>(m_socket.data());
    return qsizetype(m_socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0));
}
