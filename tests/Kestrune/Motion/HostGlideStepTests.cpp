#include "tests/Kestrune/Motion/HostGlideFixture.hpp"

#include "Sim/World/LineText.hpp"

#include <gtest/gtest.h>

#include <regex>

// Frames stepped by hand: easing, snapping, the order of writes, clips and
// stale writes.

namespace kestrune {
namespace {

struct StepProgram : HostGlideProgram {
    StepProgram() : HostGlideProgram(3) {}
    /// One step for the uptime `began + p × duration` (duration 1 s, began 0).
    bool stepAt(double p, double snap = 0) {
        return now([&](WindowManager&) {
            {
                auto state = glide().locked();
                state->began = 0;
                state->duration = 1;
                state->snapScale = snap;
            }
            HostGlide::TickStats stats;
            return glide().step(HostGlide::Pacing{}, stats, p, frame);
        });
    }
    void setMove(std::size_t index, HostGlide::Move move) {
        now([&](WindowManager&) {
            glide().locked()->moves[spaces[index]] = std::move(move);
            return true;
        });
    }
    /// The hosts written from `first` on, in order, known by the translation each was written with.
    std::vector<std::size_t> writtenOrder(std::size_t first, const std::vector<double>& offsets) {
        std::vector<std::size_t> out;
        for (const std::string& call : calls("bridge.performSync", first)) {
            if (call.find("SetTransform") == std::string::npos) continue;
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                const std::regex number("(^|[^0-9.])" + std::regex_replace(sim::numberText(-offsets[i]), std::regex("\\."), "\\.") +
                                        "([^0-9.]|$)");
                if (std::regex_search(call, number)) out.push_back(i);
            }
        }
        return out;
    }
};

TEST(HostGlideStep, EasesSnapsAndSkipsUnchangedOffsets) {
    struct Row {
        double p;
        double expected;
    };
    // e = p²(3 − 2p) of a 0 → −1000 leg.
    for (const Row row : {Row{0.25, -156.25}, Row{0.5, -500}, Row{1, -1000}, Row{-0.25, -218.75}}) {
        StepProgram program;
        program.setMove(0, HostGlide::Move{{0, 0}, {-1000, 0}});
        program.stepAt(row.p);
        EXPECT_NEAR(program.offset(0).x, row.expected, 1e-9) << row.p;
    }
    StepProgram program;
    program.setMove(0, HostGlide::Move{{100.24, 0}, {100.24, 0}});
    program.stepAt(0.5, 2);
    EXPECT_EQ(program.offset(0).x, 100.0);
    program.setMove(0, HostGlide::Move{{100.26, 0}, {100.26, 0}});
    program.stepAt(0.5, 2);
    EXPECT_EQ(program.offset(0).x, 100.5);
    // The same snapped offset again: no call.
    const std::size_t from = program.journalSize();
    program.setMove(0, HostGlide::Move{{100.4, 0}, {100.4, 0}});
    EXPECT_FALSE(program.stepAt(0.5, 2));
    EXPECT_TRUE(program.writes(from).empty());
    // The last frame is never snapped, and lands the host.
    EXPECT_TRUE(program.stepAt(1, 2));
    EXPECT_EQ(program.offset(0).x, 100.4);
}

// A target that is not finite never reaches the window server; the glide still ends.
TEST(HostGlideStep, ATargetThatIsNotFiniteIsNeverWrittenAndTheGlideEnds) {
    StepProgram program;
    program.setMove(0, HostGlide::Move{{0, 0}, {std::nan(""), 0}});
    const std::size_t from = program.journalSize();
    EXPECT_FALSE(program.stepAt(0.5));
    EXPECT_TRUE(program.stepAt(1));
    EXPECT_TRUE(program.writes(from).empty());
    EXPECT_FALSE(program.active());
}

TEST(HostGlideStep, WritesFollowTheLeadingEdgeCulledMovesLast) {
    for (const double direction : {-1.0, 1.0}) {
        StepProgram program;
        // Natives at x 40, 860 and 1680; the culled host (2) writes once, last.
        program.setMove(0, HostGlide::Move{{0, 0}, {direction * 300, 0}, false, {}, {}, {}, {}, 0, {40, 60}});
        program.setMove(1, HostGlide::Move{{0, 0}, {direction * 310, 0}, false, {}, {}, {}, {}, 0, {860, 60}});
        program.setMove(2, HostGlide::Move{{0, 0}, {direction * 320, 0}, true, {}, {}, {}, {}, 0, {1680, 60}});
        std::size_t from = program.journalSize();
        program.stepAt(0.5);
        const std::vector<std::size_t> expected = direction > 0 ? std::vector<std::size_t>{1, 0}
                                                                : std::vector<std::size_t>{0, 1};
        EXPECT_EQ(program.writtenOrder(from, {direction * 150, direction * 155, direction * 160}), expected)
            << direction;
        from = program.journalSize();
        EXPECT_TRUE(program.stepAt(1));
        std::vector<std::size_t> last = expected;
        last.push_back(2);
        EXPECT_EQ(program.writtenOrder(from, {direction * 300, direction * 310, direction * 320}), last) << direction;
    }
}

TEST(HostGlideStep, AFirstClipShapesBeforeTheTransformAndALaterEqualOneAfter) {
    StepProgram program;
    const SpaceId host = program.spaces[0];
    program.setMove(0, HostGlide::Move{{0, 0}, {-100, 0}});
    // Each write moves the host on, so that its transform is sent.
    double x = 0;
    const auto writeWith = [&](std::optional<Rect> clip, std::int64_t gen) {
        const std::size_t from = program.journalSize();
        x -= 10;
        program.now([&](WindowManager&) {
            std::vector<HostGlide::Write> writes{HostGlide::Write{host, {x, 0}, gen, clip, 0, {}}};
            HostGlide::Burst burst;
            program.glide().write(writes, 0, burst);
            return true;
        });
        return program.writes(from);
    };
    EXPECT_EQ(writeWith(Rect{0, 0, 400, 400}, 0), (std::vector<std::string>{"shape", "transform"}));
    EXPECT_EQ(writeWith(Rect{0, 0, 400, 400}, 0), (std::vector<std::string>{"transform", "shape"}));
    EXPECT_EQ(writeWith(Rect{0, 0, 399.999, 400}, 0), (std::vector<std::string>{"transform", "shape"}));
    EXPECT_EQ(writeWith(Rect{0, 0, 300, 400}, 0), (std::vector<std::string>{"shape", "transform"}));
    // Replanned since: a stale write makes no call.
    EXPECT_TRUE(writeWith(Rect{0, 0, 300, 400}, 7).empty());
}

// A traced run of three stack writes with a stale middle one writes two and
// logs them with their positions.
TEST(HostGlideStep, AStackRunDropsItsStaleWriteAndIsTraced) {
    StepProgram program;
    program.now([&](WindowManager&) {
        HostGlide& glide = program.glide();
        glide.locked()->generation[program.spaces[1]] = 3;
        std::vector<HostGlide::Write> writes{
            HostGlide::Write{program.spaces[2], {-5, 0}, 0, std::nullopt, 0, {}},
            HostGlide::Write{program.spaces[2], {-5, 0}, 0, std::nullopt, 0, {}},
            HostGlide::Write{program.spaces[0], {-5, 0}, 0, Rect{0, 0, 100, 100}, 31, {}},
            HostGlide::Write{program.spaces[1], {-5, 0}, 0, Rect{0, 0, 100, 100}, 32, {}},
            HostGlide::Write{program.spaces[2], {-5, 0}, 0, Rect{0, 0, 100, 100}, 33, {}},
        };
        HostGlide::Burst burst;
        burst.traced = true;
        glide.writeRun(writes, 2, 5, burst);
        EXPECT_EQ(burst.stackIndices, (std::vector<std::size_t>{2, 4}));
        glide.logBurst(burst, writes.size(), 0);
        return true;
    });
    EXPECT_TRUE(program.logged("op=glide-transform p=-5.0,0.0"));
    EXPECT_TRUE(program.logged("burst writes=5 stack=2-4"));
    EXPECT_EQ(program.loggedCount("op=glide-transform"), 2u);
}

// Duration 0 lands everything in one step; a host replanned while its last
// frame was written keeps its new move and reports no landing.
TEST(HostGlideStep, LandingsAreReportedOnlyForHostsThatReallyLanded) {
    StepProgram program;
    std::vector<SpaceId> landed;
    program.setMove(0, HostGlide::Move{{0, 0}, {-100, 0}});
    program.setMove(1, HostGlide::Move{{0, 0}, {-100, 0}});
    program.now([&](WindowManager&) {
        program.glide().onLanding = [&](SpaceId space) { landed.push_back(space); };
        program.glide().locked()->firstWriteOwed = true;
        return true;
    });
    EXPECT_TRUE(program.stepAt(1));
    EXPECT_EQ(landed, (std::vector<SpaceId>{program.spaces[0], program.spaces[1]}));
    EXPECT_FALSE(program.now([&](WindowManager&) { return program.glide().locked()->firstWriteOwed; }));
    EXPECT_EQ(program.offset(0), (Point{-100, 0}));

    landed.clear();
    program.setMove(0, HostGlide::Move{{0, 0}, {-200, 0}});
    program.now([&](WindowManager&) {
        // Landed by the step, then staged again before main hears of it.
        HostGlide::TickStats stats;
        program.glide().locked()->duration = 0;
        program.glide().step(HostGlide::Pacing{}, stats, 0, HostGlideProgram::frame);
        program.glide().stage(program.spaces[0], program.plain({-200, 0}, {-300, 0}), program.screen);
        return true;
    });
    EXPECT_TRUE(landed.empty());
}

}  // namespace
}  // namespace kestrune
