#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// Who is in the simulated room and how its players behave.
struct RoomOptions
{
    // The options' names on the command line.
    static inline const QString kPlayers = QStringLiteral("players");
    static inline const QString kSeed = QStringLiteral("seed");
    static inline const QString kPlayAs = QStringLiteral("play-as");
    static inline const QString kHostName = QStringLiteral("host-name");

    static QStringList defaultPlayers();

    QStringList players = defaultPlayers(); // the simulated players
    quint64 seed = 1;                       // the players' behaviour follows from it
    QString person;                         // the person at the keyboard plays under this name; empty: watches only
    QString hostName = QStringLiteral("Host");
    qint64 alertAmount = 100; // the total the simulated players play towards

    // Empty when the room can be built; otherwise what is wrong, in words for
    // the command line.
    QString problem() const;
    // Why a name cannot stand in the room as given; empty when it can.
    static QString nameProblem(const QString &name);

    // --players "A,B,C", --seed N, --play-as NAME, --host-name NAME.
    static void addTo(QCommandLineParser &parser);
    // The names of the options addTo() adds.
    static QStringList names();
    // Without --seed the players behave differently on every run.
    static std::optional<RoomOptions> fromParser(const QCommandLineParser &parser, QString *error);
};
