#include "windowplacement.h"

#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kGap = 12;

qint64 surface(const QRect &r)
{
    return r.isValid() ? qint64(r.width()) * r.height() : 0;
}

QRect available(const QWidget &window)
{
    const QScreen *screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

// What the frame adds around a window, as the console's shows it: a window
// that has not been shown yet has none of its own to tell.
QMargins frameOf(const QWidget &console)
{
    const QRect frame = console.frameGeometry();
    const QRect inner = console.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// A window's rectangle with the gap kept around it.
QRect spaced(const QRect &r)
{
    return r.adjusted(-kGap, -kGap, kGap, kGap);
}

// r cut back at its right or at its bottom until it is clear of other and
// the gap around it, whichever keeps the most and leaves it at least least;
// r itself when it is clear, empty when no cut leaves enough.
QRect cutBack(const QRect &r, const QRect &other, QSize least)
{
    const QRect around = spaced(other);
    if (!around.intersects(r))
        return r;
    QRect narrower = r, shorter = r;
    narrower.setRight(around.left() - 1);
    shorter.setBottom(around.top() - 1);
    const bool narrowerFits = narrower.width() >= least.width();
    const bool shorterFits = shorter.height() >= least.height();
    if (narrowerFits && (!shorterFits || surface(narrower) >= surface(shorter)))
        return narrower;
    return shorterFits ? shorter : QRect();
}

// The room from corner on to the bottom right of the area that none of the
// taken rectangles covers, cut back at each one in the way that keeps the
// most; empty when corner itself is taken.
QRect roomFrom(QPoint corner, const QRect &area, const QList<QRect> &taken)
{
    QRect room = QRect(corner, area.bottomRight()).intersected(area);
    for (const QRect &t : taken) {
        room = cutBack(room, t, {1, 1});
        if (room.isEmpty())
            return {};
    }
    return room;
}

// The smallest a window may be made, frame included.
QSize leastOf(const QWidget &window, const QMargins &frame)
{
    return window.minimumSizeHint().expandedTo(window.minimumSize()).grownBy(frame);
}

// Where a window may go, in the order a host looks: right of everything,
// below the console, then beside or below each window already open. The
// console is the first of taken.
QList<QPoint> cornersBeside(const QRect &area, const QList<QRect> &taken)
{
    const QRect &console = taken.front();
    QRect all;
    for (const QRect &t : taken)
        all = all.united(t);
    QList<QPoint> corners{{all.right() + 1 + kGap, console.top()},
                          {console.left(), console.bottom() + 1 + kGap},
                          {console.right() + 1 + kGap, area.top()}};
    for (const QRect &t : taken) {
        corners.append({t.right() + 1 + kGap, t.top()});
        corners.append({t.left(), t.bottom() + 1 + kGap});
        corners.append({area.left(), t.bottom() + 1 + kGap});
    }
    return corners;
}

// Left of the console and of each window beside it, for a window of wanted
// width: where a window manager has put the console away from the screen's
// left edge, the room there.
QList<QPoint> cornersLeft(QSize wanted, const QRect &area, const QList<QRect> &taken)
{
    const auto leftOf = [&](const QRect &t) { return std::max(area.left(), t.left() - kGap - wanted.width()); };
    QList<QPoint> corners{{leftOf(taken.front()), taken.front().top()}, {leftOf(taken.front()), area.top()}};
    for (const QRect &t : taken)
        corners.append({leftOf(t), t.top()});
    return corners;
}

// The room a window of wanted size gets clear of taken: the first that
// holds it whole, failing that the largest that holds it at least; empty
// when none does. Left of the console only where nothing right of it or
// below it will do.
QRect bestRoom(QSize wanted, QSize least, const QRect &area, const QList<QRect> &taken)
{
    QRect best;
    for (const QList<QPoint> &corners : {cornersBeside(area, taken), cornersLeft(wanted, area, taken)}) {
        for (const QPoint &corner : corners) {
            const QRect room = roomFrom(corner, area, taken);
            if (room.width() >= wanted.width() && room.height() >= wanted.height())
                return room;
            if (room.width() >= least.width() && room.height() >= least.height() && surface(room) > surface(best))
                best = room;
        }
        if (best.isValid())
            return best;
    }
    return best;
}

// A window already beside the console, as it stands and as small as it
// may be made.
struct Beside
{
    QWidget *window;
    QRect frame;
    QRect smallest;
};

Beside besideNow(QWidget &window, const QMargins &frame)
{
    const QRect at = window.frameGeometry();
    return {&window, at, QRect(at.topLeft(), leastOf(window, frame).boundedTo(at.size()))};
}

// Within room, as far right and down as it takes to leave the windows
// before it their size, where room has the slack.
QRect pushedPast(QRect at, const QRect &room, const std::vector<Beside> &beside)
{
    int down = 0, right = 0;
    for (const Beside &b : beside) {
        if (!spaced(b.frame).intersects(at))
            continue;
        if (b.smallest.bottom() < at.top())
            down = std::max(down, b.frame.bottom() + 1 + kGap - at.top());
        else if (b.smallest.right() < at.left())
            right = std::max(right, b.frame.right() + 1 + kGap - at.left());
    }
    at.translate(std::min(right, room.right() - at.right()), std::min(down, room.bottom() - at.bottom()));
    return at;
}

// Where a window of size covers the least of the console and the others
// together (the console is kept above it, the others are not): in a corner
// of the area, or in line with the console on one of its sides; the first
// of those, the top right corner, where they are alike.
QRect leastOver(const QRect &console, const QList<QRect> &others, QSize size, const QRect &area)
{
    const auto inside = [&](QPoint p) {
        return QRect(QPoint(std::clamp(p.x(), area.left(), area.right() + 1 - size.width()),
                            std::clamp(p.y(), area.top(), area.bottom() + 1 - size.height())),
                     size);
    };
    const auto over = [&](const QRect &place) {
        qint64 covered = surface(place.intersected(console));
        for (const QRect &other : others)
            covered += surface(place.intersected(other));
        return covered;
    };
    const QList<QRect> places{
        inside({area.right() + 1 - size.width(), area.top()}),
        inside(area.topLeft()),
        inside({area.right() + 1 - size.width(), area.bottom() + 1 - size.height()}),
        inside({area.left(), area.bottom() + 1 - size.height()}),
        inside({console.right() + 1 + kGap, console.top()}),
        inside({console.left() - kGap - size.width(), console.top()}),
        inside({console.left(), console.bottom() + 1 + kGap}),
        inside({console.left(), console.top() - kGap - size.height()}),
    };
    QRect best = places.front();
    for (const QRect &place : places) {
        if (over(place) < over(best))
            best = place;
    }
    return best;
}

void put(QWidget &window, const QRect &frameRect, const QMargins &frame)
{
    window.resize(frameRect.size().shrunkBy(frame));
    window.move(frameRect.topLeft());
}

// The window cut back until it is clear of newcomer; never below smallest,
// which is clear of it.
void makeWay(const Beside &b, const QRect &newcomer, const QMargins &frame)
{
    QRect kept = cutBack(b.frame, newcomer, b.smallest.size());
    if (kept.isEmpty())
        kept = b.smallest;
    if (kept != b.frame)
        put(*b.window, kept, frame);
}

// A window beside the console that grows on its own to what it needs (a
// tab whose page needs more room) past the screen's edge comes back inside,
// and the windows that were there before it make way as they did when it
// opened. A size the host gives it is left alone.
class GrowthWatch : public QObject
{
public:
    static constexpr QLatin1StringView kName{"windowPlacementGrowthWatch"};

    GrowthWatch(QWidget &window, const QWidget &console, const std::vector<Beside> &before)
        : QObject(&window)
        , m_window(window)
        , m_console(&console)
    {
        setObjectName(kName);
        for (const Beside &b : before)
            m_before.append(b.window);
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Resize && m_console)
            grown(*static_cast<QResizeEvent *>(event));
        return false;
    }

private:
    void grown(const QResizeEvent &event)
    {
        const QSize needed = leastOf(m_window, {});
        const QSize now = event.size(), was = event.oldSize();
        const bool toNeeded = (now.height() > was.height() && now.height() == needed.height())
            || (now.width() > was.width() && now.width() == needed.width());
        const QRect area = available(m_window);
        if (!m_window.isVisible() || !was.isValid() || !toNeeded || !area.isValid()
            || area.contains(m_window.frameGeometry()))
            return;
        WindowPlacement::keepInside(m_window);
        const QMargins frame = frameOf(*m_console);
        for (const QPointer<QWidget> &other : std::as_const(m_before)) {
            if (other && other->isVisible())
                makeWay(besideNow(*other, frame), m_window.frameGeometry(), frame);
        }
    }

    QWidget &m_window;
    QPointer<const QWidget> m_console;
    QList<QPointer<QWidget>> m_before;
};

} // namespace

void WindowPlacement::besideConsole(QWidget &window, const QWidget &console,
                                    const std::vector<std::unique_ptr<QWidget>> &others)
{
    const QRect area = available(console);
    const QRect consoleFrame = console.frameGeometry();
    if (!area.isValid()) {
        window.move(consoleFrame.right() + kGap, consoleFrame.top());
        return;
    }
    const QMargins frame = frameOf(console);
    QList<QRect> taken{consoleFrame}, smallest{consoleFrame};
    std::vector<Beside> beside;
    for (const std::unique_ptr<QWidget> &other : others) {
        if (other && other->isVisible()) {
            beside.push_back(besideNow(*other, frame));
            taken.append(beside.back().frame);
            smallest.append(beside.back().smallest);
        }
    }
    // Placed again: the windows before it are the ones it is placed among now.
    delete window.findChild<QObject *>(GrowthWatch::kName, Qt::FindDirectChildrenOnly);
    new GrowthWatch(window, console, beside);
    const QSize wanted = window.size().grownBy(frame);
    const QSize least = leastOf(window, frame);
    // Clear of every window as they stand, smaller than it would be where
    // it must.
    if (const QRect room = bestRoom(wanted, least, area, taken); room.isValid()) {
        put(window, QRect(room.topLeft(), wanted.boundedTo(room.size())), frame);
        return;
    }
    // Clear of every window still, the ones before it made smaller (never
    // below what they need) to leave it room.
    if (const QRect room = bestRoom(wanted, least, area, smallest); room.isValid()) {
        const QRect at = pushedPast(QRect(room.topLeft(), wanted.boundedTo(room.size())), room, beside);
        for (const Beside &b : beside)
            makeWay(b, at, frame);
        put(window, at, frame);
        return;
    }
    // Clear of the console at least, over the windows beside it, which the
    // host can raise.
    if (const QRect room = bestRoom(wanted, least, area, {consoleFrame}); room.isValid()) {
        put(window, QRect(room.topLeft(), wanted.boundedTo(room.size())), frame);
        return;
    }
    // No free room: over as little of the console and the others as may be
    // (the program keeps the console above it), never larger than the
    // screen.
    put(window, leastOver(consoleFrame, taken.mid(1), wanted.boundedTo(area.size()), area), frame);
}

void WindowPlacement::keepConsoleAbove(QWidget &console, const std::vector<std::unique_ptr<QWidget>> &others)
{
    const QRect at = console.frameGeometry();
    if (std::any_of(others.cbegin(), others.cend(), [&at](const std::unique_ptr<QWidget> &other) {
            return other && other->isVisible() && other->frameGeometry().intersects(at);
        }))
        console.raise();
}

void WindowPlacement::keepInside(QWidget &window)
{
    const QRect area = available(window);
    if (!area.isValid())
        return;
    const QRect frame = window.frameGeometry();
    if (area.contains(frame))
        return;
    const QPoint at(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
                    std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    window.move(at);
}

void WindowPlacement::showOrHide(QWidget *window)
{
    if (!window)
        return;
    if (window->isVisible()) {
        window->hide();
    } else {
        window->show();
        window->raise();
    }
}

void WindowPlacement::addToggleKey(Qt::Key key, const QString &name, const QList<QWidget *> &targets, QObject *context,
                                   const std::function<void()> &toggle)
{
    for (QWidget *target : targets) {
        auto *shortcut = new QShortcut(QKeySequence(key), target);
        shortcut->setObjectName(name);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, context, toggle);
    }
}
