/*
 * Hands out one shared kit that makes the Qt Charts views, directly or through a loader that
 * cannot fail and so ignores its error argument.
 */
#include "builtincharts.h"

#include "coursechart.h"
#include "dicebarchart.h"

namespace {

class BuiltInCharts : public ChartKit
{
public:
    CourseView *makeCourseView(QWidget *parent) override { return new CourseChart(parent); }
    DiceBars *makeDiceBars(const QStringList &positions, QWidget *parent) override
    {
        return new DiceBarChart(positions, parent);
    }
};

} // namespace

ChartKit &builtInCharts()
{
    // Made on the first call and owned here: callers must not delete it.
    static BuiltInCharts kit;
    return kit;
}

ChartKit::Loader builtInChartsLoader()
{
    return [](QString *) { return &builtInCharts(); };
}
