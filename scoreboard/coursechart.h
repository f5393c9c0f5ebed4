#pragma once

#include "gamecourse.h"

#include <QChartView>
#include <QHash>

#include <optional>

class QLineSeries;
class QValueAxis;

// A game's course drawn: one line per player of their total after each of
// their turns, and the alert amount as a dashed rule across.
class CourseChart : public QChartView
{
    Q_OBJECT
public:
    explicit CourseChart(QWidget *parent = nullptr);

    // Brings the lines up to the course: a turn more appends a point, any
    // other change draws the lines anew.
    void follow(const GameCourse &course, std::optional<qint64> alertAmount);

    // The line of one player, for whoever checks what is drawn.
    const QLineSeries *line(const QString &player) const { return m_lines.value(player); }
    const QLineSeries *alertRule() const { return m_alert; }

private:
    QLineSeries *lineFor(const QString &player);

    QValueAxis *m_x = nullptr;
    QValueAxis *m_y = nullptr;
    QHash<QString, QLineSeries *> m_lines;
    QLineSeries *m_alert = nullptr;
};
