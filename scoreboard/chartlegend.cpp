/*
 * Lays out a legend of pen swatches and names in columns at the chart's right, and widens the
 * chart's right margin to make room for it. New entries rebuild the child items, and layOut then
 * places them; it also runs whenever the chart's geometry or plot area changes. The legend paints
 * nothing itself: its children do the drawing, and the hidden Qt Charts legend still supplies font
 * and text colour.
 */
#include "chartlegend.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QLegend>

#include <algorithm>
#include <cmath>

namespace {

// Between the plot and the legend, and between its columns.
constexpr qreal kGap = 8;

} // namespace

ChartLegend::ChartLegend(QChart *chart, QMargins margins)
    : QGraphicsItem(chart)
    , m_chart(chart)
    , m_margins(margins)
{
    // Qt Charts' own would take room beside this one.
    chart->legend()->hide();
    chart->setMargins(margins);
    setZValue(6);
    // The item is no QObject, so these lambdas would outlive it; the handles are kept for the
    // destructor to cut.
    m_follows = {QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart, [this] { layOut(); }),
                 QObject::connect(chart, &QChart::plotAreaChanged, chart, [this] { layOut(); })};
}

ChartLegend::~ChartLegend()
{
    // The chart deletes its items before it lets go of its connections.
    for (const QMetaObject::Connection &follow : std::as_const(m_follows))
        QObject::disconnect(follow);
}

void ChartLegend::setEntries(const QList<Entry> &entries)
{
    if (entries == m_entries)
        return;
    // The entries keep the pens as given, so the comparison above is not upset by the wider pen a
    // swatch gets.
    m_entries = entries;
    qDeleteAll(m_swatches);
    qDeleteAll(m_names);
    m_swatches.clear();
    m_names.clear();
    const QFont font = m_chart->legend()->font();
    const QBrush colour = m_chart->legend()->labelBrush();
    for (const Entry &entry : std::as_const(m_entries)) {
        auto *swatch = new QGraphicsLineItem(this);
        QPen pen = entry.pen;
        pen.setWidthF(std::max<qreal>(2.0, pen.widthF()));
        swatch->setPen(pen);
        m_swatches.append(swatch);
        auto *name = new QGraphicsSimpleTextItem(entry.name, this);
        name->setFont(font);
        name->setBrush(colour);
        m_names.append(name);
    }
    layOut();
}

void ChartLegend::layOut()
{
    const QSizeF chart = m_chart->size();
    const qsizetype count = m_entries.size();
    if (count == 0 || chart.isEmpty()) {
        prepareGeometryChange();
        m_bounds = {};
        // With nothing to show, the plot gets the legend's room back.
        if (m_chart->margins() != m_margins)
            m_chart->setMargins(m_margins);
        return;
    }
    const QFontMetricsF metrics(m_chart->legend()->font());
    const qreal rowHeight = std::ceil(metrics.height() + 4);
    const qreal swatchWidth = std::ceil(metrics.height() * 1.5);
    // From the plot's top to the chart's foot: beside the plot and the
    // turns' axis under it.
    const qreal top = std::max<qreal>(m_margins.top(), m_chart->plotArea().top());
    const qreal space = chart.height() - m_margins.bottom() - top;
    // At least one row, even when the space is less than a row or negative, so the division below
    // is sound.
    const qsizetype fit = std::max<qsizetype>(1, qsizetype(space / rowHeight));
    const qsizetype columns = (count + fit - 1) / fit;
    // Evens out the columns: 9 entries where 8 fit take 2 columns of 5 rows, holding 5 and 4, not
    // 8 and 1.
    const qsizetype rows = (count + columns - 1) / columns;
    QList<qreal> widths(columns, 0.0);
    for (qsizetype i = 0; i < count; ++i) {
        const qreal width = swatchWidth + 4 + std::ceil(metrics.horizontalAdvance(m_entries.at(i).name));
        widths[i / rows] = std::max(widths[i / rows], width);
    }
    qreal total = 0;
    for (qreal width : std::as_const(widths))
        total += width;
    total += kGap * qreal(columns - 1);
    const QMargins wanted = m_margins + QMargins(0, 0, int(std::ceil(total + kGap)), 0);
    // New margins can move the plot, which calls layOut again; setting them only when they differ
    // lets that come to rest.
    if (m_chart->margins() != wanted)
        m_chart->setMargins(wanted);

    const qreal left = chart.width() - m_margins.right() - total;
    // Centred in the height, but never above the top when the rows need more than there is.
    const qreal first = top + std::max<qreal>(0, (space - qreal(rows) * rowHeight) / 2);
    qreal x = left;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype column = i / rows;
        // A new column starts here: with 5 rows, entry 5 moves right by the first column's width
        // and the gap.
        if (i > 0 && column != (i - 1) / rows)
            x += widths[column - 1] + kGap;
        const qreal y = first + qreal(i % rows) * rowHeight;
        const qreal middle = y + rowHeight / 2;
        m_swatches[i]->setLine(x, middle, x + swatchWidth, middle);
        m_names[i]->setPos(x + swatchWidth + 4, y + (rowHeight - metrics.height()) / 2);
    }
    prepareGeometryChange();
    m_bounds = QRectF(left, first, total, qreal(rows) * rowHeight);
}
