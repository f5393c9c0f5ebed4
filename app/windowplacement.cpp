#include "windowplacement.h"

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

// The room from corner on to the bottom right of the area that none of the
// taken rectangles covers, cut back at each one in the way that keeps the
// most; empty when corner itself is taken.
QRect roomFrom(QPoint corner, const QRect &area, const QList<QRect> &taken)
{
    QRect room(corner, area.bottomRight());
    room = room.intersected(area);
    for (const QRect &t : taken) {
        const QRect spaced = t.adjusted(-kGap, -kGap, kGap, kGap);
        if (!room.intersects(spaced))
            continue;
        if (spaced.contains(room.topLeft()))
            return {};
        QRect narrower = room, shorter = room;
        narrower.setRight(spaced.left() - 1);
        shorter.setBottom(spaced.top() - 1);
        const bool narrowerFits = spaced.left() > room.left();
        const bool shorterFits = spaced.top() > room.top();
        if (narrowerFits && (!shorterFits || surface(narrower) >= surface(shorter)))
            room = narrower;
        else if (shorterFits)
            room = shorter;
        else
            return {};
    }
    return room;
}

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
    QList<QRect> taken{consoleFrame};
    QRect all = consoleFrame;
    for (const std::unique_ptr<QWidget> &other : others) {
        if (other && other->isVisible()) {
            taken.append(other->frameGeometry());
            all = all.united(other->frameGeometry());
        }
    }
    // In the order a host looks: right of everything, below the console,
    // then beside or below each window already open.
    QList<QPoint> corners{{all.right() + 1 + kGap, consoleFrame.top()},
                          {consoleFrame.left(), consoleFrame.bottom() + 1 + kGap},
                          {consoleFrame.right() + 1 + kGap, area.top()}};
    for (const QRect &t : taken) {
        corners.append({t.right() + 1 + kGap, t.top()});
        corners.append({t.left(), t.bottom() + 1 + kGap});
        corners.append({area.left(), t.bottom() + 1 + kGap});
    }
    const QSize wanted = window.size().grownBy(frame);
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()).grownBy(frame);
    // First clear of every window; failing that, clear of the console at
    // least, over the windows beside it, which the host can raise.
    for (const QList<QRect> &clearOf : {taken, QList<QRect>{consoleFrame}}) {
        QRect best;
        for (const QPoint &corner : std::as_const(corners)) {
            const QRect room = roomFrom(corner, area, clearOf);
            if (room.width() >= wanted.width() && room.height() >= wanted.height()) {
                window.move(room.topLeft());
                return;
            }
            if (room.width() >= least.width() && room.height() >= least.height() && surface(room) > surface(best))
                best = room;
        }
        if (best.isValid()) {
            // Smaller than it would be, but beside the console.
            window.resize(wanted.boundedTo(best.size()).shrunkBy(frame));
            window.move(best.topLeft());
            return;
        }
    }
    // No free room: over the others, at the right of the screen, and never
    // larger than the screen.
    const QSize size = wanted.boundedTo(area.size());
    window.resize(size.shrunkBy(frame));
    window.move(area.right() + 1 - size.width(), area.top());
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
