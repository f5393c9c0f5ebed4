#include "coursechart.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

using namespace Qt::StringLiterals;

CourseChart::CourseChart(QWidget *parent)
    : QChartView(new QChart, parent)
{
    setObjectName(u"courseChart"_s);
    setRenderHint(QPainter::Antialiasing);
    QChart *c = chart();
    c->setTitle(u"The game's course"_s);
    c->legend()->setAlignment(Qt::AlignRight);
    m_x = new QValueAxis;
    m_x->setTitleText(u"Turn"_s);
    m_x->setLabelFormat(u"%d"_s);
    m_y = new QValueAxis;
    m_y->setTitleText(u"Total"_s);
    m_y->setLabelFormat(u"%d"_s);
    c->addAxis(m_x, Qt::AlignBottom);
    c->addAxis(m_y, Qt::AlignLeft);
    m_alert = new QLineSeries;
    m_alert->setName(u"Alert"_s);
    QPen pen(Qt::red);
    pen.setStyle(Qt::DashLine);
    pen.setWidth(2);
    m_alert->setPen(pen);
    c->addSeries(m_alert);
    m_alert->attachAxis(m_x);
    m_alert->attachAxis(m_y);
    setMinimumSize(360, 240);
}

QLineSeries *CourseChart::lineFor(const QString &player)
{
    QLineSeries *&line = m_lines[player];
    if (!line) {
        line = new QLineSeries;
        line->setName(player);
        line->setPointsVisible(true);
        chart()->addSeries(line);
        line->attachAxis(m_x);
        line->attachAxis(m_y);
    }
    return line;
}

void CourseChart::follow(const GameCourse &course, std::optional<qint64> alertAmount)
{
    // Players that are gone from the course (a new game) take their lines.
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (!course.player(it.key())) {
            chart()->removeSeries(*it);
            delete *it;
            it = m_lines.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString &name : course.players()) {
        const GameCourse::Player *p = course.player(name);
        QLineSeries *line = lineFor(name);
        const qsizetype have = line->count();
        const qsizetype want = p->points.size();
        const auto pointOf = [](const GameCourse::Point &point) {
            return QPointF(double(point.turn), double(point.total));
        };
        if (want == have + 1 && (have == 0 || line->at(int(have - 1)) == pointOf(p->points[have - 1]))) {
            line->append(pointOf(p->points.constLast()));
        } else if (want != have || (want > 0 && line->at(int(want - 1)) != pointOf(p->points.constLast()))) {
            QList<QPointF> points;
            points.reserve(want);
            for (const GameCourse::Point &point : p->points)
                points.append(pointOf(point));
            line->replace(points);
        }
    }
    const qint64 turns = std::max<qint64>(1, course.longestTurns());
    qint64 top = std::max<qint64>(10, course.highestTotal());
    if (alertAmount) {
        m_alert->setName(u"Alert "_s + QString::number(*alertAmount));
        m_alert->replace({QPointF(0, double(*alertAmount)), QPointF(double(turns), double(*alertAmount))});
        top = std::max(top, *alertAmount);
    } else {
        m_alert->clear();
    }
    m_x->setRange(0, double(turns));
    if (turns <= 10)
        m_x->setTickCount(int(turns) + 1);
    else
        m_x->applyNiceNumbers();
    m_y->setRange(0, double(top) * 1.05);
    m_y->applyNiceNumbers();
}
