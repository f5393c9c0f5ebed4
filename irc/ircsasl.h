#pragma once

#include "ircmessage.h"

#include <QObject>
#include <QString>

// Logging in to a services account with SASL, PLAIN (the account and its
// password) or EXTERNAL (the client certificate the TLS link shows). The
// server's AUTHENTICATE lines and SASL numerics come in; the lines to send
// and the outcome go out. The password goes only into AUTHENTICATE.
class IrcSasl : public QObject
{
    Q_OBJECT
public:
    enum class Mechanism { Plain, External };

    IrcSasl(Mechanism mechanism, QString account, QByteArray password, QObject *parent = nullptr);

    QByteArray mechanismName() const;

    // Starts the exchange once the server has granted "sasl".
    void start();
    // AUTHENTICATE from the server.
    void onAuthenticate(const IrcMessage &m);
    // A numeric of the 900s.
    void onNumeric(const IrcMessage &m);

    // AUTHENTICATE lines carry at most this much base64 each.
    static constexpr qsizetype kChunk = 400;

Q_SIGNALS:
    void send(const IrcMessage &m);
    // Logged in, to the account the server names.
    void loggedIn(const QString &account);
    // Refused, with the server's own words.
    void refused(const QString &reason);

private:
    void finish();

    Mechanism m_mechanism;
    QString m_account;
    QByteArray m_password;
    bool m_running = false;
    QByteArray m_mechanisms; // as 908 listed them
    QString m_loggedInAs;
};
