#pragma once

class ChartKit;

// What the program looks up in the charts module.
inline constexpr char kChartsModuleName[] = "hogtumble-charts";
inline constexpr char kChartKitSymbol[] = "hogChartKit";
using ChartKitEntry = ChartKit *(*)();
