#pragma once

#include <algorithm>
#include <vector>

namespace trasvelo::bench {

// The middle of the measured times: one slow run (a page fault, the other core busy) does
// not move it.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace trasvelo::bench
