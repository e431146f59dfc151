// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

/// The samples of one measured step, Zelmar's and the baseline's.
struct Pair
{
    std::vector<double> baseline;
    std::vector<double> zelmar;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

/// Prints the line benchrunner reads, times in microseconds: "result ID us N BASELINE_MEDIAN
/// BASELINE_MIN BASELINE_MAX ZELMAR_MEDIAN ZELMAR_MIN ZELMAR_MAX". False when a side has no
/// samples.
inline bool printResult(const char *id, const Pair &pair)
{
    if (pair.baseline.empty() || pair.zelmar.empty())
        return false;
    auto [bLo, bHi] = std::minmax_element(pair.baseline.begin(), pair.baseline.end());
    auto [zLo, zHi] = std::minmax_element(pair.zelmar.begin(), pair.zelmar.end());
    std::printf("result %s us %zu %.2f %.2f %.2f %.2f %.2f %.2f\n",
                id,
                std::min(pair.baseline.size(), pair.zelmar.size()),
                median(pair.baseline),
                *bLo,
                *bHi,
                median(pair.zelmar),
                *zLo,
                *zHi);
    std::fflush(stdout);
    return true;
}
