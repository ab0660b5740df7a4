// Frame figures from swap_timer's log: frames, median, 95th percentile, longest, page faults per frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

namespace framestats {

// One presented frame as the shim saw it: when its swap returned, and the process's minor
// page faults up to then.
struct Swap {
    int64_t ns = 0;
    int64_t faults = 0;
};

struct Figures {
    size_t frames = 0;
    double medianMs = 0;
    double p95Ms = 0;
    double longestMs = 0;
    double faultsPerFrame = 0;
};

// Opening the game's display presents twice; the third swap is the game's first frame.
constexpr size_t kFirstGameSwap = 2;

inline std::vector<Swap> readSwaps(std::istream& in) {
    std::vector<Swap> swaps;
    Swap s;
    while (in >> s.ns >> s.faults) swaps.push_back(s);
    return swaps;
}

// The frames that end in [fromNs, toNs): a frame lasts from one game swap to the next, so the
// first one that can count ends at the swap after the game's first.
inline Figures figures(const std::vector<Swap>& swaps, int64_t fromNs, int64_t toNs) {
    Figures f;
    std::vector<double> ms;
    size_t first = 0, last = 0;
    for (size_t i = kFirstGameSwap + 1; i < swaps.size(); ++i) {
        if (swaps[i].ns < fromNs || swaps[i].ns >= toNs) continue;
        if (ms.empty()) first = i;
        last = i;
        ms.push_back(static_cast<double>(swaps[i].ns - swaps[i - 1].ns) / 1e6);
    }
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    f.frames = n;
    f.medianMs = n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    f.p95Ms = ms[(n * 95 + 99) / 100 - 1];  // nearest rank
    f.longestMs = ms.back();
    f.faultsPerFrame = static_cast<double>(swaps[last].faults - swaps[first - 1].faults) / static_cast<double>(n);
    return f;
}

// Where the steady figures begin: warmupNs after the game's first frame (or never, without one).
inline int64_t steadyStart(const std::vector<Swap>& swaps, int64_t warmupNs) {
    return swaps.size() > kFirstGameSwap ? swaps[kFirstGameSwap].ns + warmupNs : INT64_MAX;
}

}  // namespace framestats
