#include "consolestyle.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>

namespace {

// Fusion's room between the box's top and its frame line.
constexpr int kGroupBoxTopMargin = 3;

// A one-pixel ring round r without its corner pixels, which makes it look
// rounded at this size.
void ring(QPainter *painter, const QRect &r, const QColor &color)
{
    painter->fillRect(QRect(r.left() + 1, r.top(), r.width() - 2, 1), color);
    painter->fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 2, 1), color);
    painter->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), color);
    painter->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), color);
}

void corners(QPainter *painter, const QRect &r, const QColor &color)
{
    for (const QPoint &p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        painter->fillRect(QRect(p, QSize(1, 1)), color);
}

} // namespace

ConsoleStyle::ConsoleStyle() = default;

ConsoleStyle::ConsoleStyle(QStyle *base)
    : QProxyStyle(base)
{
}

void ConsoleStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element != PE_FrameGroupBox || baseStyle()->name().compare(u"fusion", Qt::CaseInsensitive) != 0) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Where Fusion puts its frame: below the title line when there is one.
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    const bool bare = box && !box->isCheckable() && box->title().isEmpty();
    const int top = kGroupBoxTopMargin
        + (bare ? 0 : qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), option->fontMetrics.height()));
    const QRect outer = option->rect.adjusted(1, top + 1, 0, 0);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    if (inner.width() < 3 || inner.height() < 3)
        return;
    // Fusion's colours: a grey line, a faint shadow inside it and a fainter
    // inside, all translucent over the window.
    painter->fillRect(inner.adjusted(1, 1, -1, -1), QColor(0, 0, 0, 3));
    ring(painter, inner, QColor(0, 0, 0, 7));
    corners(painter, inner, QColor(0x5c, 0x5c, 0x5c, 0x1f));
    ring(painter, outer, QColor(0x75, 0x75, 0x75, 0x32));
    corners(painter, outer, QColor(0x40, 0x40, 0x40, 0x0d));
}
