#include "coursechart.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPen>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The least round number at least v: a power of ten times one of the steps.
double roundUp(double v, std::initializer_list<double> steps)
{
    if (v <= 1.0)
        return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : steps) {
        if (m * power >= v)
            return m * power;
    }
    return 10.0 * power;
}

// An axis's end: fine steps, so little of the chart stays empty.
double niceCeiling(double v)
{
    return roundUp(v, {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0});
}

// A tick interval: the steps people count in.
double niceInterval(double v)
{
    return roundUp(v, {1.0, 2.0, 2.5, 5.0, 10.0});
}

constexpr qint64 kDottedTurns = 40;

} // namespace

CourseChart::CourseChart(QWidget *parent)
    : CourseView(parent)
    , m_view(new QChartView(new QChart))
{
    setObjectName(u"courseChart"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setRenderHint(QPainter::Antialiasing);
    QChart *c = m_view->chart();
    c->setTitle(u"The game's course"_s);
    c->legend()->setAlignment(Qt::AlignRight);
    m_x = new QValueAxis;
    m_x->setTitleText(u"Turn"_s);
    m_x->setLabelFormat(u"%d"_s);
    m_x->setTickType(QValueAxis::TicksDynamic);
    m_x->setTickAnchor(0);
    m_y = new QValueAxis;
    m_y->setTitleText(u"Total"_s);
    m_y->setLabelFormat(u"%d"_s);
    m_y->setTickType(QValueAxis::TicksDynamic);
    m_y->setTickAnchor(0);
    // The axes have their ticks before the first line comes: an axis given
    // its first ticks later is not laid out again until its range moves,
    // and would stand with its title in the corner and no ticks.
    m_x->setRange(0, 1);
    m_x->setTickInterval(1);
    m_y->setRange(0, 10);
    m_y->setTickInterval(2);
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
    // Small enough to leave a small screen's scoreboard the standings.
    setMinimumSize(300, 100);
    // The lines change at every bank; a scene index would be rebuilt each time.
    m_view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
}

std::optional<QList<QPointF>> CourseChart::line(const QString &player) const
{
    if (const QLineSeries *series = m_lines.value(player))
        return series->points();
    return std::nullopt;
}

QList<QPointF> CourseChart::alertRule() const
{
    return m_alert->points();
}

QPointF CourseChart::axisEnds() const
{
    return {m_x->max(), m_y->max()};
}

void CourseChart::setTitle(const QString &title)
{
    m_view->chart()->setTitle(title);
}

void CourseChart::paintChart(QPainter &painter, const QRectF &target)
{
    m_view->render(&painter, target, m_view->viewport()->rect());
}

QLineSeries *CourseChart::lineFor(const QString &player)
{
    QLineSeries *&line = m_lines[player];
    if (!line) {
        line = new QLineSeries;
        line->setName(player);
        m_view->chart()->addSeries(line);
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
            m_view->chart()->removeSeries(*it);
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
    // A dot on each turn while they can be told apart.
    const bool dots = turns <= kDottedTurns;
    for (QLineSeries *line : std::as_const(m_lines)) {
        if (line->pointsVisible() != dots)
            line->setPointsVisible(dots);
        // A hairline draws long lines many times faster than a wide pen,
        // which is joined at every turn.
        QPen pen = line->pen();
        if ((pen.widthF() <= 1.0) == dots) {
            pen.setWidthF(dots ? 2.0 : 1.0);
            line->setPen(pen);
        }
    }
    qint64 top = std::max<qint64>(10, course.highestTotal());
    if (alertAmount) {
        m_alert->setName(u"Alert "_s + QString::number(*alertAmount));
        top = std::max(top, *alertAmount);
    }
    // The axes move in round steps, seldom: every move redraws every line,
    // which takes long once the lines are long.
    const double xTop = niceCeiling(double(turns));
    const double yTop = niceCeiling(double(top) * 1.05);
    if (m_x->max() != xTop || m_x->min() != 0.0) {
        m_x->setRange(0, xTop);
        m_x->setTickInterval(niceInterval(xTop / 10.0));
    }
    if (m_y->max() != yTop || m_y->min() != 0.0) {
        m_y->setRange(0, yTop);
        m_y->setTickInterval(niceInterval(yTop / 8.0));
    }
    if (alertAmount) {
        const QList<QPointF> rule{QPointF(0, double(*alertAmount)), QPointF(xTop, double(*alertAmount))};
        if (m_alert->points() != rule)
            m_alert->replace(rule);
    } else if (m_alert->count() > 0) {
        m_alert->clear();
    }
}
