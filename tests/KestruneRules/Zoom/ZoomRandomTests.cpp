// Random boards (lanes, stacks, overlapping and hidden windows, visible frames
// down to twice the margin) walked through placement, anchoring, holding,
// clamping, easing and neighbour search. Set KESTRUNE_SEED to replay a seed.

#include "KestruneRules/Zoom/ZoomOverview.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string>

namespace zoom_random_tests {

using namespace kestrune;
using Z = ZoomOverview;

// A set variable is read as a decimal number, and text that is not a number gives seed 0. Without
// it, each run draws a fresh seed.
std::uint64_t seedForRun() {
    if (const char* fixed = std::getenv("KESTRUNE_SEED")) return std::strtoull(fixed, nullptr, 10);
    return std::random_device{}();
}

bool finite(const Z::Camera& c) {
    return std::isfinite(c.scale) && std::isfinite(c.origin.x) && std::isfinite(c.origin.y);
}

/// How much of [min, max] lies inside [vmin, vmax].
double covered(double min, double max, double vmin, double vmax) { return std::min(max, vmax) - std::max(min, vmin); }

// Each round builds one board. Sixteen steps then walk a camera over it, and the camera and
// velocity pass from step to step, so later steps start from states the rules produced themselves.
TEST(ZoomRandom, BoardsCamerasAndNeighboursKeepTheirPromises) {
    const std::uint64_t seed = seedForRun();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with KESTRUNE_SEED)");
    // Boards and steps draw from this one generator, so adding, removing or moving a draw changes
    // what follows for the same seed. The standard distributions may also differ between library
    // implementations, so replay with the same one.
    std::mt19937_64 rng(seed);
    auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    // Gives 0 to n - 1, fit for indexing; n must be at least 1.
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The lengths of these two arrays are repeated as pick(7) and pick(6) below, so change them
    // together.
    const double oddScales[] = {nan, inf, -inf, -1, 0, 1e-300, 1e300};
    const double oddSteps[] = {0, -0.016, nan, inf, 1e-9, 5};
    constexpr Z::Direction directions[] = {Z::Direction::left, Z::Direction::right, Z::Direction::up,
                                           Z::Direction::down};

    int boards = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Rect visible{uniform(-2000, 2000), uniform(-500, 500), uniform(2 * Z::margin, 3000),
                           uniform(2 * Z::margin, 2000)};
        const int laneCount = 1 + pick(4);
        std::vector<double> laneOffsets;
        // The offset belongs to the lane, so items of one lane share it. About half the lanes stay
        // at 0.
        for (int l = 0; l < laneCount; ++l) laneOffsets.push_back(chance(0.5) ? uniform(-400, 400) : 0);
        std::vector<Z::Item> items;
        const int count = 1 + pick(14);
        for (int i = 0; i < count; ++i) {
            const int lane = pick(laneCount);
            // Ids run from 1 to count, which leaves 0 and count + 1 free to mean no window.
            Z::Item item{static_cast<std::uint32_t>(i + 1), LaneID("L" + std::to_string(lane)),
                         Rect{uniform(-2000, 4000), uniform(-500, 2500), uniform(1, 1500), uniform(1, 1200)},
                         std::nullopt, laneOffsets[static_cast<std::size_t>(lane)]};
            if (chance(0.35)) {
                // Viewports from too thin to show anything to taller than the window.
                const double height = chance(0.2) ? uniform(0, 1) : uniform(1, 900);
                const double top = item.board.minY() + uniform(-300, 300);
                std::optional<StackID> stack;
                // The lane number is part of the stack name, so "S2-0" and "S2-1" are two stacks
                // and no stack spans lanes. About one column in five has none.
                if (chance(0.8)) stack = StackID("S" + std::to_string(pick(3)) + "-" + std::to_string(lane));
                item.column = Z::Column{{item.board.minX(), top, item.board.width(), height}, uniform(0, 600),
                                        uniform(0, 2500), stack};
            }
            items.push_back(item);
        }
        const double gap = chance(0.3) ? 0 : uniform(0, 24);
        const auto board = Z::Board::init(items, gap, visible, Z::margin);
        // A draw that yields no board is skipped; the count checked after the loop keeps the test
        // from passing on skips alone.
        if (!board) continue;
        ++boards;
        ASSERT_GT(board->fitScale(), 0);
        ASSERT_LE(board->fitScale(), 1);

        Z::Camera camera = chance(0.5) ? Z::fitCamera(*board, visible) : Z::Camera::home(visible);
        double velocity = 0;
        for (int step = 0; step < 16; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const double anyScale = chance(0.1) ? oddScales[pick(7)] : uniform(-0.5, 2);
            const double anyUnfold = board->unfold(anyScale);
            // Comparisons with NaN are false, so this also rejects a NaN unfold.
            ASSERT_TRUE(anyUnfold >= 0 && anyUnfold <= 1) << anyScale << " unfolds to " << anyUnfold;

            const auto layout = Z::place(*board, camera, visible);
            ASSERT_TRUE(layout.unfold >= 0 && layout.unfold <= 1);
            // A window lost by placement would make this sum too small.
            ASSERT_EQ(layout.items.size() + layout.hidden.size(), items.size());

            const Point pointer{uniform(visible.minX() - 50, visible.maxX() + 50),
                                uniform(visible.minY() - 50, visible.maxY() + 50)};
            const auto anchor = Z::anchor(pointer, camera, *board, visible);
            // An odd target may be NaN, infinite or negative, and the held camera must be finite
            // all the same.
            const double target = chance(0.1) ? oddScales[pick(7)] : uniform(board->fitScale() * 0.5, 1.5);
            const auto held = Z::camera(anchor, target, *board, visible);
            ASSERT_TRUE(finite(held)) << "held at " << target;
            // The held scale decides here, not the target, which may not be finite. Past this
            // blend point the test makes no demand on where the anchor lies.
            if (board->unfold(held.scale) <= Z::fitBlendStart) {
                // With a window anchor, stillUnder does the checking, and `at` is the pointer
                // itself, so the distances below are zero. Without one, the anchor's offset is
                // drawn and must land within 1 of the pointer on each axis.
                const Point at = anchor.window ? pointer : held.draw(anchor.offset, visible);
                if (anchor.window) {
                    EXPECT_TRUE(Z::stillUnder(anchor, pointer, held, *board, visible))
                        << "window " << *anchor.window << " at scale " << held.scale;
                }
                EXPECT_NEAR(at.x, pointer.x, 1) << "scale " << held.scale;
                EXPECT_NEAR(at.y, pointer.y, 1) << "scale " << held.scale;
            }

            // One camera in ten is first thrown far away, so that clamping has to bring it back.
            const auto clamped = Z::clamp(chance(0.1) ? Z::pan(held, {uniform(-1e5, 1e5), uniform(-1e5, 1e5)}) : held,
                                          *board, visible);
            ASSERT_TRUE(finite(clamped));
            const Rect b = board->bounds(board->unfold(clamped.scale));
            if (!b.isNull()) {
                const Rect drawn = clamped.draw(b, visible);
                // A board drawn narrower than the kept share of the frame must be inside it in
                // full on that axis; a wider one must cover at least that share.
                const double keepX = std::min(b.width() * clamped.scale, visible.width() * Z::keepOnScreen);
                const double keepY = std::min(b.height() * clamped.scale, visible.height() * Z::keepOnScreen);
                // Spans that do not meet give a negative cover: [0, 100] against [150, 300] gives
                // 100 - 150 = -50, which fails. The 1e-6 allows for rounding.
                EXPECT_GE(covered(drawn.minX(), drawn.maxX(), visible.minX(), visible.maxX()), keepX - 1e-6);
                EXPECT_GE(covered(drawn.minY(), drawn.maxY(), visible.minY(), visible.maxY()), keepY - 1e-6);
            }

            const double dt = chance(0.15) ? oddSteps[pick(6)] : uniform(0.001, 0.05);
            // Zero, negative, NaN and infinite time steps must still give finite results, because
            // both are fed into the next step.
            const auto eased = Z::ease(camera.scale, velocity, clamped.scale, dt, uniform(0, 0.3));
            ASSERT_TRUE(std::isfinite(eased.value) && std::isfinite(eased.velocity)) << "dt " << dt;
            velocity = eased.velocity;
            // The same anchor is held at the eased scale. Clamping is repeated because this scale
            // differs from the one clamped above.
            camera = Z::clamp(Z::camera(anchor, eased.value, *board, visible), *board, visible);
            ASSERT_TRUE(finite(camera));

            // Neighbours: never the source, never a window that is not placed.
            const auto placed = Z::place(*board, camera, visible);
            // These sets come from the placement for the eased camera; `layout` above belongs to
            // the camera before it.
            std::set<std::uint32_t> shown, hidden;
            for (const auto& p : placed.items) shown.insert(p.id);
            for (const auto& p : placed.hidden) hidden.insert(p.id);
            // Can be count + 1, an id no window has, to ask for the neighbour of an unknown
            // source.
            const std::uint32_t from = static_cast<std::uint32_t>(1 + pick(count + 1));
            const auto direction = directions[pick(4)];
            const auto next = Z::neighbor(from, direction, placed.items);
            if (!shown.contains(from)) {
                EXPECT_EQ(next, std::nullopt) << "from " << from;
            }
            if (next) {
                EXPECT_NE(*next, from);
                EXPECT_TRUE(shown.contains(*next)) << *next;
                EXPECT_FALSE(hidden.contains(*next)) << *next;
            }
        }
    }
    EXPECT_GT(boards, 100);
}

}  // namespace zoom_random_tests
