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

namespace {

void pushBounded(std::deque<double>& ring, double value) {
    ring.push_back(value);
    while (ring.size() > NavTrace::ringSize) ring.pop_front();
}

}  // namespace

void NavTrace::recordGlideTick(int writes, double writeSeconds, double lockWaitSeconds, double frameSeconds,
                               std::uint64_t nowNs) {
    std::lock_guard lock(mutex_);
    GlideTrace& glide = state_.glide;
    if (!glide.glideOpen) return;
    glide.lastActivity = nowNs;
    glide.ticks += 1;
    glide.writes += writes;
    glide.maxWrites = std::max(glide.maxWrites, writes);
    if (writeSeconds > frameSeconds) glide.overBudget += 1;
    pushBounded(glide.batch, writeSeconds * 1000);
    pushBounded(glide.lockWait, lockWaitSeconds * 1000);
    pushBounded(glide.interval, frameSeconds * 1000);
}

void NavTrace::stampFirstWrite(std::uint64_t nowNs) {
    std::lock_guard lock(mutex_);
    if (state_.glide.glideOpen && state_.glide.firstWriteAt == 0) state_.glide.firstWriteAt = nowNs;
}

std::optional<std::string> NavTrace::closeGlide(std::uint64_t endNs, int ticks) {
    std::lock_guard lock(mutex_);
    if (state_.glide.glideOpen) {
        state_.glide.lastActivity = endNs;
        state_.glide.ticks = std::max(state_.glide.ticks, ticks);
    }
    return std::nullopt;
}

void NavTrace::setGlideOpen(bool open) {
    std::lock_guard lock(mutex_);
    if (open && !state_.glide.glideOpen) state_.glide = GlideTrace{};
    state_.glide.glideOpen = open;
}

NavTrace::GlideTrace NavTrace::glide() const {
    std::lock_guard lock(mutex_);
    return state_.glide;
}

}  // namespace kestrune
