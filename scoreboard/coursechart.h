#pragma once

#include "chartkit.h"

class ChartLegend;
class CurveLayer;
class QChartView;
class QLineSeries;
class QValueAxis;

// The course drawn with Qt Charts: its title, axes and legend. The lines,
// which grow by a point a turn to thousands of points, are drawn by a layer
// of their own that keeps what it drew and adds each new turn's stroke alone,
// so a bank repaints one short stroke, not every line.
class CourseChart : public CourseView
{
public:
    explicit CourseChart(QWidget *parent = nullptr);
    ~CourseChart() override;

    void follow(const GameCourse &course, std::optional<qint64> alertAmount) override;
    std::optional<QList<QPointF>> line(const QString &player) const override;
    std::optional<QPen> linePen(const QString &player) const override;
    QList<std::pair<QString, QPen>> legend() const override;
    QList<QPointF> alertRule() const override;
    QPointF axisEnds() const override;
    void setTitle(const QString &title) override;
    void paintChart(QPainter &painter, const QRectF &target) override;

private:
    void followAll(const GameCourse &course);
    void fitAxes(const GameCourse &course, std::optional<qint64> alertAmount);
    void fillLegend();

    QChartView *m_view = nullptr;
    QValueAxis *m_x = nullptr;
    QValueAxis *m_y = nullptr;
    QStringList m_named; // those with an entry in the legend, in the course's order
    ChartLegend *m_legend = nullptr;
    QLineSeries *m_alert = nullptr;
    CurveLayer *m_curves = nullptr;
    quint64 m_courseSerial = 0;
    qint64 m_turnsDrawn = -1;
};
