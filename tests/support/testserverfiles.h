#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// What the tests' own servers share: free ports on 127.0.0.1, files for
// their configuration, and certificates made for the run.
namespace TestServerFiles {

// A port that nothing listens on, below the range the kernel hands out to
// outgoing connections, so that no client of a test running beside this one
// takes it between this check and the server's bind; 0 when none is found.
quint16 freePort();

constexpr auto kReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

bool write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = kReadable);

// A self-signed certificate and its key, made by openssl in dir as
// NAME.pem and NAME.key, for the common name given; false with openssl's
// words in why when it fails.
bool makeSelfSigned(const QString &dir, const QString &name, const QString &commonName, QString *why);

// The SHA-256 digest of the PEM certificate in the file, as
// "SHA256:AB:CD:..."; empty when the file holds none.
QString fingerprint(const QString &pemFile);

} // namespace TestServerFiles
