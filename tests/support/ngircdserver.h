#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real ngircd for one test, on free ports of 127.0.0.1, with a
// configuration of its own in a temporary directory. It runs in the
// foreground under QProcess, so killing it is a SIGKILL away, and a restart
// comes back on the same ports.
class NgircdServer
{
public:
    struct Options
    {
        QByteArray password;
        bool tls = false;
    };

    NgircdServer()
        : NgircdServer(Options{})
    {}
    explicit NgircdServer(Options options);
    ~NgircdServer();

    // Starts the server and waits until it listens; false with the reason
    // (and the server's log) when it does not.
    bool start(QString *why);
    // SIGKILL: no QUIT, no ERROR, the links just break.
    void kill();

    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }
    QString caFile() const;
    QString log() const { return QString::fromUtf8(m_log); }

    static constexpr const char *kName = "irc.hogtumble.test";

private:
    bool startOnce(QString *why);
    bool writeConfig(QString *why);

    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    QByteArray m_log;
};
