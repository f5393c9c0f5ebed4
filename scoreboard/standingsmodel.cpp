/*
 * Presents the roster as a ranked table, highest total first, with added columns for places, turn
 * figures and notes. Between changes four lists of equal length carry it: m_order holds the roster
 * row shown at each table row, m_rank is its inverse, and m_totals and m_marks go by roster row.
 * The roster's signals reach the source... slots, which update these lists inside the begin and
 * end calls that Qt views rely on. Room events change marks and accounts but not the order. data()
 * fills a cell from the cached totals, the course, the marks and the note maker.
 */
#include "standingsmodel.h"

#include "gamecourse.h"
#include "host/rostermodel.h"

#include <QFont>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

// Looked up by section number in headerData(), so the titles must stand in the order of the column
// values.
const QStringList StandingsModel::kHeader = {u"Place"_s,    u"Player"_s,    u"Total"_s, u"Turns"_s,
                                             u"Pig Outs"_s, u"Best turn"_s, u"Note"_s};
const QString StandingsModel::kLeftMark = u"left the room — skip or remove?"_s;

namespace {

// Only the weight: the rest is the view's own font.
const QFont &boldFont()
{
    // Built on the first call and not at load time, because a QFont needs the application object
    // to exist.
    static const QFont bold = [] {
        QFont f;
        f.setBold(true);
        return f;
    }();
    return bold;
}

} // namespace

StandingsModel::StandingsModel(const GameCourse &course, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_course(course)
{}

// Null is allowed: the table then empties, while the marks stay filed by name for the next roster.
void StandingsModel::setRoster(RosterModel *roster)
{
    if (roster == m_roster)
        return;
    // Has to come before m_roster changes, since it reads the old roster's names; sourceReset() at
    // the end closes the reset it opens.
    sourceAboutToBeReset();
    // A former roster that lives on would otherwise keep changing the lists of the new one.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_roster = roster;
    QAbstractProxyModel::setSourceModel(roster);
    if (roster) {
        m_connections = {
            connect(roster, &QAbstractItemModel::modelAboutToBeReset, this, &StandingsModel::sourceAboutToBeReset),
            connect(roster, &QAbstractItemModel::modelReset, this, &StandingsModel::sourceReset),
            connect(roster, &QAbstractItemModel::rowsInserted, this, &StandingsModel::sourceRowsInserted),
            connect(roster, &QAbstractItemModel::rowsRemoved, this, &StandingsModel::sourceRowsRemoved),
            connect(roster, &QAbstractItemModel::dataChanged, this, &StandingsModel::sourceDataChanged),
            // Nothing moves rows of the roster but a new list.
            connect(roster, &QAbstractItemModel::layoutAboutToBeChanged, this, &StandingsModel::sourceAboutToBeReset),
            connect(roster, &QAbstractItemModel::layoutChanged, this, &StandingsModel::sourceReset),
        };
    }
    sourceReset();
}

void StandingsModel::setNoteMaker(NoteMaker maker)
{
    m_noteMaker = std::move(maker);
    notesChanged();
}

qint64 StandingsModel::sourceTotal(int sourceRow) const
{
    // A roster row without a total ranks as 0.
    return m_roster ? m_roster->totalAt(sourceRow).value_or(0) : 0;
}

// No two rows ever tie here, so each player has exactly one slot and a binary search can find it.
// It compares the cached totals, not the roster's, which may already be ahead of m_order.
bool StandingsModel::ranksBefore(int a, int b) const
{
    // Highest total first; the roster's order between equal totals.
    const qint64 ta = m_totals.at(a), tb = m_totals.at(b);
    return ta > tb || (ta == tb && a < b);
}

// Both ends are included; an empty range, such as 0 to -1 for an empty table, does nothing.
void StandingsModel::updateRanks(int from, int to)
{
    for (int p = from; p <= to; ++p)
        m_rank[m_order.at(p)] = p;
}

void StandingsModel::rebuild()
{
    const int n = m_roster ? m_roster->rowCount() : 0;
    m_totals.resize(n);
    m_marks.fill(Mark(), n);
    for (int s = 0; s < n; ++s) {
        m_totals[s] = sourceTotal(s);
        // take() hands a kept mark out once. Marks of names that are not in this list stay filed
        // for a later one.
        m_marks[s] = m_marksKept.take(m_roster->names().at(s));
    }
    m_order.resize(n);
    // Totals 30, 50, 50 by roster row give the order 1, 2, 0, and from it the ranks 2, 0, 1.
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) { return ranksBefore(a, b); });
    m_rank.resize(n);
    updateRanks(0, n - 1);
}

// Needs m_order sorted by the cached totals. Among 50, 40, 40, 30 a search for 40 gives row 1, and
// one for 20 gives 4, just past the end.
int StandingsModel::firstRowWithTotal(qint64 total) const
{
    // The first place whose total is no higher.
    const auto it =
        std::partition_point(m_order.cbegin(), m_order.cend(), [this, total](int s) { return m_totals.at(s) > total; });
    return int(it - m_order.cbegin());
}

// Among 50, 40, 40, 30 a search for 40 gives row 2. One for 60 gives -1, as no row reaches it, and
// announce() drops such a range.
int StandingsModel::lastRowWithTotalAtLeast(qint64 total) const
{
    const auto it = std::partition_point(m_order.cbegin(), m_order.cend(),
                                         [this, total](int s) { return m_totals.at(s) >= total; });
    return int(it - m_order.cbegin()) - 1;
}

// Clamps the range first, so callers may start past the last row or pass -1 as the end of an empty
// table; with no row left, nothing is sent.
void StandingsModel::announce(int first, int last, int column)
{
    first = std::max(first, 0);
    last = std::min(last, int(m_order.size()) - 1);
    if (first <= last)
        Q_EMIT dataChanged(index(first, column), index(last, column));
}

// Takes a roster row, not a table row. Numbers outside the roster are ignored, so the result of a
// name lookup can be passed on unchecked.
void StandingsModel::announceRow(int sourceRow)
{
    if (sourceRow < 0 || sourceRow >= m_rank.size())
        return;
    const int p = m_rank.at(sourceRow);
    Q_EMIT dataChanged(index(p, 0), index(p, ColumnCount - 1));
}

// Must run while the roster still has its old rows, because only they tie a mark to a name. Each
// call needs a sourceReset() after it.
void StandingsModel::sourceAboutToBeReset()
{
    beginResetModel();
    // A new list of rows: the marks go back to their seats by name.
    for (int s = 0; s < m_marks.size() && m_roster && s < m_roster->names().size(); ++s) {
        if (m_marks.at(s).kind != MarkKind::None)
            m_marksKept.insert(m_roster->names().at(s), m_marks.at(s));
    }
}

void StandingsModel::sourceReset()
{
    rebuild();
    endResetModel();
}

// Neighbours in the roster may rank far apart, so each row is placed by itself. With totals 50 and
// 30, a 40 inserted at roster row 1 first turns the order 0, 1 into 0, 2, then goes in at table
// row 1 to make 0, 1, 2.
void StandingsModel::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    for (int &s : m_order) {
        if (s >= first)
            s += count;
    }
    m_totals.insert(first, count, 0);
    m_marks.insert(first, count, Mark());
    // -1 means not placed yet; index() answers such a row with an invalid index.
    m_rank.insert(first, count, -1);
    int highest = int(m_order.size());
    for (int s = first; s <= last; ++s) {
        m_totals[s] = sourceTotal(s);
        m_marks[s] = m_marksKept.take(m_roster->names().value(s));
        const auto at = std::partition_point(m_order.cbegin(), m_order.cend(),
                                             [this, s](int other) { return ranksBefore(other, s); });
        const int p = int(at - m_order.cbegin());
        beginInsertRows({}, p, p);
        m_order.insert(p, s);
        updateRanks(p, int(m_order.size()) - 1);
        endInsertRows();
        highest = std::min(highest, p);
    }
    // Those below may have lost a place.
    announce(highest + 1, int(m_order.size()) - 1, Place);
}

void StandingsModel::sourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    int highest = int(m_order.size());
    // From last to first, so the roster rows still to be removed keep their numbers.
    for (int s = last; s >= first; --s) {
        const int p = m_rank.at(s);
        beginRemoveRows({}, p, p);
        m_order.removeAt(p);
        // Closes the gap in the roster numbers: taking 1 out of the order 2, 1, 0 leaves 2, 0,
        // which becomes 1, 0.
        for (int &other : m_order) {
            if (other > s)
                --other;
        }
        m_totals.removeAt(s);
        m_marks.removeAt(s);
        m_rank.removeAt(s);
        updateRanks(0, int(m_order.size()) - 1);
        endRemoveRows();
        highest = std::min(highest, p);
    }
    // Those below may have won a place.
    announce(highest, int(m_order.size()) - 1, Place);
}

// Moves a row only as far as its new total takes it. With 50, 40, 30, the last rising to 45 goes
// from row 2 to row 1, and the places of rows 1 and 2 are announced.
void StandingsModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (topLeft.parent().isValid())
        return;
    for (int s = topLeft.row(); s <= bottomRight.row() && s < m_totals.size(); ++s) {
        // The cached total is still the one from before the signal. Taking in one row at a time
        // keeps the others sorted, even when several totals changed at once.
        const qint64 was = m_totals.at(s);
        const qint64 now = sourceTotal(s);
        if (was == now) {
            // A rename: the row, its mark and all, stays where it is.
            announceRow(s);
            continue;
        }
        m_totals[s] = now;
        const int p = m_rank.at(s);
        // Where it stands now among the others, which stay in order.
        if (now > was) {
            // Searches only the rows above: the row itself already has its new total and may be
            // out of order where it stands.
            const auto at = std::partition_point(m_order.cbegin(), m_order.cbegin() + p,
                                                 [this, s](int other) { return ranksBefore(other, s); });
            const int q = int(at - m_order.cbegin());
            // Qt refuses a move onto the same spot, so a player who passes nobody is not moved.
            if (q < p) {
                beginMoveRows({}, p, p, {}, q);
                m_order.move(p, q);
                updateRanks(q, p);
                endMoveRows();
            }
        } else {
            const auto at = std::partition_point(m_order.cbegin() + p + 1, m_order.cend(),
                                                 [this, s](int other) { return ranksBefore(other, s); });
            const int q = int(at - m_order.cbegin()); // the row it goes before, or the end
            // Qt counts the target with the row still in place, m_order.move() with it taken out.
            // With 50, 40, 30, 20 and the 40 falling to 25, q is 3 and the row ends up at 2. If q
            // is p + 1, it stays.
            if (q > p + 1) {
                beginMoveRows({}, p, p, {}, q);
                m_order.move(p, q - 1);
                updateRanks(p, q - 1);
                endMoveRows();
            }
        }
        // A move tells the views nothing about the new total, so the row is announced too, at the
        // rank it has by now.
        announceRow(s);
        // A place is the count of higher totals: only the totals between
        // the old and the new one changed theirs.
        announce(firstRowWithTotal(std::max(was, now)), lastRowWithTotalAtLeast(std::min(was, now)), Place);
    }
}

void StandingsModel::setCurrent(const QString &name)
{
    if (name == m_current)
        return;
    // Both rows need a repaint: the bold type and the arrow leave one and go to the other.
    const QString was = std::exchange(m_current, name);
    if (m_roster) {
        announceRow(m_roster->rowOf(was));
        announceRow(m_roster->rowOf(name));
    }
}

void StandingsModel::playerChanged(const QString &name)
{
    if (m_roster)
        announceRow(m_roster->rowOf(name));
}

void StandingsModel::currentNoteChanged()
{
    if (!m_roster || m_current.isEmpty())
        return;
    const int s = m_roster->rowOf(m_current);
    if (s >= 0 && s < m_rank.size())
        announce(m_rank.at(s), m_rank.at(s), Note);
}

void StandingsModel::notesChanged()
{
    announce(0, int(m_order.size()) - 1, Note);
}

// Repaints without sorting again; the totals stay as last taken from the roster.
void StandingsModel::allChanged()
{
    if (!m_order.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_order.size()) - 1, ColumnCount - 1));
}

// Replaces whatever mark the seat had. A row outside the roster, as for a name it does not know,
// is ignored.
void StandingsModel::setMark(int sourceRow, Mark mark)
{
    if (sourceRow < 0 || sourceRow >= m_marks.size())
        return;
    m_marks[sourceRow] = std::move(mark);
    announce(m_rank.at(sourceRow), m_rank.at(sourceRow), Note);
}

void StandingsModel::memberJoined(const QString &name)
{
    // The player is back under their nick. One who renamed is still in the
    // room under the new one: whoever joins under the old nick is not them.
    m_marksKept.remove(name);
    const int s = m_roster ? m_roster->rowOf(name) : -1;
    if (s >= 0 && s < m_marks.size() && m_marks.at(s).kind == MarkKind::Left)
        setMark(s, {});
}

void StandingsModel::memberLeft(const QString &name)
{
    if (m_roster)
        setMark(m_roster->rowOf(name), {MarkKind::Left, {}});
}

// If the roster knows "fox" and fox becomes "owl", fox's row is marked Renamed; a rename back to
// fox finds that mark and clears it. Rows whose mark stays are still repainted, because the
// account shown beside the nick may have moved.
void StandingsModel::memberRenamed(const QString &oldName, const QString &newName)
{
    // Taken out before it is put in, so the map does not grow and needs no check against
    // kMaxAccounts.
    if (const QString account = m_accounts.take(oldName); !account.isEmpty())
        m_accounts.insert(newName, account);
    if (!m_roster)
        return;
    // Back under the name the roster knows. Whoever takes the nick of a
    // player who left is somebody else: the mark stays with the seat.
    const int back = m_roster->rowOf(newName);
    if (back >= 0 && back < m_marks.size() && m_marks.at(back).kind == MarkKind::Renamed)
        setMark(back, {});
    else
        announceRow(back);
    const int gone = m_roster->rowOf(oldName);
    // A rename to the same name must not mark the seat it has just cleared.
    if (oldName != newName && gone >= 0 && gone < m_marks.size() && m_marks.at(gone).kind != MarkKind::Left)
        setMark(gone, {MarkKind::Renamed, newName});
    else
        announceRow(gone);
}

void StandingsModel::memberAccount(const QString &name, const QString &account)
{
    // An empty account deletes the entry. Once the map is full, names already in it can still be
    // updated, but new ones are left out.
    if (account.isEmpty())
        m_accounts.remove(name);
    else if (m_accounts.size() < kMaxAccounts || m_accounts.contains(name))
        m_accounts.insert(name, account);
    playerChanged(name);
}

QString StandingsModel::nameAt(int row) const
{
    return m_roster && row >= 0 && row < m_order.size() ? m_roster->names().value(m_order.at(row)) : QString();
}

qint64 StandingsModel::totalAt(int row) const
{
    return row >= 0 && row < m_order.size() ? m_totals.at(m_order.at(row)) : 0;
}

// Totals 50, 40, 40, 30 give the places 1, 2, 2, 4.
int StandingsModel::placeAt(int row) const
{
    // Equal totals share a place.
    return firstRowWithTotal(totalAt(row)) + 1;
}

QString StandingsModel::markAt(int row) const
{
    if (row < 0 || row >= m_order.size())
        return {};
    const Mark &mark = m_marks.at(m_order.at(row));
    switch (mark.kind) {
    case MarkKind::Left:
        return kLeftMark;
    case MarkKind::Renamed:
        // Once the roster follows the rename, nothing is left to do.
        return mark.newName == nameAt(row) ? QString() : u"now called "_s % mark.newName % u" — skip or remove?"_s;
    case MarkKind::None:
        break;
    }
    return {};
}

QModelIndex StandingsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_order.size() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex StandingsModel::parent(const QModelIndex &) const
{
    return {};
}

int StandingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int StandingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool StandingsModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_order.isEmpty();
}

QModelIndex StandingsModel::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

// Only the name and the total come from the roster; the other columns are made here and have no
// source index.
QModelIndex StandingsModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!m_roster || !proxyIndex.isValid() || proxyIndex.row() >= m_order.size())
        return {};
    const int s = m_order.at(proxyIndex.row());
    switch (proxyIndex.column()) {
    case Player:
        return m_roster->index(s, RosterModel::Name);
    case Total:
        return m_roster->index(s, RosterModel::Total);
    default:
        return {};
    }
}

QModelIndex StandingsModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != m_roster || sourceIndex.row() >= m_rank.size())
        return {};
    const int p = m_rank.at(sourceIndex.row());
    // Any roster column but the name lands on Total.
    return index(p, sourceIndex.column() == RosterModel::Name ? Player : Total);
}

Qt::ItemFlags StandingsModel::flags(const QModelIndex &index) const
{
    // Answered here because the base class would ask the source, which has no cell behind the
    // columns made here.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant StandingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kHeader.size())
        return {};
    return kHeader.at(section);
}

QVariant StandingsModel::data(const QModelIndex &index, int role) const
{
    if (!m_roster || !index.isValid() || index.row() >= m_order.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    const QString name = nameAt(row);
    // Without the check for empty, a row with no name would count as current while nobody is to
    // play.
    const bool current = !m_current.isEmpty() && name == m_current;
    switch (role) {
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column == Player || column == Note ? Qt::AlignLeft | Qt::AlignVCenter
                                                                      : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        return current ? QVariant(boldFont()) : QVariant();
    case Qt::ToolTipRole:
        // A note longer than the column still reads whole under the pointer.
        if (column != Note)
            return {};
        // The note's tip is thus the very text of its cell.
        [[fallthrough]];
    case Qt::DisplayRole: {
        // Null for a player the course does not know; the turn figures below then read 0.
        const GameCourse::Player *course = m_course.player(name);
        switch (column) {
        case Place:
            return QString::number(placeAt(row));
        case Player: {
            // The account beside the nick, where the network tells it.
            const QString account = accountOf(name);
            const QString who = account.isEmpty() ? name : name % u" ("_s % account % u')';
            return current ? u"▶ "_s + who : who;
        }
        case Total:
            return QString::number(totalAt(row));
        case Turns:
            return QString::number(course ? course->turns : 0);
        case PigOuts:
            return QString::number(course ? course->pigOuts : 0);
        case BestTurn:
            return QString::number(course ? course->bestTurn : 0);
        case Note:
            // The note maker is given the mark's text and decides the whole note; without one the
            // mark stands alone.
            return m_noteMaker ? m_noteMaker(name, current, markAt(row)) : markAt(row);
        default:
            return {};
        }
    }
    default:
        return {};
    }
}
