#pragma once

#include <QGraphicsItem>
#include <QList>
#include <QMargins>
#include <QMetaObject>
#include <QPen>
#include <QString>

class QChart;

// The chart's legend at the right of its plot, in as many columns as the
// chart's height needs, so every entry shows whole however short the chart:
// Qt Charts' own stands in one column and cuts the entries that do not fit.
// It takes its room through the chart's margins, the plot the rest.
class ChartLegend : public QGraphicsItem
{
public:
    struct Entry
    {
        QString name;
        QPen pen;
        bool operator==(const Entry &) const = default;
    };

    // margins: what the chart keeps around itself besides the legend.
    ChartLegend(QChart *chart, QMargins margins);
    ~ChartLegend() override;

    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const { return m_entries; }

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

private:
    void layOut();

    QChart *m_chart;
    QMargins m_margins;
    QList<Entry> m_entries;
    QList<QGraphicsLineItem *> m_swatches; // by entry
    QList<QGraphicsSimpleTextItem *> m_names;
    QRectF m_bounds;
    QList<QMetaObject::Connection> m_follows; // the chart's moves
};
