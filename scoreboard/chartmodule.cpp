/*
 * Exports the kit under an unmangled C name, for lookup by symbol.
 */
#include "chartmodule.h"

#include "builtincharts.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT ChartKit *hogChartKit()
{
    return &builtInCharts();
}
