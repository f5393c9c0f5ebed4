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
    names.erase(std::unique(names.begin(), names.end()), names.end());
    m_players = std::move(names);
}

void Roster::removeAt(qsizetype index)
{
    if (index >= 0 && index < m_players.size())
        m_players.removeAt(index);
    if (index >= 0 && index < m_scores.size())
        m_scores.removeAt(index);
}

void Roster::resetScores()
{
    m_scores = QStringList(m_players.size(), QStringLiteral("0"));
}

QString Roster::playerAt(qint64 index) const
{
    return index >= 0 && index < m_players.size() ? m_players[index] : QString();
}

QString Roster::scoreAt(qint64 index) const
{
    return hasScore(index) ? m_scores[index] : QString();
}

void Roster::setScore(qint64 index, const QString &total)
{
    if (hasScore(index))
        m_scores[index] = total;
}
