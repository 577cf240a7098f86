/*
 * Splits a surface into rows of bands and draws them in parallel, one long-lived thread for each
 * band but the first, which the caller draws. A frame asks for its cuts and then runs a round; the
 * times measured in that round move the cuts of the next frame. The round number, pending count,
 * drawing and first failure are shared under one mutex, and two condition variables signal a
 * round's start and its end.
 */
#include "Kestrune/Views/ViewRenderBands.hpp"

#include "Kestrune/Views/ViewRelease.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

namespace kestrune {

bool ViewRenderBands::pays(int pixelWidth, int pixelHeight) {
    // Measured: a canvas of 1440 × 900 pixels (1.3 M) renders in 0.6–0.8 ms
    // in four bands, from 1.2 ms; the control gallery at 2× (1.6 M) 13 %
    // sooner; a pill strip, a picker or a warning panel (0.1–0.6 M) later,
    // at up to twice the processor time.
    constexpr std::int64_t fewest = 1'200'000;
    // Widened before multiplying, so that large dimensions do not overflow an int.
    return static_cast<std::int64_t>(pixelWidth) * pixelHeight >= fewest;
}

std::vector<int> ViewRenderBands::cuts(int height, int count) {
    std::vector<int> out;
    if (count < 2 || height < 2) return out;
    for (int band = 1; band < count; ++band) {
        // Each band holds a row at least: more bands than rows make fewer.
        const int even = static_cast<int>(static_cast<std::int64_t>(height) * band / count);
        // With 3 rows and 5 bands the cuts come out as 1 and 2, and the later ones fall off the
        // end: three bands of one row.
        const int row = std::max(even, out.empty() ? 1 : out.back() + 1);
        if (row < height) out.push_back(row);
    }
    return out;
}

std::vector<int> ViewRenderBands::balanced(int height, const std::vector<int>& cuts, const std::vector<double>& times) {
    const std::size_t count = times.size();
    // A time of zero marks a band that reported nothing since the cuts were made; one such band is
    // enough to fall back to the even split.
    const bool usable = count >= 2 && cuts.size() + 1 == count && height >= static_cast<int>(count) &&
                        std::all_of(times.begin(), times.end(), [](double t) { return std::isfinite(t) && t > 0; });
    if (!usable) return ViewRenderBands::cuts(height, static_cast<int>(count));
    std::vector<int> edges{0};
    edges.insert(edges.end(), cuts.begin(), cuts.end());
    edges.push_back(height);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        if (edges[i + 1] <= edges[i]) return ViewRenderBands::cuts(height, static_cast<int>(count));
    const double total = std::accumulate(times.begin(), times.end(), 0.0);
    std::vector<int> out;
    std::size_t band = 0;
    double before = 0;  // the work of the bands above `band`
    for (std::size_t k = 1; k < count; ++k) {
        // Example: 100 rows cut at 50 with times 3 and 1. Half the work is 2, which falls two
        // thirds into the first band, at row 33.3; going half the way from 50 gives 41.7, so the
        // new cut is 42.
        const double share = total * static_cast<double>(k) / static_cast<double>(count);
        while (band + 1 < count && before + times[band] < share) before += times[band++];
        const double rows = edges[band + 1] - edges[band];
        const double target = edges[band] + rows * std::clamp((share - before) / times[band], 0.0, 1.0);
        const double moved = cuts[k - 1] + (target - cuts[k - 1]) / 2;
        const int floor = out.empty() ? 1 : out.back() + 1;
        const int left = static_cast<int>(count - 1 - k);  // cuts still to come, each a row below
        // Leaves a row for this band and for each one below. As there are at least as many rows as
        // bands, the lower bound never passes the upper one, which std::clamp requires.
        out.push_back(std::clamp(static_cast<int>(std::lround(moved)), floor, height - 1 - left));
    }
    return out;
}

std::vector<int> ViewRenderBands::cutsFor(int height) {
    // Must read the last frame's times before they are zeroed below for the coming round.
    cuts_ = height == height_ ? balanced(height, cuts_, times_) : cuts(height, count_);
    height_ = height;
    times_.assign(static_cast<std::size_t>(count_), 0.0);
    return cuts_;
}

namespace {

// Cairo tells user data apart by the key's address, so the key needs no contents.
const cairo_user_data_key_t rowsKey{};

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void ViewRenderBands::holdRows(cairo_surface_t* target, const Rows& rows) {
    cairo_surface_set_user_data(target, &rowsKey, const_cast<Rows*>(&rows), nullptr);
}

std::optional<ViewRenderBands::Rows> ViewRenderBands::rowsOf(cairo_surface_t* target) {
    if (const auto* rows = static_cast<const Rows*>(cairo_surface_get_user_data(target, &rowsKey))) return *rows;
    return std::nullopt;
}

ViewRenderBands::ViewRenderBands(int count) : count_(std::max(1, count)) {
    threads_.reserve(static_cast<std::size_t>(count_ - 1));
    for (int band = 1; band < count_; ++band) threads_.emplace_back([this, band] { work(band); });
}

ViewRenderBands::~ViewRenderBands() {
    {
        // Set under the lock, so that a thread between testing its condition and going to sleep
        // cannot miss the wake-up.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    started_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void ViewRenderBands::run(const std::function<void(int)>& draw) {
    {
        const std::lock_guard lock(mutex_);
        draw_ = &draw;
        pending_ = count_ - 1;
        failed_ = nullptr;
        // The new number is what releases the threads; the drawing and pending count are set under
        // the same lock, so a thread that sees it sees those as well.
        ++round_;
    }
    started_.notify_all();
    std::exception_ptr failed;
    const auto start = std::chrono::steady_clock::now();
    try {
        draw(0);
        // What the rebuild let go of, while the other bands draw: the
        // time it takes counts as this band's, which the cuts share out.
        ViewRelease::now();
    } catch (...) {
        failed = std::current_exception();
    }
    const double took = since(start);
    std::unique_lock lock(mutex_);
    if (!times_.empty()) times_[0] = took;
    // Waited for even when band 0 threw: the other threads still use the caller's function, which
    // must not go away under them.
    finished_.wait(lock, [this] { return pending_ == 0; });
    draw_ = nullptr;
    // Band 0's exception comes before a thread's; a thread's is dropped in that case, and the next
    // round clears it.
    if (!failed) failed = std::exchange(failed_, nullptr);
    lock.unlock();
    if (failed) std::rethrow_exception(failed);
}

void ViewRenderBands::work(int band) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Comparing round numbers ignores spurious wake-ups, and lets a thread that was not yet
        // waiting when the round began still join it.
        started_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) return;
        seen = round_;
        const std::function<void(int)>& draw = *draw_;
        lock.unlock();
        std::exception_ptr failed;
        const auto start = std::chrono::steady_clock::now();
        try {
            draw(band);
        } catch (...) {
            failed = std::current_exception();
        }
        const double took = since(start);
        lock.lock();
        // The times are empty until cuts have been asked for, so a round run without them records
        // nothing.
        if (static_cast<std::size_t>(band) < times_.size()) times_[static_cast<std::size_t>(band)] = took;
        if (failed && !failed_) failed_ = failed;
        if (--pending_ == 0) finished_.notify_one();
    }
}

}  // namespace kestrune
