#pragma once

#include "chartkit.h"

// The kit of Qt Charts views: the charts module hands it to the program;
// what links it in uses it as it is.
ChartKit &builtInCharts();
// A loader that hands out the kit above, for ChartKit::setLoader.
ChartKit::Loader builtInChartsLoader();
