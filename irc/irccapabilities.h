#pragma once

#include "ircmessage.h"

#include <QByteArrayList>
#include <QObject>
#include <QSet>

// The IRCv3 capabilities of one login: asks what the server offers
// (CAP LS 302), requests what this client uses of it, and ends the
// negotiation (CAP END) once nothing is pending, SASL included. Lines from
// the server come in, lines to send and what was granted go out.
class IrcCapabilities : public QObject
{
    Q_OBJECT
public:
    // withSasl: the login needs SASL, so "sasl" is requested and the
    // negotiation waits for saslDone() once it is granted.
    explicit IrcCapabilities(bool withSasl, QObject *parent = nullptr);

    // A new connection: forgets what the last one granted and asks anew.
    void begin();
    // A CAP line from the server.
    void handle(const IrcMessage &m);
    // The server knows no CAP (421 to it, or a welcome without any CAP):
    // nothing more comes of the negotiation.
    void unsupported();
    // The SASL exchange is over, either way.
    void saslDone();

    bool isEnabled(const QByteArray &capability) const { return m_enabled.contains(capability); }
    // The server may put tags on its lines (it granted or offered them):
    // their length does not count against the line's.
    bool tagsEnabled() const;
    // The server tells the accounts of the channel's members.
    bool accountsEnabled() const;
    // Whether the server offered SASL, and the mechanisms it named.
    bool saslOffered() const { return m_offered.contains("sasl"); }
    QByteArray saslMechanisms() const { return m_offered.value("sasl"); }

    // What this client asks for when a server offers it.
    static const QByteArrayList &wanted();

Q_SIGNALS:
    void send(const IrcMessage &m);
    // What is enabled has changed.
    void changed();
    // "sasl" was granted: the exchange may start.
    void saslGranted();
    // The server offered no "sasl", or refused it, though the login needs it.
    void saslUnavailable();

private:
    void request(const QByteArrayList &capabilities);
    void finishIfDone();

    bool m_withSasl;
    QHash<QByteArray, QByteArray> m_offered; // name, value ("PLAIN,EXTERNAL")
    QSet<QByteArray> m_enabled;
    // Requests sent and not yet answered, each as the list it asked for.
    QList<QByteArrayList> m_pending;
    bool m_listing = false; // a CAP LS of several lines is under way
    bool m_saslRunning = false;
    bool m_ended = false;
};
