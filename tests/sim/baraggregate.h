#pragma once

// Checks that bars of a long period are exactly the bars of a shorter one folded together.

#include "sim/barhistory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace orv::sim::test {

// Folds `fine` into bars of `period` and compares every whole bucket with `coarse`: the
// oldest bucket of `fine` may be cut off and is skipped; every coarse bar from there on must
// be the fold of the fine bars of its time, and no fine bar may lack its coarse bar.
inline ::testing::AssertionResult FoldsInto(const std::vector<Bar> &fine,
                                            const std::vector<Bar> &coarse, int period)
{
    if (fine.empty() || coarse.empty())
        return ::testing::AssertionFailure() << "no bars";
    std::vector<Bar> folded;
    for (const Bar &m : fine) {
        const uint32_t s = BarHistory::BarStart(m.Time, period);
        if (!folded.empty() && folded.back().Time == s) {
            Bar &b = folded.back();
            b.High = std::max(b.High, m.High);
            b.Low = std::min(b.Low, m.Low);
            b.Close = m.Close;
        } else {
            folded.push_back({s, m.Open, m.Low, m.High, m.Close});
        }
    }
    if (folded.size() < 2)
        return ::testing::AssertionFailure() << "too few fine bars for period " << period;
    std::map<uint32_t, Bar> byTime;
    for (const Bar &b : coarse)
        byTime[b.Time] = b;
    const uint32_t from = folded[1].Time;
    size_t compared = 0;
    for (size_t i = 1; i < folded.size(); ++i) {
        const Bar &f = folded[i];
        auto it = byTime.find(f.Time);
        if (it == byTime.end())
            return ::testing::AssertionFailure()
                   << "no bar of period " << period << " at " << f.Time;
        const Bar &c = it->second;
        if (c.Open != f.Open || c.High != f.High || c.Low != f.Low || c.Close != f.Close)
            return ::testing::AssertionFailure()
                   << "period " << period << " at " << f.Time << ": O/H/L/C " << c.Open << "/"
                   << c.High << "/" << c.Low << "/" << c.Close << " but its bars give " << f.Open
                   << "/" << f.High << "/" << f.Low << "/" << f.Close;
        ++compared;
    }
    size_t inRange = 0;
    for (const Bar &c : coarse)
        inRange += c.Time >= from && c.Time <= folded.back().Time;
    if (inRange != compared)
        return ::testing::AssertionFailure()
               << inRange - compared << " bar(s) of period " << period << " without shorter bars";
    return ::testing::AssertionSuccess();
}

// The chain of periods checked: each period against the one it is built from.
inline const std::pair<int, int> kFoldChain[] = {
    {1, 5}, {5, 15}, {5, 30}, {5, 60}, {60, 240}, {60, 1440}, {1440, 10080}, {1440, 43200},
};

} // namespace orv::sim::test
