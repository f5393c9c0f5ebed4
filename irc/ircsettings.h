#pragma once

#include "ircoptions.h"
#include "irctext.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <optional>

class QCommandLineParser;

// Where and how one side of the game reaches its IRC room, and the link's
// timings. The timings have the values a real server wants; tests shorten
// them rather than wait.
struct IrcSettings
{
    using Role = IrcOptions::Role;

    static constexpr quint16 kPlainPort = IrcOptions::kPlainPort;
    static constexpr quint16 kTlsPort = IrcOptions::kTlsPort;
    // The server password is read from here only: a command line is visible
    // to every user of the machine.
    static constexpr const char *kPasswordVariable = IrcOptions::kPasswordVariable;
    // The same for the password of the services account.
    static constexpr const char *kSaslPasswordVariable = IrcOptions::kSaslPasswordVariable;

    QString host;
    quint16 port = kPlainPort;
    bool tls = false;
    // Trusted in addition to the system's certificate authorities, for a
    // server with a certificate of its own authority. Verification stays on.
    QList<QSslCertificate> extraCaCertificates;
    // The SHA-256 digest of the one server certificate trusted instead;
    // empty for none.
    QByteArray pinnedDigest;
    // The client certificate the TLS link shows, and its key; none without
    // --tls-cert. Held only when given: an empty certificate or key loads the
    // TLS backend as it is made, which a plain link never needs.
    std::optional<QSslCertificate> clientCertificate;
    std::optional<QSslKey> clientKey;
    // The services account to log in to with SASL before the login ends:
    // PLAIN with saslPassword, or EXTERNAL with the client certificate.
    QString saslAccount;
    QByteArray saslPassword;
    bool saslExternal = false;
    QString nick;
    QString channel;
    QByteArray password;
    QString userName = QStringLiteral("hogtumble");
    QString realName = QStringLiteral("HGT Hoster 1.3");
    QByteArray ctcpVersion = QByteArrayLiteral("HGT Hoster 1.3");
    IrcText::Encoding encoding = IrcText::Encoding::Utf8;
    qsizetype scrollback = 10000; // the host's chat text, in lines
    QString hostNick;             // the player's side: whom the ESPs go to
    // A taken nick fails the first login instead of giving way to NICK_:
    // others address this client by the nick they were told. Logins after
    // the first, when the likeliest holder is this client's own old session,
    // still give way and take the nick back when it is free.
    bool nickMustBeFree = false;

    int loginTimeoutMs = 30000; // connect, log in and join
    int keepaliveMs = 120000;   // silence after which the link asks for a PONG
    // After asking the services to release the wanted nick, how long the
    // link gives them before it asks for the nick again.
    int releaseWaitMs = 3000;
    int pongTimeoutMs = 60000;   // how long it waits for that PONG
    int backoffInitialMs = 1000; // first wait before a reconnect, doubled each time
    int backoffMaxMs = 60000;
    // Each wait is drawn between half of it and all of it, so that the
    // console and every card do not all come back at the same moment.
    double backoffJitter = 0.5;
    // A link that stayed up this long starts its waits anew; one that drops
    // sooner (a ban right after the join) waits longer each time.
    int stableUpMs = 60000;
    // How long a first login refused by the server's throttle is tried
    // again before the start fails.
    int throttleRetryMs = 60000;
    int burst = 5;               // lines written at once
    double linesPerSecond = 1.0; // then this pace
    int queueLimit = 1000;       // lines waiting while the link is down
    // Bytes of text those lines may hold, and bytes that may wait in the
    // socket for a server that reads nothing: past this the link is dropped
    // as dead, and made again.
    qsizetype maxQueuedBytes = 1 << 20;
    qsizetype maxUnwrittenBytes = 1 << 20;
    int ctcpPerWindow = 3;      // CTCP answers to one sender ...
    int ctcpWindowMs = 60000;   // ... within this time
    int drainTimeoutMs = 10000; // how long closing waits for queued lines
    int patienceMs = 5000;      // a first connection slower than this says what it waits for

    // Empty when the settings can be used; otherwise what is wrong.
    QString problem(Role role) const;
    bool wantsSasl() const { return saslExternal || !saslAccount.isEmpty(); }

    // "SHA256:AB:CD:..." for a digest, as --tls-fingerprint takes it.
    static QString fingerprintText(const QByteArray &digest);
    // The digest of such a text, with or without "SHA256:" and the colons;
    // empty when it is none.
    static QByteArray parseFingerprint(const QString &text);

    // A channel name as given, with "#" put before a bare name.
    static QString channelName(const QString &given);

    // From the options IrcOptions declares.
    static std::optional<IrcSettings> fromParser(
        const QCommandLineParser &parser, Role role, QString *error,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
    // HOST, HOST:PORT, [IPV6]:PORT or a bare IPv6 address.
    static bool parseAddress(const QString &text, bool tls, QString *host, quint16 *port);
};
