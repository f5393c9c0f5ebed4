#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// What every timing of the benchmarks is reported as: the median, the 99th
// percentile and the worst of the runs, in milliseconds.
struct TimingSummary
{
    double median = 0;
    double p99 = 0;
    double max = 0;
};

inline TimingSummary summarize(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    TimingSummary s;
    if (ms.empty())
        return s;
    s.median = ms[ms.size() / 2];
    s.p99 = ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.99))];
    s.max = ms.back();
    return s;
}

inline const char *verdict(double value, double target)
{
    return value <= target ? "meets" : "MISSES";
}
