#pragma once

// Threads that draw a whole render of a large surface in horizontal bands
// side by side (`ViewRenderer::render`). The calling thread draws band 0 and
// each other band is always drawn by the same thread, so that what a thread
// keeps of its band (the shadow's assembled boxes, `ShadowCoverages`) is
// still there at the next frame.
// Whoever renders owns them; the threads are joined when it goes.

#include <cairo.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kestrune {

class ViewRenderBands {
public:
    /// Bands a surface is drawn in: on a panel of 2880 × 1800, 6 on six cores
    /// drew as soon as 4, and 8 later.
    static constexpr int defaultCount = 4;
    /// Whether a surface of these pixels is worth drawing in bands: a
    /// smaller one's render costs less than waking the threads and each
    /// band's own measuring of the tree.
    static bool pays(int pixelWidth, int pixelHeight);

    /// The rows where each band after the first begins, in a surface of
    /// `height` rows: an even split, each band a row at least.
    static std::vector<int> cuts(int height, int count);
    /// Cuts that share the work out evenly, from the last frame's: `cuts`
    /// and the time each band took between them (`times`, one a band), the
    /// work taken to lie evenly over each band's rows; each cut goes half
    /// the way there, so that a frame unlike the last does not swing them.
    /// The even split when the last frame's cannot tell.
    static std::vector<int> balanced(int height, const std::vector<int>& cuts, const std::vector<double>& times);
    /// The cuts for this frame of a surface of `height` rows: balanced
    /// against the last frame drawn, when it was of that height.
    std::vector<int> cutsFor(int height);

    /// The device rows [from, to) a band's target holds: a band's target is
    /// the whole surface's pixels, clipped to its rows, so that Cairo sees
    /// the whole surface's pixel grid; what writes pixels itself stops at
    /// these rows as at a target's edges.
    struct Rows {
        int from = 0, to = 0;
        friend bool operator==(const Rows&, const Rows&) = default;
    };
    /// Marks `target` as a band of these rows, for as long as `rows` lives.
    static void holdRows(cairo_surface_t* target, const Rows& rows);
    /// A band target's rows; none for any other target.
    static std::optional<Rows> rowsOf(cairo_surface_t* target);

    /// `count` bands, at least one: `count` − 1 threads.
    explicit ViewRenderBands(int count = defaultCount);
    ~ViewRenderBands();
    ViewRenderBands(const ViewRenderBands&) = delete;
    ViewRenderBands& operator=(const ViewRenderBands&) = delete;

    int count() const { return count_; }
    /// Calls `draw` with each band's index, band 0 on this thread and every
    /// other on its own, and returns once all have returned. What one
    /// throws is thrown here, after all are done.
    void run(const std::function<void(int)>& draw);

private:
    void work(int band);

    const int count_;
    /// The last frame's height, cuts and each band's time.
    int height_ = 0;
    std::vector<int> cuts_;
    std::vector<double> times_;
    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable finished_;
    /// The drawing of the round under way, while it is.
    const std::function<void(int)>* draw_ = nullptr;
    std::uint64_t round_ = 0;
    /// Bands of this round the threads have not finished yet.
    int pending_ = 0;
    bool stopping_ = false;
    std::exception_ptr failed_;
    std::vector<std::thread> threads_;
};

}  // namespace kestrune
