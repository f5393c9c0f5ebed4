#pragma once

#include "ircaccounts.h"
#include "irccapabilities.h"
#include "ircctcplimiter.h"
#include "irclinereader.h"
#include "ircmessage.h"
#include "ircsasl.h"
#include "ircsendqueue.h"
#include "ircsettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QTcpSocket;

// One client's link to an IRC server and its channel: logs in (a taken nick
// gives way to NICK_, NICK__, ... and is asked for again until it is free,
// unless settings.nickMustBeFree fails the first login instead), joins,
// answers PINGs, finds a dead link by its own PING, reconnects with backoff
// and joins again. What it is given to say waits in an IrcSendQueue until
// the server has read it. What it keeps of either direction is bounded.
// The capabilities, the SASL login and the members' accounts are handlers
// of their own; the connection keeps the socket, the pacing and the
// reconnects.
class IrcConnection : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Registering, Joining, Up, Rejoining, Waiting, Stopped };

    explicit IrcConnection(IrcSettings settings, QObject *parent = nullptr);
    ~IrcConnection() override;

    // Where the link reads the time, in milliseconds from any start, and
    // draws the jitter of its reconnect waits, in [0, 1): tests set both.
    using Clock = std::function<qint64()>;
    using Random = std::function<double()>;
    void setClock(Clock clock) { m_now = std::move(clock); }
    void setRandom(Random random) { m_random = std::move(random); }
    // The wait before the reconnect that is pending (or was last), in ms.
    int reconnectDelayMs() const { return m_reconnectDelayMs; }
    // The last attempt was refused by the server's throttle on new
    // connections: it is worth trying again in a while.
    bool throttled() const { return m_throttled; }

    void start();
    // Says QUIT and closes; nothing reconnects after it.
    void stop(const QString &quitMessage = QString());
    // Ends a wait before the next reconnect at once.
    void reconnectNow();

    // Queues a PRIVMSG; false, and nothing queued, when the queue is full.
    // The text is split to the server's line length.
    bool sendMessage(const QString &target, const QString &text);

    State state() const { return m_state; }
    bool isUp() const { return m_state == State::Up; }
    QString nick() const { return m_nick; }
    const IrcSettings &settings() const { return m_settings; }
    // What the host should know of a link that is up, in words for the
    // window's title; empty when all is well.
    QString note() const;
    // What a link on its way up waits for, in words for people ("the
    // server's welcome"); empty when it waits for nothing.
    QString waitingFor() const;
    // Lines of the callers that are not yet known to have reached the server.
    qsizetype backlog() const { return m_queue.backlog(); }
    // Pieces of those lines not written yet.
    qsizetype unwritten() const { return m_queue.unwritten(); }
    // Bytes written to the socket that have not gone to the server yet; never
    // more than settings().maxUnwrittenBytes and one line.
    qsizetype unwrittenBytes() const;
    // What came from the server and is not yet handled, in bytes; bounded by
    // the socket's read buffer and the longest line a server may send.
    qsizetype bufferedBytes() const;
    // The most text one PRIVMSG to target can carry, in bytes, for the
    // source the server will put before it when it relays the line.
    qsizetype textLimit(const QString &target) const;

    // How the server compares names; rfc1459 until it says otherwise.
    IrcText::CaseMapping caseMapping() const { return m_caseMapping; }
    bool isChannel(const QString &name) const;
    bool isMe(const QString &name) const;
    // The services account a member is logged in to: empty for none,
    // nullopt when the server has not said (or tells no accounts).
    std::optional<QString> accountOf(const QString &nick) const { return m_accounts.account(nick); }
    // The server tells the members' accounts.
    bool accountsKnown() const { return m_caps.accountsEnabled(); }
    // The account this client logged in to; empty when none.
    QString account() const { return m_account; }
    // The server as the settings name it, "host:port", in words for people.
    QString where() const;

Q_SIGNALS:
    // Logged in and in the channel.
    void linkUp();
    // A drop, or an attempt that failed; the reason is for people.
    void linkDown(const QString &reason);
    // After linkDown: the server refused the login to the account, whose
    // credentials the next attempt would give again.
    void loginRefused(const QString &reason);
    void ownNickChanged(const QString &nick);
    void noteChanged();
    // Everything written so far has reached the server.
    void backlogCleared();

    void publicMessage(const QString &nick, const QString &text);
    void privateMessage(const QString &nick, const QString &text);
    void action(const QString &nick, const QString &text, bool toMe);
    void memberJoined(const QString &nick);
    void memberParted(const QString &nick, const QString &reason);
    void memberQuit(const QString &nick, const QString &reason);
    void memberKicked(const QString &nick, const QString &by, const QString &reason);
    void memberRenamed(const QString &from, const QString &to);
    // After memberParted, memberQuit or memberKicked, for whom it makes no
    // difference how the member went.
    void memberLeft(const QString &nick);
    // Some of the channel's members, as the server lists them after a join;
    // more may follow until memberListEnded.
    void membersListed(const QStringList &nicks);
    void memberListEnded();
    // The member logged in to this account, or (empty) out of any.
    void memberAccountChanged(const QString &nick, const QString &account);

    // Every line as it came, without its line end, cut to the longest a
    // server may send.
    void lineReceived(const QByteArray &line);

private:
    using Handler = void (IrcConnection::*)(const IrcMessage &m);

    void connectNow();
    void onTransportReady();
    void onReadyRead();
    void onSocketError();
    void handle(const IrcMessage &m);

    // One for each command and numeric the link acts on.
    void onPing(const IrcMessage &m);
    void onPong(const IrcMessage &m);
    void onError(const IrcMessage &m);
    void onJoin(const IrcMessage &m);
    void onPart(const IrcMessage &m);
    void onQuit(const IrcMessage &m);
    void onNick(const IrcMessage &m);
    void onKick(const IrcMessage &m);
    void onCap(const IrcMessage &m) { m_caps.handle(m); }
    void onAuthenticate(const IrcMessage &m);
    void onSaslNumeric(const IrcMessage &m);
    void onUnknownCommand(const IrcMessage &m);
    void onPrivmsg(const IrcMessage &m) { handleMessage(m, false); }
    void onNotice(const IrcMessage &m) { handleMessage(m, true); }
    void onWelcome(const IrcMessage &m);
    void onISupport(const IrcMessage &m);
    void onErroneousNick(const IrcMessage &m);
    void onNickUnavailable(const IrcMessage &m);
    void onPasswordRefused(const IrcMessage &m);
    void onBanned(const IrcMessage &m);
    void onJoinRefused(const IrcMessage &m);
    void onUserHost(const IrcMessage &m);
    void onNamReply(const IrcMessage &m);
    void onEndOfNames(const IrcMessage &m);

    void handleMessage(const IrcMessage &m, bool notice);
    void becomeUp();
    void tryNextNick(bool tooLong);
    void askForWantedNick();
    void holderLeft();
    void regainRefused(const IrcMessage &m);
    void fail(const QString &reason);
    void drop(const QString &reason);
    // The next wait before a reconnect or a rejoin, and the backoff after it.
    int nextWaitMs();
    qint64 now() const { return m_now ? m_now() : m_clock.elapsed(); }
    // A cut of the wanted nick by the server, to its length limit; 0 when
    // the nick is no such cut.
    qsizetype cutLength() const;
    // The account the login is for, in words for people.
    QString accountInWords() const;
    void pump();
    void writeNow(const IrcMessage &m);
    void sendKeepalive();
    void answerCtcp(const QString &nick, const IrcText::Ctcp &request);
    QString text(const QByteArray &bytes) const { return IrcText::decode(bytes); }
    QByteArray wire(const QString &s) const { return IrcText::encode(s, m_settings.encoding); }
    // TCP is connected and TLS is not, yet: a port without TLS stops here.
    bool inTlsHandshake() const;
    QString noTlsHint() const;
    QString lastParam(const IrcMessage &m) const { return text(m.trailing()); }

    IrcSettings m_settings;
    State m_state = State::Idle;
    // A QSslSocket only with TLS: making one loads the TLS backend and reads
    // the system's certificates, which a plain link never needs.
    QPointer<QTcpSocket> m_socket;
    IrcLineReader m_reader;

    QString m_nick;
    QString m_announcedNick; // the nick ownNickChanged last told of
    int m_nickAttempt = 0;
    qsizetype m_nickLimit = 0; // learned from a refused fallback; 0 for none
    QByteArray m_selfPrefix;   // nick!user@host as the server relays us
    IrcText::CaseMapping m_caseMapping = IrcText::CaseMapping::Rfc1459;
    QString m_problem;    // why the current attempt will end
    bool m_wasUp = false; // some link has been up before
    bool m_tcpConnected = false;
    bool m_heardAnything = false; // the server has sent a byte on this connection
    bool m_whox = false;          // the server answers WHO with the fields asked for
    // Who holds the wanted nick while a fallback stands in for it.
    // Server: nobody has the wanted nick, but the server will not give it
    // (services hold a registered nick for a while after renaming whoever
    // used it without logging in), in its own words.
    enum class Holder { Unknown, OldSession, Other, Server } m_holder = Holder::Unknown;
    QByteArray m_holderUserHost;
    QString m_heldWhy;
    // The services were asked once in this link to release the wanted nick.
    bool m_releaseAsked = false;
    QTimer m_releaseTimer;

    QElapsedTimer m_clock;
    IrcSendQueue m_queue;
    IrcCtcpLimiter m_ctcpLimiter;
    quint64 m_pingSerial = 0;
    QByteArray m_aliveToken; // the keepalive PING that waits for its PONG
    // The last link ended for want of a PONG, and none has come since.
    bool m_keepalivesUnanswered = false;
    int m_backoffMs;
    int m_reconnectDelayMs = 0;
    qint64 m_upSinceMs = -1; // when the link last came up; -1 while it is not
    bool m_throttled = false;
    Clock m_now;
    Random m_random;

    IrcCapabilities m_caps;
    std::unique_ptr<IrcSasl> m_sasl;
    IrcAccounts m_accounts;
    QString m_account;

    QTimer m_loginTimer;
    QTimer m_idleTimer;
    QTimer m_pongTimer;
    QTimer m_reconnectTimer;
    QTimer m_rejoinTimer;
    QTimer m_sendTimer;
    QTimer m_regainTimer;
};
