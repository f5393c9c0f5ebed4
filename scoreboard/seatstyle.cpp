#include "seatstyle.h"

#include <array>

namespace {

// Okabe & Ito (2008), the strong colours first: a small game uses those.
constexpr std::array<QRgb, SeatStyle::kColours> kOkabeIto = {
    0x0072B2, // blue
    0xE69F00, // orange
    0x009E73, // bluish green
    0xCC79A7, // reddish purple
    0xD55E00, // vermillion
    0x56B4E9, // sky blue
    0x000000, // black, drawn in the chart's ink
    0xF0E442, // yellow
};

// In pen widths, dash then gap. None is Qt's plain dash, which the alert's
// rule is drawn with.
const std::array<QList<qreal>, SeatStyle::kPatterns - 1> kDashes = {
    QList<qreal>{1, 2},             // dotted
    QList<qreal>{7, 3},             // long dashes
    QList<qreal>{5, 2, 1, 2},       // dash, dot
    QList<qreal>{5, 2, 1, 2, 1, 2}, // dash, dot, dot
};

// The place of black above.
constexpr qsizetype kInk = 6;

} // namespace

QPen SeatStyle::pen(qsizetype seat, const QColor &ink)
{
    const qsizetype way = seat < 0 ? 0 : seat % kDistinct;
    const qsizetype colour = way % kColours;
    const qsizetype pattern = way / kColours;
    QPen pen(colour == kInk ? ink : QColor(kOkabeIto[std::size_t(colour)]), 1.0);
    if (pattern > 0) {
        pen.setDashPattern(kDashes[std::size_t(pattern - 1)]);
        // Round ends would close the dots' gaps.
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}
