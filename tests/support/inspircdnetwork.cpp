/*
 * Runs a real InspIRCd, and on request Atheme services linked to it, as child processes whose
 * configuration is generated in a directory of their own. start() chooses ports, writes the files,
 * waits until the server accepts clients and only then launches the services; a failed bind makes
 * it try again with other ports. stop() kills both and keeps their last output, which log() joins
 * for the failure messages. registerAccount() needs a started network with services, because it
 * logs in as an ordinary client and talks to NickServ.
 */
#include "inspircdnetwork.h"

#include "support/rawircclient.h"
#include "support/testserverfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QTcpSocket>

#include <unistd.h>

namespace {

const QString kInspircd = QStringLiteral("/usr/sbin/inspircd");
const QString kAtheme = QStringLiteral("/usr/bin/atheme-services");
// Goes into the server's link block and the services' uplink block; the two must agree or the link
// is refused.
const QByteArray kLinkPassword = "hogtumble-link";

QByteArray number(int n)
{
    return QByteArray::number(n);
}

} // namespace

InspircdNetwork::InspircdNetwork(Options options)
    : m_options(options)
{
    // Error output joins standard output, so waitFor() and log() see both in one stream.
    m_ircd.setProcessChannelMode(QProcess::MergedChannels);
    m_services.setProcessChannelMode(QProcess::MergedChannels);
}

InspircdNetwork::~InspircdNetwork()
{
    stop();
}

QString InspircdNetwork::certificateFile() const
{
    return m_dir.filePath(QStringLiteral("server.pem"));
}

QString InspircdNetwork::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("inspircd.log")));
    // Only the last 8000 bytes of the server's own log file are taken, while the captured process
    // output is kept whole. A file that cannot be opened adds nothing.
    const QByteArray ircdFile = file.open(QIODevice::ReadOnly) ? file.readAll().right(8000) : QByteArray();
    return QString::fromUtf8("InspIRCd:\n" + m_ircdLog + ircdFile + "\nAtheme:\n" + m_servicesLog);
}

// Writes the ports into the files as they stand, so startOnce() has to choose them before this
// call.
bool InspircdNetwork::writeConfig(QString *why)
{
    const QByteArray root = m_dir.path().toUtf8();
    // The base name "server" is tied to certificateFile() and to the server.pem and server.key
    // paths in the TLS profile below.
    if (m_options.tls
        && !TestServerFiles::makeSelfSigned(m_dir.path(), QStringLiteral("server"), QString::fromLatin1(kName), why))
        return false;
    // Ident, DNS and fake lag off: every client comes from 127.0.0.1, and
    // the link paces itself.
    QByteArray conf = "<server name=\"" + QByteArray(kName)
        + "\" description=\"Hogtumble test server\" id=\"1HT\" network=\"HogNet\">\n"
          "<admin name=\"Hogtumble tests\" nick=\"tests\" email=\"tests@hogtumble.invalid\">\n"
          "<bind address=\"127.0.0.1\" port=\""
        + number(m_port) + "\" type=\"clients\">\n";
    // A second client listener, for TLS only. The server asks clients for a certificate and
    // identifies it by its SHA-256 hash, the same digest registerAccount() adds to an account.
    if (m_options.tls)
        conf += "<module name=\"ssl_gnutls\">\n"
                "<sslprofile name=\"tests\" provider=\"gnutls\" certfile=\""
            + root + "/server.pem\" keyfile=\"" + root
            + "/server.key\" requestclientcert=\"yes\" hash=\"sha256\">\n"
              "<bind address=\"127.0.0.1\" port=\""
            + number(m_tlsPort) + "\" type=\"clients\" sslprofile=\"tests\">\n";
    // The local and the global limit get the same number, since all clients share one address on
    // one server.
    conf += "<connect allow=\"*\" timeout=\"60\" threshold=\"1000\" pingfreq=\"120\" hardsendq=\"1048576\" "
            "softsendq=\"65536\" recvq=\"65536\" fakelag=\"no\" resolvehostnames=\"no\" useident=\"no\" localmax=\""
        + number(m_options.connectionsPerHost) + "\" globalmax=\"" + number(m_options.connectionsPerHost)
        + "\">\n"
          "<limits maxnick=\""
        + number(m_options.maxNickLength)
        + "\">\n"
          "<pid file=\""
        + root
        + "/inspircd.pid\">\n"
          "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" target=\""
        + root + "/inspircd.log\">\n<files motd=\"" + root
        + "/motd\">\n"
          "<performance nouserdns=\"yes\">\n"
          "<module name=\"cap\">\n<module name=\"ircv3\">\n<module name=\"ircv3_accounttag\">\n"
          "<module name=\"ircv3_capnotify\">\n";
    // The server name, link port and password given here have to match the serverinfo and uplink
    // blocks of atheme.conf below.
    if (m_options.services) {
        // What Atheme needs of the server: the account module, SASL to the
        // services, deaf (ChanServ comes in with +d; without the module
        // the link is refused), and svshold, chghost and cban.
        conf += "<bind address=\"127.0.0.1\" port=\"" + number(m_linkPort)
            + "\" type=\"servers\">\n"
              "<link name=\""
            + QByteArray(kServicesName) + "\" ipaddr=\"127.0.0.1\" port=\"" + number(m_linkPort)
            + "\" allowmask=\"127.0.0.0/8\" sendpass=\"" + kLinkPassword + "\" recvpass=\"" + kLinkPassword
            + "\">\n"
              "<uline server=\""
            + QByteArray(kServicesName)
            + "\" silent=\"yes\">\n"
              "<module name=\"spanningtree\">\n<module name=\"services_account\">\n<module name=\"sasl\">\n"
              "<sasl target=\""
            + QByteArray(kServicesName)
            + "\">\n"
              "<module name=\"deaf\">\n<module name=\"svshold\">\n<module name=\"chghost\">\n"
              "<module name=\"cban\">\n<module name=\"sslinfo\">\n<module name=\"hidechans\">\n"
              "<module name=\"servprotect\">\n";
    }
    if (!TestServerFiles::write(m_dir.filePath(QStringLiteral("motd")), "Hogtumble test network\n")
        || !TestServerFiles::write(m_dir.filePath(QStringLiteral("inspircd.conf")), conf)) {
        *why = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    if (!m_options.services)
        return true;

    // The numeric 0HS must differ from the server's id 1HT, as both identify servers on the same
    // network. With auth = none a registration needs no confirmation by mail, so /bin/false can
    // stand as the mailer.
    const QByteArray services = "loadmodule \"modules/protocol/inspircd\";\n"
                                "loadmodule \"modules/backend/opensex\";\n"
                                "loadmodule \"modules/crypto/pbkdf2v2\";\n"
                                "loadmodule \"modules/nickserv/main\";\n"
                                "loadmodule \"modules/nickserv/register\";\n"
                                "loadmodule \"modules/nickserv/regnolimit\";\n"
                                "loadmodule \"modules/nickserv/identify\";\n"
                                "loadmodule \"modules/nickserv/set_core\";\n"
                                "loadmodule \"modules/nickserv/enforce\";\n"
                                "loadmodule \"modules/nickserv/cert\";\n"
                                "loadmodule \"modules/saslserv/main\";\n"
                                "loadmodule \"modules/saslserv/plain\";\n"
                                "loadmodule \"modules/saslserv/external\";\n"
                                "serverinfo {\n"
                                "  name = \""
        + QByteArray(kServicesName)
        + "\";\n"
          "  desc = \"Hogtumble test services\";\n"
          "  numeric = \"0HS\";\n"
          "  recontime = 1;\n"
          "  netname = \"HogNet\";\n"
          "  hidehostsuffix = \"users.hogtumble.test\";\n"
          "  adminname = \"Hogtumble tests\";\n"
          "  adminemail = \"tests@hogtumble.invalid\";\n"
          "  registeremail = \"tests@hogtumble.invalid\";\n"
          "  mta = \"/bin/false\";\n"
          "  loglevel = { error; info; };\n"
          "  maxlogins = 5;\n"
          "  maxusers = 50;\n"
          "  auth = none;\n"
          "  casemapping = rfc1459;\n"
          "};\n"
          "uplink \""
        + QByteArray(kName)
        + "\" {\n"
          "  host = \"127.0.0.1\";\n"
          "  password = \""
        + kLinkPassword
        + "\";\n"
          "  port = "
        + number(m_linkPort)
        + ";\n"
          "};\n"
          "nickserv {\n"
          "  nick = \"NickServ\";\n  user = \"NickServ\";\n  host = \""
        + QByteArray(kServicesName)
        + "\";\n"
          "  real = \"Nickname Services\";\n  maxnicks = 5;\n  expire = 30;\n"
          "  enforce_delay = "
        + number(m_options.enforceSeconds)
        + ";\n"
          "};\n"
          "saslserv {\n"
          "  nick = \"SaslServ\";\n  user = \"SaslServ\";\n  host = \""
        + QByteArray(kServicesName)
        + "\";\n"
          "  real = \"SASL Authentication Agent\";\n"
          "};\n"
          "general {\n"
          "  ratelimit_uses = 1000;\n  ratelimit_period = 1;\n  kline_time = 7;\n  commit_interval = 5;\n"
          "  default_clone_allowed = 50;\n  default_clone_warn = 40;\n  uplink_sendq_limit = 1048576;\n"
          "  language = \"en\";\n"
          "};\n";
    // startOnce() hands this directory to Atheme for its data, log and pid file, so it has to
    // exist before the launch.
    QDir().mkpath(m_dir.filePath(QStringLiteral("services")));
    if (!TestServerFiles::write(m_dir.filePath(QStringLiteral("atheme.conf")), services)) {
        *why = QStringLiteral("cannot write the services' configuration");
        return false;
    }
    return true;
}

// Searches everything gathered in log and not just the newest piece, so a text split over two
// reads is still found, and one that has already arrived returns at once.
bool InspircdNetwork::waitFor(QProcess &process, QByteArray &log, const QByteArray &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!log.contains(text)) {
        if (process.state() != QProcess::Running || deadline.hasExpired()) {
            // Output that came just before the process ended or the time ran out still counts.
            // True therefore means the text was seen, not that the process is still running.
            log += process.readAll();
            return log.contains(text);
        }
        // The floor of 1 ms covers a deadline that runs out between the check above and this call.
        process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        log += process.readAll();
    }
    return true;
}

bool InspircdNetwork::start(QString *why)
{
    // Another program may take a free port before the server binds it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (startOnce(why))
            return true;
        // Comes before the look at the log, because stop() also collects the output that nobody
        // has read yet.
        stop();
        // Only trouble with binding is worth another attempt; any other failure returns at once.
        // In both cases *why keeps the reason from the latest attempt.
        if (!log().contains(u"Address already in use") && !log().contains(u"bind"))
            return false;
        m_port = 0;
    }
    return false;
}

bool InspircdNetwork::startOnce(QString *why)
{
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary directory");
        return false;
    }
    // Both programs have to be installed, even for a network without services.
    for (const QString &program : {kInspircd, kAtheme}) {
        if (!QFile::exists(program)) {
            *why = program % u" is missing (scripts/install-deps installs it)";
            return false;
        }
    }
    // Port 0 marks a listener that is switched off; the later steps skip it.
    m_port = TestServerFiles::freePort();
    m_tlsPort = m_options.tls ? TestServerFiles::freePort() : 0;
    m_linkPort = m_options.services ? TestServerFiles::freePort() : 0;
    // The ports in use must differ from each other. With TLS and services both off, m_tlsPort and
    // m_linkPort are both 0, and the m_linkPort != 0 test keeps that pair from counting as a
    // clash.
    if (m_port == 0 || (m_options.tls && m_tlsPort == 0) || (m_options.services && m_linkPort == 0)
        || m_tlsPort == m_port || m_linkPort == m_port || (m_linkPort != 0 && m_linkPort == m_tlsPort)) {
        *why = QStringLiteral("no free port on 127.0.0.1");
        return false;
    }
    if (!writeConfig(why))
        return false;
    // Text left from an earlier attempt would satisfy waitFor() before the new process had said
    // anything.
    m_ircdLog.clear();
    m_servicesLog.clear();
    // Without forking, the server stays the direct child of m_ircd, so its state, its output and
    // kill() all concern the server itself.
    QStringList ircdArguments = {QStringLiteral("--nofork"),
                                 u"--config=" + m_dir.filePath(QStringLiteral("inspircd.conf"))};
    // InspIRCd will not run as root unless told to.
    if (::geteuid() == 0)
        ircdArguments.append(QStringLiteral("--runasroot"));
    m_ircd.start(kInspircd, ircdArguments);
    if (!m_ircd.waitForStarted(5000) || !waitFor(m_ircd, m_ircdLog, "is now running", 20000)) {
        *why = u"InspIRCd did not come up:\n" % log();
        return false;
    }
    // A plain TCP connection to each client port proves that it accepts; no TLS handshake is made.
    // The link port is left out, as the services' own connection tests it.
    for (quint16 p : {m_port, m_tlsPort}) {
        if (p == 0)
            continue;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, p);
        if (!probe.waitForConnected(20000)) {
            *why = u"InspIRCd does not accept on port " % QString::number(p) % u":\n" % log();
            return false;
        }
    }
    if (!m_options.services)
        return true;
    // Started only now, when the server is up and can take the link. The -n option keeps Atheme in
    // the foreground, again so that QProcess holds the real process.
    m_services.start(kAtheme,
                     {QStringLiteral("-n"), QStringLiteral("-c"), m_dir.filePath(QStringLiteral("atheme.conf")),
                      QStringLiteral("-D"), m_dir.filePath(QStringLiteral("services")), QStringLiteral("-l"),
                      m_dir.filePath(QStringLiteral("services/atheme.log")), QStringLiteral("-p"),
                      m_dir.filePath(QStringLiteral("services/atheme.pid"))});
    // A launched process is not enough: this line shows that the services have joined the server,
    // so NickServ can be addressed once start() returns.
    if (!m_services.waitForStarted(5000)
        || !waitFor(m_services, m_servicesLog, "finished synching with uplink", 20000)) {
        *why = u"Atheme did not link to InspIRCd:\n" % log();
        return false;
    }
    return true;
}

// May be called at any time and more than once, since a process that is not running is passed
// over. The services go first, then the server they are linked to. kill() gives neither a chance
// to save its state.
void InspircdNetwork::stop()
{
    for (QProcess *p : {&m_services, &m_ircd}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->kill();
        p->waitForFinished(5000);
    }
    // A process that was never started is not open for reading. For the others this picks up
    // whatever was written since the last waitFor().
    if (m_services.isOpen())
        m_servicesLog += m_services.readAll();
    if (m_ircd.isOpen())
        m_ircdLog += m_ircd.readAll();
}

bool InspircdNetwork::registerAccount(const QByteArray &account, const QByteArray &password, bool enforce, QString *why,
                                      const QString &certificate)
{
    RawIrcClient client;
    if (!client.connectAndJoin(m_port, account)) {
        *why = u"no client could log in as " % QString::fromUtf8(account) % u":\n" % log();
        return false;
    }
    auto ask = [&](const QByteArray &command, const QByteArray &answer) {
        // Noted before sending, so that only later lines can match: with 12 lines received so far
        // the search starts at index 12, and an older notice with the same words is ignored.
        const qsizetype from = client.lines().size();
        client.send("PRIVMSG NickServ :" + command);
        if (client.waitFor([&](const QByteArray &l) { return l.contains("NOTICE") && l.contains(answer); }, 20000, from)
            >= 0)
            return true;
        *why = u"NickServ did not answer " % QString::fromUtf8(command.split(' ').first()) % u" with \""
            % QString::fromUtf8(answer) % u"\":\n" % QString::fromUtf8(client.lines().join('\n'));
        return false;
    };
    // Has to come first: registering also logs the client in, and SET and CERT act on the account
    // it is logged in to.
    if (!ask("REGISTER " + password + ' ' + account + "@hogtumble.invalid", "is now registered"))
        return false;
    if (enforce && !ask("SET ENFORCE ON", "has been set"))
        return false;
    if (!certificate.isEmpty()) {
        // A missing or unreadable file gives an empty list. Only the first certificate found is
        // added, and the account stays registered if this step fails.
        const QList<QSslCertificate> certs = QSslCertificate::fromPath(certificate);
        if (certs.isEmpty()) {
            *why = u"no certificate in " % certificate;
            return false;
        }
        // The server hands the services the digest as lower-case hex.
        if (!ask("CERT ADD " + certs.first().digest(QCryptographicHash::Sha256).toHex(), "Added fingerprint"))
            return false;
    }
    // Leaves the server so that the nick is free for another client.
    client.quit();
    return true;
}
