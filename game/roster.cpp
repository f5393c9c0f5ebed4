/*
 * Keeps the player names and their totals in two lists matched by index alone. Replacing the names
 * in rebuild leaves the totals untouched, so resetScores has to follow before totals can be
 * banked: setScore drops a total that has no entry.
 */
#include "roster.h"

#include <algorithm>

bool Roster::lessThan(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void Roster::rebuild(QStringList names)
{
    // Sorting then dropping neighbours that are equal gives what inserting each
    // name at its sorted place and removing equal neighbours gives, in one pass.
    std::stable_sort(names.begin(), names.end(), &Roster::lessThan);
    // Only exact repeats go: "ann", "Ann", "Ann" sorts to "Ann", "Ann", "ann" and leaves "Ann",
    // "ann".
    names.erase(std::unique(names.begin(), names.end()), names.end());
    players = std::move(names);
}

void Roster::restore(QStringList keptPlayers, QList<qint64> keptScores)
{
    players = std::move(keptPlayers);
    scores = std::move(keptScores);
}

void Roster::removeAt(qsizetype index)
{
    if (index >= 0 && index < players.size())
        players.removeAt(index);
    // Checked separately because scores may still be empty; removing the same index keeps later
    // totals with their owners.
    if (index >= 0 && index < scores.size())
        scores.removeAt(index);
}

void Roster::rename(qsizetype index, const QString &name)
{
    if (index >= 0 && index < players.size())
        players[index] = name;
}

void Roster::resetScores()
{
    scores = QList<qint64>(players.size(), 0);
}

std::optional<QString> Roster::playerAt(qsizetype index) const
{
    if (index < 0 || index >= players.size())
        return std::nullopt;
    return players[index];
}

std::optional<qint64> Roster::scoreAt(qsizetype index) const
{
    if (!hasScore(index))
        return std::nullopt;
    return scores[index];
}

void Roster::setScore(qsizetype index, qint64 total)
{
    if (hasScore(index))
        scores[index] = total;
}
