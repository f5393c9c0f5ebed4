#include "consolestyle.h"

#include <QPainter>
#include <QStyleOption>

namespace {

// Fusion's room between the box's top and the frame of a box without a
// caption.
constexpr int kGroupBoxTopMargin = 3;
// How far a caption stands in from the box's left edge, as on the design's
// platform.
constexpr int kCaptionIndent = 8;

bool hasCheckBox(const QStyleOptionGroupBox &box)
{
    return box.subControls & QStyle::SC_GroupBoxCheckBox;
}

// The caption at the box's top, with half a blank either side of its text
// so the line stops short of the first and last letters.
QRect captionRect(const QStyleOptionGroupBox &box)
{
    const QSize size(box.fontMetrics.size(Qt::TextShowMnemonic, box.text + u' ').width(), box.fontMetrics.height());
    const QRect room = box.rect.adjusted(kCaptionIndent, 0, -kCaptionIndent, 0);
    const QRect caption = QStyle::alignedRect(box.direction, box.textAlignment & Qt::AlignHorizontal_Mask, size, room);
    return caption.intersected(box.rect);
}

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
{}

bool ConsoleStyle::isFusion() const
{
    return baseStyle()->name().compare(u"fusion", Qt::CaseInsensitive) == 0;
}

QRect ConsoleStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                   const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !box || !isFusion())
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    const bool captioned = !hasCheckBox(*box) && !box->text.isEmpty();
    if (subControl == SC_GroupBoxLabel && captioned)
        return captionRect(*box);
    if (subControl != SC_GroupBoxFrame)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    // One pixel in from the left, as Fusion's picture of the frame is.
    int top = kGroupBoxTopMargin + 1;
    if (captioned) {
        const QRect caption = captionRect(*box);
        top = caption.top() - box->rect.top() + (caption.height() - 1) / 2;
    } else if (hasCheckBox(*box)) {
        // Fusion's place, below the check box's line.
        top += qMax(proxy()->pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), box->fontMetrics.height());
    }
    return box->rect.adjusted(1, top, 0, 0);
}

void ConsoleStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                      const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !box || !isFusion() || hasCheckBox(*box) || box->text.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
    if (box->subControls & SC_GroupBoxFrame) {
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(*box);
        frame.features = box->features;
        frame.lineWidth = box->lineWidth;
        frame.midLineWidth = box->midLineWidth;
        frame.rect = subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
        painter->save();
        // The line stops either side of the caption.
        painter->setClipRegion(QRegion(box->rect).subtracted(caption),
                               painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        proxy()->drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
        painter->restore();
    }
    if (box->subControls & SC_GroupBoxLabel) {
        // After the half blank; a caption wider than its box runs off its
        // right edge rather than over the line on the left.
        const QRect text = caption.adjusted(box->fontMetrics.horizontalAdvance(u' ') / 2, 0, 0, 0);
        int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
        if (!proxy()->styleHint(SH_UnderlineShortcut, box, widget))
            flags |= Qt::TextHideMnemonic;
        proxy()->drawItemText(painter, text, flags, box->palette, box->state & State_Enabled, box->text,
                              QPalette::WindowText);
    }
}

void ConsoleStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element != PE_FrameGroupBox || !isFusion()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The rectangle is the frame's line itself (subControlRect's frame).
    const QRect outer = option->rect;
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
