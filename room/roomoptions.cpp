/*
 * Turns the command line into a RoomOptions that can be built, or into a reason for refusing it.
 * fromParser() lays the given options over the members' defaults and has problem() judge the
 * whole, which runs nameProblem() on each name. The parser must have the options of addTo() and
 * have parsed the arguments before fromParser() reads it.
 */
#include "roomoptions.h"

#include "chatlink/cp1252.h"
#include "chatlink/transcript.h"

#include <QCommandLineParser>
#include <QRandomGenerator>
#include <QSet>

QStringList RoomOptions::defaultPlayers()
{
    return {QStringLiteral("Truffle"), QStringLiteral("Bacon"), QStringLiteral("Hamlet"), QStringLiteral("Porkchop")};
}

QString RoomOptions::nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("a name is empty");
    // The chat text would show another name than the one the players answer
    // to, and the console would address the wrong avatar.
    if (Transcript::cleanName(name) != name)
        return u"\"" % name
            % u"\" cannot stand in the chat text as it is (no \":\", control characters, "
              u"blanks around it or leading \"ESP from \")";
    // A character outside Windows-1252 is encoded as "?", so the way there and back changes the
    // name: "Łukasz" would return as "?ukasz".
    if (Cp1252::decode(Cp1252::encode(name)) != name)
        return u"\"" % name % u"\" has characters the chat world's code page cannot carry";
    return {};
}

QString RoomOptions::problem() const
{
    QStringList everyone = players;
    everyone.append(hostName);
    if (!person.isEmpty())
        everyone.append(person);
    QSet<QString> seen;
    for (const QString &name : everyone) {
        if (QString why = nameProblem(name); !why.isEmpty())
            return why;
        // Exact: names that differ only in case are different avatars.
        if (seen.contains(name))
            return u"\"" % name % u"\" is in the room twice";
        seen.insert(name);
    }
    return {};
}

void RoomOptions::addTo(QCommandLineParser &parser)
{
    parser.addOption(
        {kPlayers,
         QStringLiteral("The simulated players, separated by commas (default: %1).").arg(defaultPlayers().join(u',')),
         QStringLiteral("names")});
    parser.addOption(
        {kSeed, QStringLiteral("Makes the simulated players behave the same on every run."), QStringLiteral("n")});
    parser.addOption({kPlayAs, QStringLiteral("Join the game yourself under this name."), QStringLiteral("name")});
    parser.addOption(
        {kHostName, QStringLiteral("The host's avatar name in the room (default: Host)."), QStringLiteral("name")});
}

QStringList RoomOptions::names()
{
    return {kPlayers, kSeed, kPlayAs, kHostName};
}

std::optional<RoomOptions> RoomOptions::fromParser(const QCommandLineParser &parser, QString *error)
{
    RoomOptions options;
    if (parser.isSet(kPlayers)) {
        // A given list replaces the default players instead of adding to them. Blank entries are
        // skipped, so "A, ,B" gives A and B, and "," gives a room without simulated players, which
        // problem() accepts.
        options.players.clear();
        for (const QString &name : parser.value(kPlayers).split(u',')) {
            const QString trimmed = name.trimmed();
            if (!trimmed.isEmpty())
                options.players.append(trimmed);
        }
    }
    if (parser.isSet(kSeed)) {
        bool ok = false;
        const QString text = parser.value(kSeed);
        options.seed = text.toULongLong(&ok);
        // toULongLong() itself refuses a number past the range, but accepts blanks around it and a
        // leading plus, so " 7" and "+7" need these checks.
        if (!ok || text.trimmed() != text || text.startsWith(u'+')) {
            if (error)
                *error = u"--seed needs a whole number from 0 to 18446744073709551615, not \"" % text % u"\"";
            return std::nullopt;
        }
    } else {
        // The window title shows the seed drawn here, so the same one can be given again with
        // --seed.
        options.seed = QRandomGenerator::global()->generate64();
    }
    // Taken as typed, unlike the entries of --players: blanks around the name are refused, not
    // trimmed.
    if (parser.isSet(kPlayAs))
        options.person = parser.value(kPlayAs);
    if (parser.isSet(kHostName))
        options.hostName = parser.value(kHostName);
    if (QString why = options.problem(); !why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    return options;
}
