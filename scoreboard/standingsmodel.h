#pragma once

#include "host/rostermodel.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class GameCourse;

// The standings: the roster model's rows, highest total first, with each
// player's place, what their turns came to and a note. A view over the one
// roster model, not a copy of it, so a rename, a removal, a registration or a
// bank shows here as it shows in the console's lists.
//
// A bank is one row's change: the row alone is announced, it moves only when
// its rank changed (and then alone), and only the places that the bank
// changed are announced with it. Nothing walks every row, so a room of a
// thousand players is as quick as a room of three.
class StandingsModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    enum Column { Place = 0, Player, Total, Turns, PigOuts, BestTurn, Note, ColumnCount };

    static const QStringList kHeader;
    static const QString kLeftMark;

    // The player's note: the turn they are to play when current, and the
    // mark beside it; empty for none.
    using NoteMaker = std::function<QString(const QString &name, bool current, const QString &mark)>;

    explicit StandingsModel(const GameCourse &course, QObject *parent = nullptr);

    // The rows follow this roster from now on; null for none.
    void setRoster(RosterModel *roster);
    RosterModel *roster() const { return m_roster.data(); }
    void setNoteMaker(NoteMaker maker);

    // The player to play: marked, bold, and noted with their turn.
    void setCurrent(const QString &name);
    QString current() const { return m_current; }
    // A player's turns, Pig Outs or best turn changed.
    void playerChanged(const QString &name);
    // The current player's note moved on (the time since the prompt).
    void currentNoteChanged();
    // Every note may have changed.
    void notesChanged();
    // Every row may have changed but its place (a new game's course).
    void allChanged();

    // The room's members. A mark stays with the seat it was given to,
    // whoever takes the nick afterwards.
    void memberJoined(const QString &name);
    void memberLeft(const QString &name);
    void memberRenamed(const QString &oldName, const QString &newName);
    void memberAccount(const QString &name, const QString &account);

    // The mark of the player at this place; empty for none.
    QString markAt(int row) const;
    QString accountOf(const QString &name) const { return m_accounts.value(name); }
    QString nameAt(int row) const;
    qint64 totalAt(int row) const;
    int placeAt(int row) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    enum class MarkKind { None, Left, Renamed };
    struct Mark
    {
        MarkKind kind = MarkKind::None;
        QString newName; // what a player who renamed is called now
    };

    void rebuild();
    bool ranksBefore(int a, int b) const; // source rows
    qint64 sourceTotal(int sourceRow) const;
    int firstRowWithTotal(qint64 total) const;
    int lastRowWithTotalAtLeast(qint64 total) const;
    void updateRanks(int from, int to);
    void announceRow(int sourceRow);
    void announce(int first, int last, int column);
    void setMark(int sourceRow, Mark mark);

    void sourceAboutToBeReset();
    void sourceReset();
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    const GameCourse &m_course;
    // Null from the moment it is being destroyed: what it held is gone.
    QPointer<RosterModel> m_roster;
    QList<QMetaObject::Connection> m_connections;
    NoteMaker m_noteMaker;
    QString m_current;

    QList<int> m_order;               // by place: the source row
    QList<int> m_rank;                // by source row: the place
    QList<qint64> m_totals;           // by source row, as last ranked
    QList<Mark> m_marks;              // by source row: the seat's mark
    QHash<QString, Mark> m_marksKept; // by name, across a new list of rows
    // The room's members' accounts, by name; at most kMaxAccounts.
    QHash<QString, QString> m_accounts;
    static constexpr qsizetype kMaxAccounts = 10000;
};
