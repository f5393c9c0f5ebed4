#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

// The command-line options of an IRC room, apart from the settings they make:
// the console offers them and sees whether --irc was given without loading
// the IRC link, and Qt Network with it, into every start.
namespace IrcOptions {

enum class Role { Host, Player };

// The usual ports of an IRC server, plain and with TLS: where --irc HOST
// and the connect dialogs go when no port is given.
inline constexpr quint16 kPlainPort = 6667;
inline constexpr quint16 kTlsPort = 6697;

inline const QString kIrc = QStringLiteral("irc");
inline const QString kChannel = QStringLiteral("channel");
inline const QString kNick = QStringLiteral("nick");
inline const QString kTls = QStringLiteral("tls");
inline const QString kEncoding = QStringLiteral("encoding");
inline const QString kScrollback = QStringLiteral("scrollback");
inline const QString kHostNick = QStringLiteral("host");
inline const QString kSaslUser = QStringLiteral("sasl-user");
inline const QString kTlsCert = QStringLiteral("tls-cert");
inline const QString kTlsKey = QStringLiteral("tls-key");
inline const QString kTlsCa = QStringLiteral("tls-ca");
inline const QString kTlsFingerprint = QStringLiteral("tls-fingerprint");
// The one way a server password comes in.
inline constexpr const char *kPasswordVariable = "HOGTUMBLE_IRC_PASSWORD";
inline constexpr const char *kSaslPasswordVariable = "HOGTUMBLE_IRC_SASL_PASSWORD";

// Options of both programs: --irc HOST[:PORT] --channel CHANNEL --nick NICK
// --tls --encoding utf-8|cp1252, the account login --sasl-user NAME,
// --tls-cert FILE --tls-key FILE, and the certificates trusted, --tls-ca FILE
// --tls-fingerprint SHA256:...; the host adds --scrollback N, the player
// --host HOSTNICK.
QList<QCommandLineOption> options(Role role);
void addTo(QCommandLineParser &parser, Role role);
// Whether --irc was given, so the caller picks this link.
bool requested(const QCommandLineParser &parser);
// The names of the options addTo() adds for the role, --irc first: none of
// them does anything unless the program plays in an IRC room.
QStringList names(Role role);
// For --help: the secrets the options never carry, and where they come from.
QString secretsHelp();
// The channel as given, with "#" put before a name of no channel prefix.
QString channelName(const QString &given);
// Whether a value of --encoding names Windows-1252, in any case.
bool namesCp1252(QStringView encoding);

} // namespace IrcOptions
