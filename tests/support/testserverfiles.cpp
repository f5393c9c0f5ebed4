/*
 * Gives test servers what they need to start: a port found by trial binding, files with set
 * permissions, and a certificate with its key from the openssl program. The fingerprint is read
 * back from the PEM file, so it matches what a server loading that file presents.
 */
#include "testserverfiles.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QTcpServer>

namespace TestServerFiles {

quint16 freePort()
{
    // Linux's usual lower bound, kept when the kernel's file cannot be read or its value is not
    // accepted.
    int low = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = range.readAll().simplified().split(' ');
        // The file holds two numbers, such as "32768 60999", and the first is the bound. Text that
        // is no number gives 0 and is refused; a bound over 12000 leaves at least 2000 ports to
        // draw from, since bounded() excludes its upper end.
        if (!parts.isEmpty() && parts.first().toInt() > 12000)
            low = parts.first().toInt();
    }
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(10000, low));
        // The probe goes out of scope on return and lets go of the port, so the caller can bind
        // it.
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}

bool write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return f.setPermissions(permissions);
}

bool makeSelfSigned(const QString &dir, const QString &name, const QString &commonName, QString *why)
{
    QProcess openssl;
    // Merged, so that readAll() below also returns what openssl writes to its error channel.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // A P-256 key is made in a moment; an RSA key of a safe size is not.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), u"/CN=" + commonName,
                   QStringLiteral("-addext"), u"subjectAltName=DNS:" + commonName + u",IP:127.0.0.1",
                   QStringLiteral("-keyout"), dir + u'/' + name + u".key", QStringLiteral("-out"),
                   dir + u'/' + name + u".pem"});
    // The wait also fails when openssl could not be started; errorString() then gives the reason.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *why = u"openssl did not make a certificate: " + openssl.errorString() + u'\n'
            + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    for (const QString &ext : {QStringLiteral(".key"), QStringLiteral(".pem")})
        QFile::setPermissions(dir + u'/' + name + ext, kReadable);
    return true;
}

QString fingerprint(const QString &pemFile)
{
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(pemFile);
    if (certs.isEmpty())
        return {};
    // Bytes 0xab 0x0c come out as "AB:0C".
    return u"SHA256:" + QString::fromLatin1(certs.first().digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

} // namespace TestServerFiles
