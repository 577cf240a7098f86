#include "Kestrune/Diagnostics/NavTrace.hpp"

#include <algorithm>

namespace kestrune {

std::size_t NavTrace::bucketIndex(double seconds) {
    double bound = 0.000016;
    std::size_t index = 0;
    // NaN stays in the first bucket.
    while (index < bucketCount - 1 && seconds >= bound) {
        ++index;
        bound *= 2;
    }
    return index;
}

void NavTrace::State::record(std::string_view name, Kind kind, bool main, double seconds) {
    auto site = std::find_if(sites.begin(), sites.end(),
                             [&](const Site& s) { return s.main == main && s.name == name; });
    if (site == sites.end()) {
        sites.push_back(Site{std::string(name), kind, main});
        site = sites.end() - 1;
    }
    site->calls += 1;
    site->total += seconds;
    site->worst = std::max(site->worst, seconds);
    site->hist[bucketIndex(seconds)] += 1;
    if (pressOpen && main) {
        site->pressCount += 1;
        site->pressTotal += seconds;
    }
}

void NavTrace::record(std::string_view name, Kind kind, bool main, double seconds) {
    std::lock_guard lock(mutex_);
    state_.record(name, kind, main, seconds);
}

std::vector<NavTrace::Site> NavTrace::sites() const {
    std::lock_guard lock(mutex_);
    return state_.sites;
}

}  // namespace kestrune
