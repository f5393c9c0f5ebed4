#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real network for one test: InspIRCd on free ports of 127.0.0.1 and,
// when asked for, Atheme's services linked to it with NickServ and SaslServ,
// each from a configuration of its own in a temporary directory and run in
// the foreground under QProcess, never the system's services.
class InspircdNetwork
{
public:
    struct Options
    {
        bool services = false;
        // A TLS port with a certificate made for this run, which no
        // authority has signed.
        bool tls = false;
        int maxNickLength = 30;
        // Connections from one address at once; past it the server says
        // "No more connections allowed from your host".
        int connectionsPerHost = 100;
        // How long NickServ gives a user on a registered nick to log in.
        int enforceSeconds = 5;
    };

    InspircdNetwork()
        : InspircdNetwork(Options{})
    {}
    explicit InspircdNetwork(Options options);
    ~InspircdNetwork();

    // Starts the server (and the services, linked) and waits until clients
    // can log in; false with the reason and the logs when they cannot.
    bool start(QString *why);
    void stop();

    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }
    // The server's certificate, a PEM file.
    QString certificateFile() const;
    QString log() const;

    // Registers an account with NickServ, from a client of its own under
    // the account's name; with enforce, NickServ renames whoever uses the
    // nick without logging in. certificate is a PEM file whose digest then
    // logs in to the account with SASL EXTERNAL.
    bool registerAccount(const QByteArray &account, const QByteArray &password, bool enforce, QString *why,
                         const QString &certificate = QString());

    static constexpr const char *kName = "irc.hogtumble.test";
    static constexpr const char *kServicesName = "services.hogtumble.test";

private:
    bool startOnce(QString *why);
    bool writeConfig(QString *why);
    bool waitFor(QProcess &process, QByteArray &log, const QByteArray &text, int timeoutMs);
    void collect();

    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_ircd;
    QProcess m_services;
    QByteArray m_ircdLog;
    QByteArray m_servicesLog;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    quint16 m_linkPort = 0;
};
