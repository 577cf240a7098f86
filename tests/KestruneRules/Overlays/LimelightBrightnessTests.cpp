/*
 * Checks how a dimming intensity becomes a brightness level, which windows a plan dims or
 * restores, and how the writes reach the window server. The Server double provides the batch and
 * existence closures that write and recover call, and it logs those calls. The tests therefore
 * check both the outcome and the number and order of calls behind it.
 */
#include "KestruneRules/Overlays/LimelightBrightness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace limelight_brightness_tests {

using namespace kestrune;
using B = LimelightBrightness;
using IDs = std::vector<B::WindowID>;
using Set = std::set<B::WindowID>;

TEST(LimelightBrightness, LevelIsNeverPositiveAndDeepestAtFullIntensity) {
    EXPECT_EQ(B::maxDim, 0.92);
    // Intensity is held between 0 and 1 and multiplied by -0.92, so 0.5 gives -0.46 and 1.5 gives
    // the same as 1. NaN gives 0, which leaves windows undimmed.
    const struct {
        double intensity;
        float level;
    } cases[] = {
        {-0.3, 0},
        {0, 0},
        {0.5, -0.46f},
        {1, -0.92f},
        {1.5, -0.92f},
        {std::numeric_limits<double>::infinity(), -0.92f},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // An exact comparison, though a negative zero would also pass as equal to 0.
    for (const auto& c : cases) EXPECT_EQ(B::level(c.intensity), c.level) << c.intensity;
}

TEST(LimelightBrightness, EffectiveMethodIsWindowsOnlyWhenAskedAvailableAndNeverFailed) {
    using M = LimelightMethod;
    // A past failure rules out the windows method even while it is available, and a request for
    // the backdrop is not upgraded.
    const struct {
        M requested;
        bool available, failed;
        M expected;
    } cases[] = {
        {M::windows, true, false, M::windows},
        {M::windows, true, true, M::backdrop},
        {M::windows, false, false, M::backdrop},
        {M::backdrop, true, false, M::backdrop},
    };
    for (const auto& c : cases)
        EXPECT_EQ(B::effectiveMethod(c.requested, c.available, c.failed), c.expected)
            << rawValue(c.requested) << " " << c.available << " " << c.failed;
}

TEST(LimelightBrightness, PlanRestoresWhatLeftAndDimsOnlyWhatTheLevelRequires) {
    const float level = B::level(0.5);
    // A plan lists the wanted windows, those to restore and those to write. In the first row
    // candidates 3, 1, 2 without the highlighted 2 leave {1, 3}. Window 5 is dark but unwanted, so
    // it is restored, and 3 alone is written because 1 is already dark at this level. A changed
    // level writes 1 again too.
    const struct {
        const char* what;
        IDs candidates;
        Set highlighted, dimmed;
        float applied;
        B::Plan expected;
    } cases[] = {
        {"unchanged level: only the windows not yet dark", {3, 1, 2}, {2}, {1, 5}, level, {{1, 3}, {5}, {3}}},
        {"changed level: every wanted window", {3, 1, 2}, {2}, {1, 5}, B::level(1), {{1, 3}, {5}, {1, 3}}},
        {"the level compared exactly", {3, 1, 2}, {2}, {1, 5}, std::nextafter(level, 0.0f), {{1, 3}, {5}, {1, 3}}},
        {"no candidates: every dimmed window restored, ascending", {}, {}, {9, 4, 7}, level, {{}, {4, 7, 9}, {}}},
        {"a highlighted, dimmed candidate is restored, not dimmed", {4, 6}, {4}, {4}, level, {{6}, {4}, {6}}},
        {"duplicate candidates collapse", {8, 2, 8, 2}, {}, {8}, level, {{2, 8}, {}, {2}}},
        {"highlighted ids that are no candidates change nothing", {2}, {7, 9}, {9}, level, {{2}, {9}, {2}}},
        {"all dark already at this level", {1, 2}, {}, {1, 2}, level, {{1, 2}, {}, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(B::plan(c.candidates, c.highlighted, c.dimmed, level, c.applied), c.expected) << c.what;
}

// A window server that accepts groups or not, singles by a list of refused
// windows, and answers existence from a list of windows still there.
struct Server {
    bool acceptsGroups = true;
    Set refused;
    Set existing;
    // Both logs keep call order, which the sets in an outcome cannot show.
    std::vector<IDs> calls;
    IDs asked;

    // The closure points at this Server, which must outlive it. One refused window fails the whole
    // group it is in.
    B::Batch batch() {
        return [this](std::span<const B::WindowID> ids) {
            calls.emplace_back(ids.begin(), ids.end());
            if (ids.size() > 1 && !acceptsGroups) return false;
            for (const auto id : ids)
                if (refused.contains(id)) return false;
            return true;
        };
    }
    B::Exists exists() {
        return [this](B::WindowID id) {
            asked.push_back(id);
            return existing.contains(id);
        };
    }
};

TEST(LimelightBrightness, WriteTriesOneBatchThenEachWindowAlone) {
    Server quiet;
    EXPECT_EQ(B::write({}, quiet.batch(), quiet.exists()), B::WriteOutcome());
    EXPECT_TRUE(quiet.calls.empty());
    EXPECT_TRUE(quiet.asked.empty());

    Server accepting;
    const IDs ids{5, 2, 9};
    EXPECT_EQ(B::write(ids, accepting.batch(), accepting.exists()), (B::WriteOutcome{{2, 5, 9}, {}, {}}));
    // The batch gets the ids in input order, while the outcome's set sorts them.
    EXPECT_EQ(accepting.calls, std::vector<IDs>{ids});

    Server singlesOnly;
    singlesOnly.acceptsGroups = false;
    EXPECT_EQ(B::write(ids, singlesOnly.batch(), singlesOnly.exists()), (B::WriteOutcome{{2, 5, 9}, {}, {}}));
    // A refused group of three costs four calls: the batch, then each window alone in input order.
    EXPECT_EQ(singlesOnly.calls, (std::vector<IDs>{ids, {5}, {2}, {9}}));
    // Existence is asked about refused single windows, and here each single succeeded.
    EXPECT_TRUE(singlesOnly.asked.empty());
}

TEST(LimelightBrightness, RefusedSinglesAreLiveInInputOrderOrGone) {
    Server server;
    // Windows 7, 3 and 4 refuse. Window 4 no longer exists and counts as gone; 7 and 3 are live
    // failures, kept in input order and not sorted.
    server.refused = {7, 3, 4};
    server.existing = {7, 3};
    const auto outcome = B::write(IDs{7, 1, 4, 3}, server.batch(), server.exists());
    EXPECT_EQ(outcome, (B::WriteOutcome{{1}, {4}, {7, 3}}));
    // Settled joins the succeeded and the gone, the windows that need no further write.
    EXPECT_EQ(outcome.settled(), (Set{1, 4}));
    EXPECT_EQ(server.calls.size(), 5u);  // 1 + n
    EXPECT_EQ(server.asked, (IDs{7, 4, 3}));
}

TEST(LimelightBrightness, RecoverWritesTheRecordedWindowsAscendingOnlyWithTheBrightnessCall) {
    Server missing;
    // The false flag says the brightness call is unavailable: the outcome is empty and nothing is
    // tried, although two windows are recorded.
    EXPECT_EQ(B::recover({4, 1}, false, missing.batch(), missing.exists()), B::WriteOutcome());
    EXPECT_TRUE(missing.calls.empty());

    Server present;
    EXPECT_EQ(B::recover({9, 4, 1}, true, present.batch(), present.exists()), (B::WriteOutcome{{1, 4, 9}, {}, {}}));
    EXPECT_EQ(present.calls, (std::vector<IDs>{{1, 4, 9}}));
}

}  // namespace limelight_brightness_tests
