#include "coursechart.h"

#include "chartlegend.h"
#include "seatstyle.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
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
// No legend shows more names than this, and every entry of it is an item
// of the chart's scene, which grows slower with each: players past it have
// a line without an entry.
constexpr qsizetype kLegendPlayers = 24;

QPointF pointOf(const GameCourse::Point &point)
{
    return QPointF(double(point.turn), double(point.total));
}

// The axis from 0 to top, a tick each interval. The axis makes its ticks at
// each change: a range grown far under the old interval (a game resumed
// with its course, a board filled at once) would make thousands of them.
void fitAxis(QValueAxis &axis, double top, double interval)
{
    if (axis.max() == top && axis.min() == 0.0 && axis.tickInterval() == interval)
        return;
    if (interval >= axis.tickInterval()) {
        axis.setTickInterval(interval);
        axis.setRange(0, top);
    } else {
        axis.setRange(0, top);
        axis.setTickInterval(interval);
    }
}

} // namespace

// The players' lines over the plot. What it drew stays in an image of the
// plot; a new point adds its stroke to the image and repaints that stroke's
// few pixels. Anything that moves every point (the axes' range, the plot's
// size, the pens) draws the image anew, once, at the next paint. Painted
// anywhere but the screen (an export, a grab) it draws the lines themselves.
class CurveLayer : public QGraphicsItem
{
public:
    struct Curve
    {
        QList<QPointF> points; // turn, total
        QPen pen;              // the seat's, one unit wide
        // How far along its dash pattern the stroke drawn so far ends, so
        // the next stroke goes on with it as a whole line drawn at once does.
        qreal run = 0;
    };

    CurveLayer(QChart *chart, QWidget *screen)
        : QGraphicsItem(chart)
        , m_screen(screen)
        , m_plot(chart->plotArea())
    {
        setFlag(ItemUsesExtendedStyleOption);
        // Over the other series (the alert's rule), under the legend.
        setZValue(4.5);
    }

    QRectF boundingRect() const override { return m_plot.adjusted(-kMargin, -kMargin, kMargin, kMargin); }

    void setPlot(const QRectF &plot)
    {
        if (plot == m_plot)
            return;
        prepareGeometryChange();
        m_plot = plot;
        invalidate();
    }
    void setRange(double xTop, double yTop)
    {
        if (xTop == m_xTop && yTop == m_yTop)
            return;
        m_xTop = xTop;
        m_yTop = yTop;
        invalidate();
    }
    void setDots(bool dots)
    {
        if (dots == m_dots)
            return;
        m_dots = dots;
        invalidate();
    }

    qsizetype count() const { return m_curves.size(); }
    QStringList names() const { return m_index.keys(); }
    const Curve *curve(const QString &name) const
    {
        const auto it = m_index.constFind(name);
        return it == m_index.cend() ? nullptr : &m_curves.at(*it);
    }
    Curve *curve(const QString &name)
    {
        const auto it = m_index.constFind(name);
        return it == m_index.cend() ? nullptr : &m_curves[*it];
    }
    Curve &curveFor(const QString &name, const QPen &pen)
    {
        auto it = m_index.find(name);
        if (it == m_index.end()) {
            it = m_index.insert(name, int(m_curves.size()));
            m_curves.append({{}, pen});
        } else if (m_curves[*it].pen != pen) {
            m_curves[*it].pen = pen;
            invalidate();
        }
        return m_curves[*it];
    }
    void remove(const QString &name)
    {
        const int at = m_index.value(name, -1);
        if (at < 0)
            return;
        m_curves.removeAt(at);
        m_index.remove(name);
        for (int &i : m_index) {
            if (i > at)
                --i;
        }
        invalidate();
    }
    void replace(Curve &curve, QList<QPointF> points)
    {
        curve.points = std::move(points);
        invalidate();
    }
    void append(Curve &curve, const QPointF &point)
    {
        curve.points.append(point);
        if (m_stale || m_drawn.isNull())
            return;
        const QPointF to = position(point);
        QRectF dirty(to, to);
        QPainter painter(&m_drawn);
        begin(painter);
        if (curve.points.size() >= 2) {
            const QPointF from = position(curve.points.at(curve.points.size() - 2));
            QPen pen = penOf(curve);
            // A solid pen given an offset would turn into an empty dash.
            if (pen.style() != Qt::SolidLine)
                pen.setDashOffset(curve.run / pen.widthF());
            painter.setPen(pen);
            painter.drawLine(from, to);
            curve.run += QLineF(from, to).length();
            dirty = QRectF(from, to).normalized();
        }
        if (m_dots)
            dot(painter, curve, to);
        update(dirty.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        if (painter->device() != m_screen) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            drawAll(*painter);
            painter->restore();
            return;
        }
        const qreal ratio = m_screen->devicePixelRatioF();
        if (m_stale || m_drawn.isNull() || m_drawn.devicePixelRatio() != ratio)
            redraw(ratio);
        const QRectF whole = boundingRect();
        const QRectF exposed = option->exposedRect.intersected(whole);
        if (exposed.isEmpty())
            return;
        painter->drawImage(exposed, m_drawn,
                           QRectF((exposed.topLeft() - whole.topLeft()) * ratio, exposed.size() * ratio));
    }

private:
    static constexpr qreal kMargin = 4;

    void invalidate()
    {
        m_stale = true;
        update();
    }
    QPointF position(const QPointF &value) const
    {
        return {m_plot.left() + value.x() / m_xTop * m_plot.width(),
                m_plot.bottom() - value.y() / m_yTop * m_plot.height()};
    }
    QPen penOf(const Curve &curve) const
    {
        // A hairline draws long lines many times faster than a wide pen,
        // which is joined at every turn.
        QPen pen = curve.pen;
        pen.setWidthF(m_dots ? 2.0 : 1.0);
        if (pen.style() == Qt::SolidLine)
            pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    void dot(QPainter &painter, const Curve &curve, const QPointF &at) const
    {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(curve.pen.color());
        painter.drawEllipse(at, 3.0, 3.0);
        painter.restore();
    }
    void begin(QPainter &painter) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-boundingRect().topLeft());
    }
    QPolygonF lineOf(const Curve &curve) const
    {
        QPolygonF line;
        line.reserve(curve.points.size());
        for (const QPointF &point : curve.points)
            line.append(position(point));
        return line;
    }
    void drawCurve(QPainter &painter, const Curve &curve, const QPolygonF &line) const
    {
        painter.setPen(penOf(curve));
        painter.drawPolyline(line);
        if (m_dots) {
            for (const QPointF &at : line)
                dot(painter, curve, at);
        }
    }
    void drawAll(QPainter &painter) const
    {
        for (const Curve &curve : m_curves)
            drawCurve(painter, curve, lineOf(curve));
    }
    void redraw(qreal ratio)
    {
        const QSizeF size = boundingRect().size() * ratio;
        m_drawn = QImage(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))),
                         QImage::Format_ARGB32_Premultiplied);
        m_drawn.setDevicePixelRatio(ratio);
        m_drawn.fill(Qt::transparent);
        QPainter painter(&m_drawn);
        begin(painter);
        // Each line as drawn, and how far along its dashes it ends.
        for (Curve &curve : m_curves) {
            const QPolygonF line = lineOf(curve);
            drawCurve(painter, curve, line);
            curve.run = 0;
            for (qsizetype i = 1; i < line.size(); ++i)
                curve.run += QLineF(line.at(i - 1), line.at(i)).length();
        }
        m_stale = false;
    }

    QWidget *m_screen;
    QRectF m_plot;
    double m_xTop = 1;
    double m_yTop = 10;
    bool m_dots = true;
    QList<Curve> m_curves; // in the order the players came in
    QHash<QString, int> m_index;
    QImage m_drawn;
    bool m_stale = true;
};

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
    // The chart gets what the standings leave, which on a small screen is
    // little: no room goes to margins around it.
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->setBackgroundRoundness(0);
    m_legend = new ChartLegend(c, QMargins(4, 2, 4, 2));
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
    // A number cut to "..." says nothing: Qt Charts cuts the labels of an
    // axis it thinks has too little room, which a small scoreboard's has.
    for (QValueAxis *axis : {m_x, m_y})
        axis->setTruncateLabels(false);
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
    // Small enough to leave a small screen's scoreboard the standings, tall
    // enough for the title and, under a plot of a few lines, the turns'
    // ticks and title: in less Qt Charts cuts that title to "...". Each
    // text as the chart draws it has a pixel of margin above and below.
    const int line = QFontMetrics(m_x->labelsFont()).height() + 2;
    setMinimumSize(300, 8 * line);
    // The lines change at every bank; a scene index would be rebuilt each time.
    m_view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_curves = new CurveLayer(c, m_view->viewport());
    m_curves->setRange(m_x->max(), m_y->max());
    fillLegend();
    connect(c, &QChart::plotAreaChanged, this, [this](const QRectF &plot) { m_curves->setPlot(plot); });
}

CourseChart::~CourseChart() = default;

std::optional<QList<QPointF>> CourseChart::line(const QString &player) const
{
    if (const CurveLayer::Curve *curve = m_curves->curve(player))
        return curve->points;
    return std::nullopt;
}

std::optional<QPen> CourseChart::linePen(const QString &player) const
{
    if (const CurveLayer::Curve *curve = m_curves->curve(player))
        return curve->pen;
    return std::nullopt;
}

QList<std::pair<QString, QPen>> CourseChart::legend() const
{
    QList<std::pair<QString, QPen>> shown;
    for (const ChartLegend::Entry &entry : m_legend->entries())
        shown.append({entry.name, entry.pen});
    return shown;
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
    QChart *chart = m_view->chart();
    const QRectF shown = chart->geometry();
    if (target.size() == shown.size()) {
        m_view->render(&painter, target, m_view->viewport()->rect());
        return;
    }
    // Laid out for the picture, for the time it is drawn: the window's
    // chart scaled would fill a strip of a picture of another shape.
    chart->setGeometry(QRectF(shown.topLeft(), target.size()));
    chart->layout()->activate();
    m_view->scene()->render(&painter, target, chart->geometry());
    chart->setGeometry(shown);
    chart->layout()->activate();
}

void CourseChart::follow(const GameCourse &course, std::optional<qint64> alertAmount)
{
    // One turn more of the course drawn last: that turn's point alone.
    CurveLayer::Curve *last = m_curves->curve(course.lastPlayer());
    const GameCourse::Player *p = course.player(course.lastPlayer());
    if (course.serial() == m_courseSerial && course.turnsPlayed() == m_turnsDrawn + 1 && last && p
        && p->points.size() == last->points.size() + 1 && m_curves->count() == course.players().size()
        && (last->points.isEmpty() || last->points.constLast() == pointOf(p->points.at(p->points.size() - 2)))) {
        m_curves->append(*last, pointOf(p->points.constLast()));
    } else {
        followAll(course);
    }
    m_courseSerial = course.serial();
    m_turnsDrawn = course.turnsPlayed();
    fitAxes(course, alertAmount);
}

void CourseChart::followAll(const GameCourse &course)
{
    // Players that are gone from the course (a new game) take their lines.
    for (const QString &name : m_curves->names()) {
        if (!course.player(name))
            m_curves->remove(name);
    }
    const QColor ink = m_view->chart()->titleBrush().color();
    const QStringList &players = course.players();
    for (qsizetype seat = 0; seat < players.size(); ++seat) {
        const QString &name = players.at(seat);
        const GameCourse::Player *p = course.player(name);
        CurveLayer::Curve &line = m_curves->curveFor(name, SeatStyle::pen(seat, ink));
        const qsizetype have = line.points.size();
        const qsizetype want = p->points.size();
        if (want == have + 1 && (have == 0 || line.points.constLast() == pointOf(p->points[have - 1]))) {
            m_curves->append(line, pointOf(p->points.constLast()));
        } else if (want != have || (want > 0 && line.points.constLast() != pointOf(p->points.constLast()))) {
            QList<QPointF> points;
            points.reserve(want);
            for (const GameCourse::Point &point : p->points)
                points.append(pointOf(point));
            m_curves->replace(line, std::move(points));
        }
    }
    // The first seats, each with the pen of their line.
    m_named = players.mid(0, kLegendPlayers);
    fillLegend();
}

void CourseChart::fillLegend()
{
    QList<ChartLegend::Entry> entries;
    for (const QString &name : std::as_const(m_named)) {
        if (const CurveLayer::Curve *curve = m_curves->curve(name))
            entries.append({name, curve->pen});
    }
    // A game read back from the file has no amount, and no rule.
    if (m_alert->count() > 0)
        entries.append({m_alert->name(), m_alert->pen()});
    m_legend->setEntries(entries);
}

void CourseChart::fitAxes(const GameCourse &course, std::optional<qint64> alertAmount)
{
    const qint64 turns = std::max<qint64>(1, course.longestTurns());
    // A dot on each turn while they can be told apart.
    m_curves->setDots(turns <= kDottedTurns);
    qint64 top = std::max<qint64>(10, course.highestTotal());
    if (alertAmount) {
        const QString name = u"Alert "_s + QString::number(*alertAmount);
        if (m_alert->name() != name) {
            m_alert->setName(name);
            fillLegend();
        }
        top = std::max(top, *alertAmount);
    }
    // The axes move in round steps, seldom: every move draws every line
    // anew, which takes long once the lines are long.
    const double xTop = niceCeiling(double(turns));
    const double yTop = niceCeiling(double(top) * 1.05);
    fitAxis(*m_x, xTop, niceInterval(xTop / 10.0));
    fitAxis(*m_y, yTop, niceInterval(yTop / 8.0));
    m_curves->setRange(xTop, yTop);
    const bool ruled = m_alert->count() > 0;
    if (alertAmount) {
        const QList<QPointF> rule{QPointF(0, double(*alertAmount)), QPointF(xTop, double(*alertAmount))};
        if (m_alert->count() != 2 || m_alert->at(0) != rule.at(0) || m_alert->at(1) != rule.at(1))
            m_alert->replace(rule);
    } else if (m_alert->count() > 0) {
        m_alert->clear();
    }
    if (ruled != (m_alert->count() > 0))
        fillLegend();
}
