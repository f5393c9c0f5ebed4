#pragma once

#include <QString>
#include <QStringList>

// The registered players in turn order, and one banked total per player at
// the same index.
class Roster
{
public:
    // Ascending without regard to case; names that differ only in case are
    // ordered exactly, so equal names always stand together.
    static bool lessThan(const QString &a, const QString &b);

    // Replaces the players by these names, sorted, each exact name once.
    void rebuild(QStringList names);
    void removeAt(qsizetype index);
    void resetScores();

    const QStringList &plyrlist() const { return m_players; }
    const QStringList &scorelist() const { return m_scores; }
    qsizetype size() const { return m_players.size(); }

    // An index where there is no entry reads as empty text.
    QString playerAt(qint64 index) const;
    QString scoreAt(qint64 index) const;
    bool hasScore(qint64 index) const { return index >= 0 && index < m_scores.size(); }
    void setScore(qint64 index, const QString &total);

private:
    QStringList m_players;
    QStringList m_scores;
};
