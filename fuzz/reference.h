#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "game/gamestate.h"

#include <optional>

// The rules of the chat text written out the plain way, one character at a
// time, for the targets to hold the fast code against.
namespace Reference {

// The non-blank lines of a chat text that the scratch file gives back: the
// text with CR LF after it, lines ending at CR LF or a lone CR.
QStringList lines(QStringView text);

struct Esp
{
    QString trimmed;
    std::optional<QString> sender;
};
// nullopt for a line that is no ESP line.
std::optional<Esp> esp(QStringView line);

// The choice a scan of these lines leaves, from the one it had.
Choice choiceAfter(const QStringList &lines, const QString &marker, const QString &player, Choice choice);

// The senders of the registration ESPs, in the order of the lines.
QStringList registrations(const QStringList &lines);

// "0", "15", "-1": an optional minus and digits without a leading zero.
bool plainDecimal(QStringView text);

} // namespace Reference
