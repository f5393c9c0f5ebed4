#pragma once

#include <QAbstractTableModel>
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

    // The names as shown, in order.
    const QStringList &names() const { return m_names; }

private:
    const Roster &m_roster;
    QStringList m_names;
    QList<std::optional<qint64>> m_totals;
};
