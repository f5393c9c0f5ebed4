#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

class Roster;

// The roster as the host's windows show it: one row a player in turn order,
// the name and the total. The players list, the fixes list and the standings
// all read this one model. It follows the roster when told to, at the moment
// the room hears of the change, and announces only the rows that changed.
class RosterModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Name = 0, Total = 1, ColumnCount };

    explicit RosterModel(const Roster &roster, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Brings the rows in line with the roster: a row removed or inserted
    // alone is announced as such, a changed name or total as that row's
    // change, anything else as a new list.
    void follow();
    // The totals alone, while the names are the ones shown: a bank shows at
    // once, and a change of names waits, as the console's lists change only
    // after the lines of the action that made it.
    void followTotals();

    // The names as shown, in order.
    const QStringList &names() const { return m_names; }
    // The row of the player by this exact name, -1 for none; without a walk
    // over the rows, which a room of a thousand players would feel.
    int rowOf(const QString &name) const { return m_rows.value(name, -1); }
    // None before registration closes.
    std::optional<qint64> totalAt(int row) const { return m_totals.value(row); }

Q_SIGNALS:
    // A seat goes by a new name: the game followed its player's new nick.
    // Told before the row's change is announced, with the row named anew.
    void seatRenamed(const QString &from, const QString &to);

private:
    void indexNames();

    const Roster &m_roster;
    QStringList m_names;
    QList<std::optional<qint64>> m_totals;
    QHash<QString, int> m_rows; // by name
    // The roster's own lists as last followed, shared, not copied.
    QStringList m_seenNames;
    QList<qint64> m_seenScores;
};
