/*
 * Runs ngircd as a child process with a generated configuration and reports it up once its log
 * says so and its ports accept connections. start() calls startOnce() up to five times; the first
 * success picks the ports and writes the configuration, and later starts reuse both. A port of
 * zero carries meaning throughout: for the plain port it means nothing is chosen yet, for the TLS
 * port that there is none. The collected log decides both readiness and whether another attempt is
 * worthwhile.
 */
#include "ngircdserver.h"

#include "support/testserverfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <unistd.h>

namespace {

const QString kNgircd = QStringLiteral("/usr/sbin/ngircd");

using TestServerFiles::freePort;
using TestServerFiles::kReadable;

} // namespace

NgircdServer::NgircdServer(Options options)
    : m_options(std::move(options))
{
    // Standard output and standard error arrive as one stream, so the searches in the log need not
    // care which of them ngircd writes to.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

NgircdServer::~NgircdServer()
{
    kill();
}

QString NgircdServer::caFile() const
{
    // The macro must expand to a string literal, as it is joined with the file name at compile
    // time.
    return QStringLiteral(HOG_IRC_TEST_TLS_DIR "/ca.pem");
}

bool NgircdServer::writeConfig(QString *why)
{
    // Run as root, ngircd drops to "nobody"; its pid file directory must be
    // writable and everything it reads later readable by that user.
    const QString root = m_dir.path();
    // QTemporaryDir makes its folder for the owner alone, so group and others are given read and
    // enter rights here.
    QFile::setPermissions(root,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
    const QString run = root + QStringLiteral("/run");
    QDir().mkpath(run);
    // The hex digits of QFileDevice permissions stand for owner, user, group and other; 7 is read,
    // write and execute.
    QFile::setPermissions(run, QFileDevice::Permissions(0x7777));

    QByteArray conf = "[Global]\n"
                      "Name = "
        + QByteArray(kName)
        + "\n"
          "Info = Hogtumble test server\n"
          "AdminInfo1 = Hogtumble tests\n"
          "AdminInfo2 = 127.0.0.1\n"
          "AdminEMail = tests@hogtumble.invalid\n"
          "Listen = 127.0.0.1\n"
          "Ports = "
        + QByteArray::number(m_port)
        + "\n"
          "MotdFile = "
        + root.toUtf8()
        + "/motd\n"
          "PidFile = "
        + run.toUtf8() + "/ngircd.pid\n";
    if (!m_options.password.isEmpty())
        conf += "Password = " + m_options.password + "\n";
    // Only root can switch to another user, so these settings are left out otherwise.
    if (::geteuid() == 0)
        conf += "ServerUID = nobody\nServerGID = nogroup\n";
    // Every client of a test comes from 127.0.0.1; penalties would only make
    // the tests slow, the console paces itself.
    conf += "[Limits]\n"
            "MaxConnectionsIP = 0\n"
            "MaxNickLength = 9\n"
            "MaxPenaltyTime = 0\n"
            "[Options]\n"
            "DNS = no\n"
            "Ident = no\n"
            "PAM = no\n";
    if (m_options.tls) {
        // Without DH parameters ngircd makes its own at every start, which
        // takes seconds of CPU and more on a busy machine; these are the
        // RFC 7919 group ffdhe2048, public by design.
        for (const char *name : {"server.pem", "server.key", "dhparams.pem"}) {
            QFile source(QStringLiteral(HOG_IRC_TEST_TLS_DIR "/") + QString::fromLatin1(name));
            if (!source.open(QIODevice::ReadOnly)
                || !TestServerFiles::write(root + u'/' + QString::fromLatin1(name), source.readAll(), kReadable)) {
                *why = u"cannot copy " % source.fileName();
                return false;
            }
        }
        conf += "[SSL]\n"
                "CertFile = "
            + root.toUtf8()
            + "/server.pem\n"
              "KeyFile = "
            + root.toUtf8()
            + "/server.key\n"
              "DHFile = "
            + root.toUtf8()
            + "/dhparams.pem\n"
              "Ports = "
            + QByteArray::number(m_tlsPort) + "\n";
    }
    if (!TestServerFiles::write(root + QStringLiteral("/motd"), "Hogtumble test server\n", kReadable)
        || !TestServerFiles::write(root + QStringLiteral("/ngircd.conf"), conf, kReadable)) {
        *why = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    return true;
}

bool NgircdServer::start(QString *why)
{
    // Another program may take a free port before the server binds it: a
    // first start tries other ports, a restart the same one again.
    const bool first = m_port == 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (startOnce(why))
            return true;
        // Other failures would just repeat, so a port conflict in the log is the one reason to try
        // again.
        if (!m_log.contains("Address already in use"))
            return false;
        // Zeroed ports make startOnce() choose new ones and write the configuration again. On a
        // restart they stay, so clients find the server where it was.
        if (first) {
            m_port = 0;
            m_tlsPort = 0;
        }
    }
    return false;
}

bool NgircdServer::startOnce(QString *why)
{
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary directory");
        return false;
    }
    if (!QFile::exists(kNgircd)) {
        *why = kNgircd % u" is missing (scripts/install-deps installs it)";
        return false;
    }
    if (m_port == 0) {
        m_port = freePort();
        m_tlsPort = m_options.tls ? freePort() : 0;
        // The two ports come from separate calls and may turn out equal, which one server could
        // not bind for both plain and TLS use.
        if (m_port == 0 || (m_options.tls && (m_tlsPort == 0 || m_tlsPort == m_port))) {
            *why = QStringLiteral("no free port on 127.0.0.1");
            return false;
        }
        if (!writeConfig(why))
            return false;
    }
    // SIGKILL gives ngircd no chance to remove its pid file, so a leftover is cleared before a
    // restart.
    QFile::remove(m_dir.path() + QStringLiteral("/run/ngircd.pid"));
    // Without this, a "ready." or "Address already in use" from the previous run would be taken
    // for this one's.
    m_log.clear();
    // With -n ngircd stays in the foreground, so the process QProcess holds, and kill() ends, is
    // the server itself.
    m_process.start(kNgircd,
                    {QStringLiteral("-n"), QStringLiteral("-p"), QStringLiteral("-f"),
                     m_dir.path() + QStringLiteral("/ngircd.conf")});
    if (!m_process.waitForStarted(5000)) {
        *why = u"ngircd did not start: " % m_process.errorString();
        return false;
    }
    // One budget of 20 seconds covers both the wait for the log and the connections below.
    const QDeadlineTimer deadline(20000);
    while (!m_log.contains("ready.")) {
        if (m_process.state() != QProcess::Running || deadline.hasExpired()) {
            m_log += m_process.readAll();
            *why = u"ngircd did not come up:\n" % log();
            kill();
            return false;
        }
        // The deadline may pass between the check above and this call; the wait is then 1 ms and
        // the next round reports the failure.
        m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        m_log += m_process.readAll();
    }
    // "ready" is logged once the ports listen; a connection proves it.
    for (quint16 p : {m_port, m_tlsPort}) {
        if (p == 0)
            continue;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, p);
        if (!probe.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            *why = u"ngircd does not accept on port " % QString::number(p) % u":\n" % log();
            kill();
            return false;
        }
    }
    return true;
}

void NgircdServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Waiting for the end lets the last output reach the log and keeps a restart from meeting the
    // old process on its ports.
    m_process.kill();
    m_process.waitForFinished(5000);
    m_log += m_process.readAll();
}
