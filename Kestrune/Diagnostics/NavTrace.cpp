/*
 * Collects timings of key presses and of the glides they start, and turns them into log lines.
 * beginPress opens a press; commit closes it and starts or extends a glide; noteTick,
 * markFirstWrite and noteStall add to an open glide; endGlide closes it. Timed calls enter through
 * record, which keeps glide totals and press totals side by side in each site. Methods that log
 * copy what the line needs under mutex_, let go of the lock, and give emit a builder that works on
 * the copy.
 */
#include "Kestrune/Diagnostics/NavTrace.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

double nanosToMs(std::uint64_t later, std::uint64_t earlier) {
    // Signed: a later time that is not later gives a negative sample, not a wrapped one.
    return static_cast<double>(static_cast<std::int64_t>(later - earlier)) / 1e6;
}

std::string navTraceFormatted(const char* format, auto... values) {
    char text[256];
    const int n = std::snprintf(text, sizeof text, format, values...);
    // snprintf returns the length the full text would have had, or a negative number on failure.
    // The clamp keeps to what is in the buffer: at most 255 characters, or an empty string.
    return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

const char* bucketLabel(std::size_t bucket) {
    // Upper bounds in microseconds, in the order bucketIndex counts them; the two must change
    // together.
    static constexpr const char* labels[NavTrace::bucketCount] = {
        "16", "32", "64", "128", "256", "512", "1024", "2048", "4096", "8192", "16384", "inf"};
    return labels[bucket];
}

std::vector<NavTrace::Site> sortedByTotal(std::vector<NavTrace::Site> sites, double NavTrace::Site::*field) {
    // The sort is stable, so sites with equal totals stay in order of first appearance.
    std::stable_sort(sites.begin(), sites.end(),
                     [field](const NavTrace::Site& a, const NavTrace::Site& b) { return a.*field > b.*field; });
    return sites;
}

std::vector<double> ascending(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples;
}

}  // namespace

NavTrace::NavTrace(const BenchSwitches& switches, NavTraceServices services)
    : switches_(switches), services_(std::move(services)) {}

// For 40 µs the bound passes 16 and 32 and stops at 64, giving index 2, the bucket labelled "64".
// A value equal to a bound goes into the next bucket.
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

double NavTrace::percentile(const std::vector<double>& ascending, double p) {
    if (ascending.empty()) return 0;
    const auto last = ascending.size() - 1;
    // With five samples, p = 0.95 gives round(3.8) = 4, the largest. With four, p = 0.5 gives
    // round(1.5) = 2, the upper of the middle pair.
    const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(last)));
    return ascending[std::min(last, index)];
}

std::string NavTrace::siteLabel(const Site& site) {
    std::string_view name = site.name;
    constexpr std::string_view prefix = "SLSBridged", suffix = "Operation";
    // Prefix and suffix are dropped independently, so a name with just one of them loses that one.
    if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
    if (name.ends_with(suffix)) name.remove_suffix(suffix.size());
    return std::string(name).append(site.main ? "@m" : "@o");
}

void NavTrace::State::record(std::string_view name, Kind kind, bool main, double seconds) {
    auto site = std::find_if(sites.begin(), sites.end(),
                             [&](const Site& s) { return s.main == main && s.name == name; });
    // The kind is fixed by the first call; a later call with the same name and thread is counted
    // here whatever kind it passes. The iterator is taken again after push_back, which may move
    // the elements.
    if (site == sites.end()) {
        sites.push_back(Site{std::string(name), kind, main});
        site = sites.end() - 1;
    }
    site->calls += 1;
    site->total += seconds;
    site->worst = std::max(site->worst, seconds);
    site->hist[bucketIndex(seconds)] += 1;
    // Press figures cover main-thread calls only, and only between beginPress and commit; off the
    // main thread a call counts towards the glide figures alone.
    if (pressOpen && main) {
        site->pressCount += 1;
        site->pressTotal += seconds;
    }
}

void NavTrace::record(std::string_view name, Kind kind, bool main, double seconds) {
    std::lock_guard lock(mutex_);
    state_.record(name, kind, main, seconds);
}

// Reads the sites without locking, so the caller holds mutex_.
std::vector<NavTrace::Site> NavTrace::pressSites(const State& state) {
    std::vector<Site> out;
    for (const Site& site : state.sites)
        if (site.pressCount > 0) out.push_back(site);
    return out;
}

void NavTrace::beginPress() {
    if (!enabled()) return;
    const std::uint64_t now = services_.uptimeNanos();
    std::optional<std::pair<double, std::vector<Site>>> uncommitted;
    {
        std::lock_guard lock(mutex_);
        // A press still open here never reached commit. Its time up to this new press and its
        // sites are saved before the loop below zeroes the counters, and its line shows "-" for
        // hosts.
        if (state_.pressOpen) uncommitted.emplace(nanosToMs(now, state_.pressAt), pressSites(state_));
        state_.pressOpen = true;
        state_.pressAt = now;
        for (Site& site : state_.sites) {
            site.pressCount = 0;
            site.pressTotal = 0;
        }
    }
    if (uncommitted)
        emit([earlier = std::move(*uncommitted)] {
            return pressLine("uncommittedMs", earlier.first, std::nullopt, earlier.second);
        });
}

void NavTrace::commit(int hosts) {
    if (!enabled()) return;
    const std::uint64_t now = services_.uptimeNanos();
    double ms = 0;
    std::vector<Site> sites;
    {
        std::lock_guard lock(mutex_);
        State& s = state_;
        // A glide with no commit or tick for over a second counts as finished, and the next commit
        // starts afresh without a summary line for the old one.
        if (!s.glideOpen || now - s.lastActivity > 1'000'000'000) {
            s.glideOpen = true;
            s.glideStart = now;
            // 0 marks a glide begun without an open press; endGlide then leaves k2w1Ms empty.
            s.firstPressAt = s.pressOpen ? s.pressAt : 0;
            // Resetting the count is enough: samples() reads only the first `count` values, so old
            // ones left in the buffer are not seen.
            for (Ring* ring : {&s.batch, &s.lockWait, &s.interval, &s.keyToWrite}) ring->count = 0;
            // Presses of an earlier glide that never wrote are no key-to-write samples of this one.
            s.awaitingWrite.clear();
            s.firstWriteAt = 0;
            s.presses = s.hostsMax = s.ticks = s.writes = s.maxWrites = s.overBudget = s.stalls = 0;
            s.worstStallMs = 0;
            // Drops calls recorded before this glide. pressCount and pressTotal are left alone
            // because pressSites still needs them below for the press being committed.
            for (Site& site : s.sites) {
                site.calls = 0;
                site.total = site.worst = 0;
                site.hist.fill(0);
            }
        }
        s.lastActivity = now;
        s.presses += 1;
        s.hostsMax = std::max(s.hostsMax, hosts);
        // A commit without an open press still extends the glide and raises its press count, but
        // logs no line.
        if (!s.pressOpen) return;
        s.awaitingWrite.push_back(s.pressAt);
        s.pressOpen = false;
        sites = pressSites(s);
        ms = nanosToMs(now, s.pressAt);
    }
    emit([ms, hosts, sites = std::move(sites)] { return pressLine("toCommitMs", ms, hosts, sites); });
}

void NavTrace::markFirstWrite() {
    const std::uint64_t now = services_.uptimeNanos();
    std::lock_guard lock(mutex_);
    // 0 means not set, so only the first write of a glide is kept.
    if (state_.glideOpen && state_.firstWriteAt == 0) state_.firstWriteAt = now;
}

void NavTrace::noteTick(int writes, double batch, double lockWait, double interval) {
    if (!enabled()) return;
    const std::uint64_t now = services_.uptimeNanos();
    std::lock_guard lock(mutex_);
    State& s = state_;
    if (!s.glideOpen) return;
    // Ticks keep the glide alive, so a commit during a long glide joins it instead of starting
    // another.
    s.lastActivity = now;
    s.ticks += 1;
    s.writes += writes;
    s.maxWrites = std::max(s.maxWrites, writes);
    if (interval < batch) s.overBudget += 1;
    // The arguments are seconds; the rings hold milliseconds.
    s.batch.store(batch * 1000);
    s.lockWait.store(lockWait * 1000);
    s.interval.store(interval * 1000);
    // From the press to the start of this tick's batch, which a press during the batch makes negative.
    for (const std::uint64_t press : s.awaitingWrite) s.keyToWrite.store(nanosToMs(now, press) - batch * 1000);
    // Each waiting press gives one sample: pressed at 100 ms, with the tick noted at 130 ms after
    // a batch of 0.005 s, it stores 25 ms. Without the clear, later ticks would sample it again.
    s.awaitingWrite.clear();
}

void NavTrace::noteStall(double ms) {
    std::lock_guard lock(mutex_);
    if (!state_.glideOpen) return;
    state_.stalls += 1;
    state_.worstStallMs = std::max(state_.worstStallMs, ms);
}

void NavTrace::endGlide(int reportedTicks) {
    const std::uint64_t now = services_.uptimeNanos();
    GlideSummary summary;
    {
        std::lock_guard lock(mutex_);
        State& s = state_;
        // With no glide open nothing is logged, so a second call in a row has no effect.
        if (!s.glideOpen) return;
        s.glideOpen = false;
        s.awaitingWrite.clear();
        summary.presses = s.presses;
        summary.hostsMax = s.hostsMax;
        summary.reportedTicks = reportedTicks;
        summary.ticks = s.ticks;
        summary.writes = s.writes;
        summary.maxWrites = s.maxWrites;
        summary.overBudget = s.overBudget;
        summary.durMs = nanosToMs(now, s.glideStart);
        // Without a write both latencies stay empty and print as "-". c2w1Ms runs from the commit
        // that opened the glide, k2w1Ms from the press before it.
        if (s.firstWriteAt != 0) {
            summary.c2w1Ms = nanosToMs(s.firstWriteAt, s.glideStart);
            if (s.firstPressAt != 0) summary.k2w1Ms = nanosToMs(s.firstWriteAt, s.firstPressAt);
        }
        summary.keyToWrite = s.keyToWrite.samples();
        summary.batch = s.batch.samples();
        summary.lockWait = s.lockWait.samples();
        summary.interval = s.interval.samples();
        summary.stalls = s.stalls;
        summary.worstStallMs = s.worstStallMs;
        // Sites outlive their glide, so those without calls in this one are left out.
        for (const Site& site : s.sites)
            if (site.calls > 0) summary.sites.push_back(site);
    }
    emit([summary = std::move(summary)] { return glideLine(summary); });
}

void NavTrace::emit(std::function<std::string()> build) {
    // The posted work uses services_ through `this`, so the trace must outlive it. When developer
    // logging is off the builder is dropped without being run.
    services_.post([this, build = std::move(build)] {
        if (services_.devLogEnabled) services_.writeLine(build());
    });
}

NavTrace::State NavTrace::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::vector<NavTrace::Site> NavTrace::sites() const {
    std::lock_guard lock(mutex_);
    return state_.sites;
}

std::string NavTrace::pressLine(std::string_view label, double ms, std::optional<int> hosts,
                                const std::vector<Site>& sites) {
    int wsCount = 0, axCount = 0;
    double wsMs = 0, axMs = 0, heldMs = 0;
    std::vector<Site> top;
    for (const Site& site : sites) {
        // Spans add to the held time only; they enter neither the call totals nor the top list.
        if (site.kind == Kind::span) {
            heldMs += site.pressTotal * 1000;
            continue;
        }
        (site.kind == Kind::ws ? wsCount : axCount) += site.pressCount;
        (site.kind == Kind::ws ? wsMs : axMs) += site.pressTotal * 1000;
        top.push_back(site);
    }
    top = sortedByTotal(std::move(top), &Site::pressTotal);
    std::string listed;
    // At most six sites are listed, the largest press total first.
    for (std::size_t i = 0; i < std::min<std::size_t>(top.size(), 6); ++i) {
        if (i > 0) listed += ' ';
        listed += siteLabel(top[i]) + navTraceFormatted(":%d/%.2f", top[i].pressCount, top[i].pressTotal * 1000);
    }
    return "NAVTRACE press " + std::string(label) + navTraceFormatted("=%.2fms hosts=", ms) +
           (hosts ? std::to_string(*hosts) : std::string("-")) +
           navTraceFormatted(" ws(m)=%d/%.2fms ax(m)=%d/%.2fms held(m)=%.2fms top=[", wsCount, wsMs, axCount, axMs,
                     heldMs) +
           listed + "]";
}

std::string NavTrace::glideLine(const GlideSummary& summary) {
    const auto optionalMs = [](const std::optional<double>& ms) {
        return ms ? navTraceFormatted("%.1f", *ms) : std::string("-");
    };
    // percentile, first and last all rely on ascending order, which the ring samples do not have.
    // Once sorted, first is the minimum and last the maximum.
    const auto k2w = ascending(summary.keyToWrite), batch = ascending(summary.batch),
               lock = ascending(summary.lockWait), interval = ascending(summary.interval);
    const auto last = [](const std::vector<double>& samples) { return samples.empty() ? 0.0 : samples.back(); };
    const auto first = [](const std::vector<double>& samples) { return samples.empty() ? 0.0 : samples.front(); };
    double lockSum = 0;
    for (const double value : lock) lockSum += value;

    // Sums calls and milliseconds over the sites of one kind and thread. Spans are not asked for
    // below, but still appear in the site list.
    const auto callsOf = [&](Kind kind, bool main) {
        int calls = 0;
        double total = 0;
        for (const Site& site : summary.sites)
            if (site.kind == kind && site.main == main) {
                calls += site.calls;
                total += site.total * 1000;
            }
        return navTraceFormatted("%d/%.2fms", calls, total);
    };
    std::string listed;
    for (const Site& site : sortedByTotal(summary.sites, &Site::total)) {
        if (!listed.empty()) listed += "; ";
        std::string buckets;
        // Empty buckets are skipped: three calls under 16 µs and one of 40 µs give "16:3,64:1".
        for (std::size_t b = 0; b < bucketCount; ++b)
            if (site.hist[b] > 0)
                buckets += (buckets.empty() ? "" : ",") + std::string(bucketLabel(b)) + ":" +
                           std::to_string(site.hist[b]);
        listed += siteLabel(site) +
                  navTraceFormatted(" n=%d tot=%.2f max=%.3f h=", site.calls, site.total * 1000, site.worst * 1000) + buckets;
    }
    // The line is joined from several formatted pieces, each with its own 255-character limit; the
    // site list, which grows with the number of sites, is appended as a whole string.
    return navTraceFormatted("NAVTRACE glide durMs=%.1f presses=%d hosts=%d ticks=%d reportedTicks=%d writes=%d maxWrites=%d",
                     summary.durMs, summary.presses, summary.hostsMax, summary.ticks, summary.reportedTicks,
                     summary.writes, summary.maxWrites) +
           " k2w1Ms=" + optionalMs(summary.k2w1Ms) + " c2w1Ms=" + optionalMs(summary.c2w1Ms) +
           navTraceFormatted(" k2wMs=%.2f/%.2f batchMs=%.2f/%.2f/%.2f lockMs=%.2f/%.2f intervalMs=%.2f-%.2f", percentile(k2w, 0.5),
                     last(k2w), percentile(batch, 0.5), percentile(batch, 0.95), last(batch), lockSum, last(lock),
                     first(interval), last(interval)) +
           navTraceFormatted(" overBudget=%d stalls=%d/%.0fms", summary.overBudget, summary.stalls, summary.worstStallMs) +
           " ws(m)=" + callsOf(Kind::ws, true) + " ws(o)=" + callsOf(Kind::ws, false) +
           " ax(m)=" + callsOf(Kind::ax, true) + " ax(o)=" + callsOf(Kind::ax, false) + " sites=[" + listed + "]";
}

}  // namespace kestrune
