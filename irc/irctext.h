#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Text on an IRC line: its encoding, the marks that would break the
// framing, the length limit, CTCP and the server's folding of names.
namespace IrcText {

enum class Encoding { Utf8, Cp1252 };

// UTF-8 when the bytes are valid UTF-8, Windows-1252 when they are not: old
// clients still send their code page, and every byte maps in it.
QString decode(QByteArrayView bytes);
// A character that Windows-1252 cannot hold becomes "?".
QByteArray encode(QStringView text, Encoding encoding);

// CR, LF and NUL would end the line or cut it short at the server, and a
// leading \x01 would turn the text into a CTCP request: each becomes a blank.
QString forWire(QString text);

// Pieces whose encoded length is at most maxBytes each, cut only between
// characters as a reader sees them (a letter keeps its accents, a pair of
// surrogates stays whole), and never right after a blank, since servers
// strip the blanks at the end of a line; together they are the text again.
// An empty text gives no piece.
QStringList split(QStringView text, qsizetype maxBytes, Encoding encoding);

struct Ctcp
{
    QByteArray command;  // "ACTION", "VERSION", ...; upper case as sent
    QByteArray argument; // the rest after one blank, still encoded
};
// A PRIVMSG or NOTICE text that starts with \x01 is CTCP; the closing \x01
// may be missing.
std::optional<Ctcp> parseCtcp(QByteArrayView text);
QByteArray ctcp(QByteArrayView command, QByteArrayView argument);

// How the server compares names, as it announces in CASEMAPPING: ASCII
// letters without case, and with rfc1459 also []\^ as {}|~, with
// strict-rfc1459 []\ as {}| only.
enum class CaseMapping { Ascii, Rfc1459, StrictRfc1459 };
// The mapping a CASEMAPPING value names; rfc1459, the protocol's own, for
// one it does not know.
CaseMapping caseMapping(QByteArrayView value);
QString fold(QStringView name, CaseMapping mapping = CaseMapping::Rfc1459);
bool sameName(QStringView a, QStringView b, CaseMapping mapping = CaseMapping::Rfc1459);

} // namespace IrcText
