#include "dicebarchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The least of 1, 2, 5 times a power of ten that is at least v.
qreal wholeStep(qreal v)
{
    if (v <= 1)
        return 1;
    const qreal power = std::pow(10.0, std::floor(std::log10(v)));
    for (qreal m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= v)
            return m * power;
    }
    return 10 * power;
}

} // namespace

DiceBarChart::DiceBarChart(const QStringList &positions, QWidget *parent)
    : DiceBars(parent)
{
    m_landed = new QBarSet(u"Landed"_s);
    m_expected = new QBarSet(u"Expected by the odds"_s);
    // Dark counts: they stand on the chart's own background.
    for (QBarSet *set : {m_landed, m_expected})
        set->setLabelColor(Qt::black);
    auto *series = new QBarSeries;
    series->append(m_landed);
    series->append(m_expected);
    series->setLabelsVisible(true);
    // Above the bar, where a short bar cannot cut its count.
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(u"@value"_s);
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(u"How the pigs landed"_s);
    auto *axis = new QBarCategoryAxis;
    axis->append(positions);
    m_counts = new QValueAxis;
    m_counts->setLabelFormat(u"%d"_s);
    m_counts->setTickType(QValueAxis::TicksDynamic);
    m_counts->setTickAnchor(0);
    m_counts->setTickInterval(1);
    m_counts->setRange(0, 5);
    chart->addAxis(axis, Qt::AlignBottom);
    chart->addAxis(m_counts, Qt::AlignLeft);
    series->attachAxis(axis);
    series->attachAxis(m_counts);
    auto *view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

void DiceBarChart::showBars(const QList<qreal> &landed, const QList<qreal> &expected, qreal top)
{
    m_landed->remove(0, m_landed->count());
    m_landed->append(landed);
    m_expected->remove(0, m_expected->count());
    m_expected->append(expected);
    // Whole counts a tick, in steps people count in, and room above the
    // highest bar for its count.
    const qreal step = std::max<qreal>(1, wholeStep(top / 5.0));
    const qreal end = std::max<qreal>(step, std::ceil((top + step / 2.0) / step) * step);
    if (m_counts->tickInterval() != step)
        m_counts->setTickInterval(step);
    m_counts->setRange(0, end);
}

QList<qreal> DiceBarChart::countTicks() const
{
    QList<qreal> ticks;
    const qreal step = m_counts->tickInterval();
    for (qreal at = m_counts->min(); step > 0 && at <= m_counts->max() + step / 1000.0; at += step)
        ticks.append(at);
    return ticks;
}
