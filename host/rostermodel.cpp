/*
 * Mirrors the roster as a table of names and totals and announces what changed, row by row where
 * it can. follow() compares the roster's lists with the rows shown, then updates names, totals and
 * the name index together. followTotals() is the guarded way in, which holds back while the names
 * differ. The lists kept from the last follow let an unchanged roster be recognised without a
 * walk.
 */
#include "rostermodel.h"

#include <utility>

#include "game/roster.h"

RosterModel::RosterModel(const Roster &roster, QObject *parent)
    : QAbstractTableModel(parent)
    , m_roster(roster)
{
    follow();
}

int RosterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

int RosterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RosterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size() || role != Qt::DisplayRole)
        return {};
    if (index.column() == Name)
        return m_names.at(index.row());
    const std::optional<qint64> &total = m_totals.at(index.row());
    return total ? QVariant(*total) : QVariant();
}

QVariant RosterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == Name ? QStringLiteral("Player") : section == Total ? QStringLiteral("Total") : QVariant();
}

void RosterModel::follow()
{
    const QStringList &names = m_roster.plyrlist();
    const QList<qint64> &scores = m_roster.scorelist();
    // A list the roster has not written to since is the list seen last: a
    // bank changes a total, not a name, and nothing at all is left to
    // compare when the roster has not changed. A walk over a thousand
    // names at every action would be felt.
    const bool sameNames = names.isSharedWith(m_seenNames);
    if (sameNames && scores.isSharedWith(m_seenScores))
        return;
    // Holding these shared copies is what makes the check above work: the roster's next write must
    // first detach its own list.
    m_seenNames = names;
    m_seenScores = scores;
    // There may be fewer scores than names; the rows beyond them have no total and show an empty
    // cell.
    const auto totalAt = [&scores](qsizetype i) {
        return i < scores.size() ? std::optional<qint64>(scores.at(i)) : std::nullopt;
    };

    const qsizetype was = m_names.size();
    const qsizetype now = names.size();
    if (!sameNames) {
        // Where the two lists first differ, and how many rows match from the end.
        qsizetype head = 0;
        while (head < was && head < now && m_names.at(head) == names.at(head))
            ++head;
        qsizetype tail = 0;
        // Stops short of the head, so a repeated name is not matched from both ends.
        while (tail < was - head && tail < now - head && m_names.at(was - 1 - tail) == names.at(now - 1 - tail))
            ++tail;
        // From A, B, C, D to A, C, D the head is 1 and the tail 2. They add up to the new size of
        // 3, so row 1 alone went.
        if (was == now + 1 && head + tail == now) {
            beginRemoveRows({}, int(head), int(head));
            m_names.removeAt(head);
            m_totals.removeAt(head);
            indexNames();
            endRemoveRows();
        } else if (now == was + 1 && head + tail == was) {
            beginInsertRows({}, int(head), int(head));
            m_names.insert(head, names.at(head));
            m_totals.insert(head, totalAt(head));
            indexNames();
            endInsertRows();
        } else if (was != now) {
            beginResetModel();
            m_names = names;
            m_totals.clear();
            m_totals.reserve(now);
            for (qsizetype i = 0; i < now; ++i)
                m_totals.append(totalAt(i));
            indexNames();
            endResetModel();
            // The reset has already covered each row and its total.
            return;
        }
    }
    // Same length now: each row that changed, alone.
    for (qsizetype i = 0; i < now; ++i) {
        const std::optional<qint64> total = totalAt(i);
        const bool renamed = !sameNames && m_names.at(i) != names.at(i);
        if (!renamed && m_totals.at(i) == total)
            continue;
        m_totals[i] = total;
        if (renamed) {
            const QString old = std::exchange(m_names[i], names.at(i));
            // When A, B becomes B, A, row 0 has already claimed B by the time row 1 gives it up.
            // Removing it unchecked would lose row 0's entry.
            if (m_rows.value(old, -1) == int(i))
                m_rows.remove(old);
            m_rows.insert(names.at(i), int(i));
            Q_EMIT seatRenamed(old, names.at(i));
        }
        Q_EMIT dataChanged(index(int(i), Name), index(int(i), Total));
    }
}

void RosterModel::followTotals()
{
    const QStringList &names = m_roster.plyrlist();
    // While the names differ, a score's index may belong to another row than the one shown, so the
    // totals wait for follow() too.
    if (names.isSharedWith(m_seenNames) || names == m_names)
        follow();
}

void RosterModel::indexNames()
{
    m_rows.clear();
    m_rows.reserve(m_names.size());
    // With a repeated name the last row wins.
    for (qsizetype i = 0; i < m_names.size(); ++i)
        m_rows.insert(m_names.at(i), int(i));
}
