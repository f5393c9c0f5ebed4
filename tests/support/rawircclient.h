#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QTcpSocket>

#include <functional>

// A bare IRC client for the tests: it writes exactly the bytes it is given
// and keeps every line it receives, so a test sees the wire itself.
class RawIrcClient : public QObject
{
    Q_OBJECT
public:
    // Logs in under nick and joins channel (when given); false when that
    // does not happen within the timeout.
    bool connectAndJoin(quint16 port, const QByteArray &nick, const QByteArray &channel = {},
                        const QByteArray &password = {}, int timeoutMs = 20000, const QByteArray &user = "raw");
    // Writes the line and CR LF, nothing else.
    void send(const QByteArray &line);
    void quit();

    // Waits for a received line that satisfies the test, looking only at
    // lines from index `from` on; -1 on timeout.
    qsizetype waitFor(const std::function<bool(const QByteArray &)> &test, int timeoutMs = 20000, qsizetype from = 0);
    // The texts of the PRIVMSGs from nick to target, in order.
    QByteArrayList privmsgs(const QByteArray &fromNick, const QByteArray &target) const;
    // The same to any of these targets.
    QByteArrayList privmsgs(const QByteArray &fromNick, const QByteArrayList &targets) const;

    const QByteArrayList &lines() const { return m_lines; }
    QTcpSocket &socket() { return m_socket; }

private:
    void onReadyRead();

    QTcpSocket m_socket;
    QByteArray m_in;
    QByteArrayList m_lines;
};
