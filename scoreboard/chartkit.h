#pragma once

#include "gamecourse.h"

#include <QList>
#include <QPen>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

// A game's course drawn: one line per player of their total after each of
// their turns, and the alert amount as a dashed rule across.
class CourseView : public QWidget
{
public:
    using QWidget::QWidget;

    // Brings the lines up to the course: a turn more appends a point, any
    // other change draws the lines anew.
    virtual void follow(const GameCourse &course, std::optional<qint64> alertAmount) = 0;
    // What is drawn, for whoever checks it: a player's points (none without
    // a line of their own) and the rule's two ends.
    virtual std::optional<QList<QPointF>> line(const QString &player) const = 0;
    // How a player's line is drawn (its width aside), and the legend's
    // entries in their order, each with the pen of its swatch.
    virtual std::optional<QPen> linePen(const QString &player) const = 0;
    virtual QList<std::pair<QString, QPen>> legend() const = 0;
    virtual QList<QPointF> alertRule() const = 0;
    // Where the axes end: the last turn and the highest total they show.
    virtual QPointF axisEnds() const = 0;
    virtual void setTitle(const QString &title) = 0;
    // The chart alone, without the frame around it, scaled into target.
    virtual void paintChart(QPainter &painter, const QRectF &target) = 0;
};

// Bars side by side, one pair a position: what landed and what the odds
// expect.
class DiceBars : public QWidget
{
public:
    using QWidget::QWidget;

    // top is the highest count; the axis ends above it, at a whole tick.
    virtual void showBars(const QList<qreal> &landed, const QList<qreal> &expected, qreal top) = 0;
    // The counts the axis marks, for whoever checks it.
    virtual QList<qreal> countTicks() const = 0;
};

// What draws the charts. Qt Charts is a large library, and the console's
// start must not wait for it to load: the program loads its kit when the
// first chart is made.
class ChartKit
{
public:
    using Loader = std::function<ChartKit *(QString *error)>;

    virtual ~ChartKit() = default;
    virtual CourseView *makeCourseView(QWidget *parent) = 0;
    virtual DiceBars *makeDiceBars(const QStringList &positions, QWidget *parent) = 0;

    // Where the kit comes from; asked once, when the first chart is made.
    static void setLoader(Loader loader);
    // A view from the kit, or, when it cannot be had, one that says why.
    static CourseView *courseView(QWidget *parent = nullptr);
    static DiceBars *diceBars(const QStringList &positions, QWidget *parent = nullptr);

private:
    static ChartKit *kit(QString *error);
};
