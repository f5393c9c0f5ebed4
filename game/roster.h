#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The registered players in turn order, and one banked total per player at
// the same index. The order is alphabetical as registration leaves it; a
// player who renames keeps their place.
class Roster
{
public:
    // Ascending without regard to case; names that differ only in case are
    // ordered exactly, so equal names always stand together.
    static bool lessThan(const QString &a, const QString &b);

    // Replaces the players by these names, sorted, each exact name once.
    void rebuild(QStringList names);
    // Puts back a roster kept earlier, in its order and with its totals.
    void restore(QStringList keptPlayers, QList<qint64> keptScores);
    void removeAt(qsizetype index);
    // The entry at index goes by this name from now on, in the same place.
    void rename(qsizetype index, const QString &name);
    // -1 when nobody on the roster has this exact name.
    qsizetype indexOf(const QString &name) const { return players.indexOf(name); }
    // One total of 0 for every player: registration has closed.
    void resetScores();

    const QStringList &plyrlist() const { return players; }
    const QList<qint64> &scorelist() const { return scores; }
    qsizetype size() const { return players.size(); }

    // None where there is no entry.
    std::optional<QString> playerAt(qsizetype index) const;
    std::optional<qint64> scoreAt(qsizetype index) const;
    // Does nothing where there is no score entry.
    void setScore(qsizetype index, qint64 total);

    bool operator==(const Roster &) const = default;

    // In turn order; scores index-parallel to players, empty until
    // registration closes.
    QStringList players;
    QList<qint64> scores;

private:
    bool hasScore(qsizetype index) const { return index >= 0 && index < scores.size(); }
};
