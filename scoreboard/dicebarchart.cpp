#include "dicebarchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Qt::StringLiterals;

DiceBarChart::DiceBarChart(const QStringList &positions, QWidget *parent)
    : DiceBars(parent)
{
    m_landed = new QBarSet(u"Landed"_s);
    m_expected = new QBarSet(u"Expected by the odds"_s);
    auto *series = new QBarSeries;
    series->append(m_landed);
    series->append(m_expected);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    series->setLabelsFormat(u"@value"_s);
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(u"How the pigs landed"_s);
    auto *axis = new QBarCategoryAxis;
    axis->append(positions);
    m_counts = new QValueAxis;
    m_counts->setLabelFormat(u"%d"_s);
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
    m_counts->setRange(0, top);
}
