#pragma once

#include "chartkit.h"

#include <QHash>

class QChartView;
class QLineSeries;
class QValueAxis;

// The course drawn with Qt Charts.
class CourseChart : public CourseView
{
public:
    explicit CourseChart(QWidget *parent = nullptr);

    void follow(const GameCourse &course, std::optional<qint64> alertAmount) override;
    std::optional<QList<QPointF>> line(const QString &player) const override;
    QList<QPointF> alertRule() const override;
    QPointF axisEnds() const override;
    void setTitle(const QString &title) override;
    void paintChart(QPainter &painter, const QRectF &target) override;

private:
    QLineSeries *lineFor(const QString &player);

    QChartView *m_view = nullptr;
    QValueAxis *m_x = nullptr;
    QValueAxis *m_y = nullptr;
    QHash<QString, QLineSeries *> m_lines;
    QLineSeries *m_alert = nullptr;
};
