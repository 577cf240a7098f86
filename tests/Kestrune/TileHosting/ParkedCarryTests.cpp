#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/AXObserverCenter/AXEvent.hpp"
#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// A parked host carried over a scroll tick on what its checks read at the
// last one: it follows as they would have it follow, and anything they read
// that changes sends it through them again at the next tick.

namespace kestrune {
namespace {

void scrollTick(HostedStripProgram& program, double delta) {
    program.now([&](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        canvas->setScrollOffset(canvas->scrollOffset() + delta);
        wm.applyLayout(*canvas, display, {}, true, false, std::nullopt);
        return true;
    });
}

bool carried(HostedStripProgram& program, WindowNumber window) {
    return program.run([&](WindowManager& wm) { return wm.tileHosting.parkedCarry.find(window) != nullptr; });
}

bool pinned(HostedStripProgram& program, WindowNumber window) {
    return program.run([&](WindowManager& wm) {
        return wm.context().spaceMover().isIdentityIssued(wm.model.tileHosts.at(window).space);
    });
}

std::optional<AffineTransform> pinnedLogical(HostedStripProgram& program, WindowNumber window) {
    return program.run([&](WindowManager& wm) {
        SpaceMover& mover = wm.context().spaceMover();
        const SpaceId space = wm.model.tileHosts.at(window).space;
        return mover.withRegistry([&](TileTransforms& registry) -> std::optional<AffineTransform> {
            const auto pin = registry.pinned.find(space);
            if (pin == registry.pinned.end()) return std::nullopt;
            return pin->second.logical;
        });
    });
}

std::size_t transformWrites(HostedStripProgram& program, std::size_t first, SpaceId space) {
    std::size_t n = 0;
    const auto entries = program.world.journal().entries(program.ProgramOnWorld::host->pid());
    for (std::size_t i = first; i < entries.size(); ++i)
        if (entries[i].text().find("initWithSpaceID:transform:options:, " + std::to_string(space) + ",") !=
            std::string::npos)
            ++n;
    return n;
}

TEST(ParkedCarry, MemosKeptOnAnotherDesktopOrOtherDisplayFramesGo) {
    const ParkedCarry::Where where{SpaceKey{"AAAA", 1}, Rect(0, 0, 1600, 1000), Rect(0, 25, 1600, 975),
                                   Axis::horizontal};
    const std::vector<std::pair<const char*, std::function<void(ParkedCarry::Where&)>>> rows{
        {"another desktop", [](ParkedCarry::Where& w) { w.key.spaceID = 2; }},
        {"another display", [](ParkedCarry::Where& w) { w.key.displayUUID = "BBBB"; }},
        {"the display resized", [](ParkedCarry::Where& w) { w.frameFull.size.width = 1440; }},
        {"the Dock shown", [](ParkedCarry::Where& w) { w.visibleFrame.size.height = 900; }},
        {"the strip turned", [](ParkedCarry::Where& w) { w.axis = Axis{Axis::vertical}; }},
    };
    for (const auto& [what, change] : rows) {
        SCOPED_TRACE(what);
        ParkedCarry carry;
        carry.open({std::nullopt, std::nullopt, std::nullopt, where});
        carry.keep(14, {});
        carry.open({std::nullopt, std::nullopt, std::nullopt, where});
        ASSERT_TRUE(carry.find(14)) << "the same desktop and frames keep it";
        ParkedCarry::Where changed = where;
        change(changed);
        carry.open({std::nullopt, std::nullopt, std::nullopt, changed});
        EXPECT_FALSE(carry.find(14));
    }
}


// A strip out of window order, memos forgotten between, and a tick asking
// along the strip after one asking the other way: each window finds its own.
TEST(ParkedCarry, EachWindowFindsItsOwnMemoInAnyOrder) {
    const ParkedCarry::Where where{SpaceKey{"AAAA", 1}, Rect(0, 0, 1600, 1000), Rect(0, 25, 1600, 975),
                                   Axis::horizontal};
    ParkedCarry carry;
    carry.open({std::nullopt, std::nullopt, std::nullopt, where});
    const auto memo = [](double width) {
        ParkedCarry::Memo made;
        made.logical = Size{width, 900};
        return made;
    };
    for (const WindowNumber window : {30, 10, 50, 20, 40}) carry.keep(window, memo(window));
    carry.keep(20, memo(21));  // kept again: written over
    carry.forget(40);
    carry.forget(41);  // none kept: nothing goes
    const std::vector<std::pair<WindowNumber, std::optional<double>>> expected{
        {10, 10}, {20, 21}, {30, 30}, {40, std::nullopt}, {50, 50}, {60, std::nullopt}, {5, std::nullopt}};
    for (const bool reversed : {false, true}) {
        std::vector<std::pair<WindowNumber, std::optional<double>>> order = expected;
        if (reversed) std::reverse(order.begin(), order.end());
        for (const auto& [window, width] : order) {
            SCOPED_TRACE(std::to_string(window) + (reversed ? " reversed" : ""));
            const ParkedCarry::Memo* found = carry.find(window);
            ASSERT_EQ(found != nullptr, width.has_value());
            if (found) {
                EXPECT_EQ(found->logical.width, *width);
            }
        }
    }
}
TEST(ParkedCarry, ATickCarriesAParkedHostAsItsChecksWouldMoveIt) {
    HostedStripProgram program;
    program.refresh();
    EXPECT_FALSE(carried(program, 14)) << "a full pass keeps nothing";
    scrollTick(program, 10);
    ASSERT_TRUE(carried(program, 14)) << "the tick's checks let it stay parked";
    const auto before = program.host(14);
    ASSERT_TRUE(before);
    const std::size_t first = program.journalSize();
    scrollTick(program, 10);
    EXPECT_TRUE(carried(program, 14));
    TileHost expected = *before;
    expected.presented.origin.x -= 10;
    EXPECT_EQ(program.host(14), expected);
    EXPECT_TRUE(pinned(program, 14));
    const double tx = expected.presented.minX() - expected.native.minX();
    const double ty = expected.presented.minY() - expected.native.minY();
    EXPECT_EQ(pinnedLogical(program, 14), AffineTransform::translation(-tx, -ty));
    EXPECT_EQ(transformWrites(program, first, expected.space), 0u) << "nothing goes to the window server";
    // A full pass checks it again and keeps the record as the carry left it.
    program.apply(false);
    EXPECT_FALSE(carried(program, 14));
    EXPECT_EQ(program.host(14), expected);
    EXPECT_TRUE(pinned(program, 14));
}

std::size_t accessibilityCalls(HostedStripProgram& program, std::size_t first) {
    std::size_t n = 0;
    const auto entries = program.world.journal().entries(program.ProgramOnWorld::host->pid());
    for (std::size_t i = first; i < entries.size(); ++i)
        if (entries[i].method.rfind("ax.", 0) == 0) ++n;
    return n;
}

// The tick's pointer zones pass a carried host off the display by: they are
// those a walk of every host finds, and a host owing its title areas a read
// is walked and read at the tick.
TEST(ParkedCarry, ACarriedHostOffTheDisplayHasNoPointerZoneAndOneOwingATitleReadIsReadAtTheTick) {
    HostedStripProgram program;
    program.refresh();
    scrollTick(program, 10);
    scrollTick(program, 10);
    ASSERT_TRUE(carried(program, 14));
    using Zones = std::tuple<std::vector<ChordDragController::EdgeZone>, std::map<WindowNumber, Rect>,
                             std::vector<ChordDragController::TitleZone>>;
    const auto zones = [&] {
        return program.run([](WindowManager& wm) {
            const TileHostingState& state = wm.tileHosting;
            return Zones{state.edgeZones, state.edgeChordWindows, state.titleZones};
        });
    };
    // The zones a walk of every host finds.
    const auto walked = [&] {
        program.run([](WindowManager& wm) {
            wm.publishEdgeZones();
            return true;
        });
        return zones();
    };
    const Zones ticked = zones();
    EXPECT_FALSE(std::get<1>(ticked).empty()) << "the hosts in view have theirs";
    EXPECT_FALSE(std::get<1>(ticked).count(14));
    EXPECT_EQ(walked(), ticked);

    program.run([](WindowManager& wm) {
        TileHost& host = wm.model.tileHosts.at(14);
        host.titleAreaReadSize.reset();
        host.titleAreas.clear();
        return true;
    });
    const std::size_t first = program.journalSize();
    scrollTick(program, 10);
    EXPECT_TRUE(carried(program, 14)) << "no check of a parked host reads its title areas";
    const auto host = program.host(14);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->titleAreaReadSize, std::optional(host->native.size));
    EXPECT_GE(accessibilityCalls(program, first), 1u);
    const Zones after = zones();
    EXPECT_EQ(walked(), after);
}

/// A change to something a parked host's checks read, and what its next tick
/// does once the host is checked again.
struct CheckedInput {
    const char* what;
    std::function<void(WindowManager&)> change;
    std::function<void(HostedStripProgram&, std::size_t first)> expect;
    /// The window is put on a full-screen Space of its own first.
    bool fullScreen = false;
};

/// Its pin check refuses it: the tick takes its container out from behind the empty clip.
void expectUnpinned(HostedStripProgram& program, std::size_t first) {
    const auto host = program.host(14);
    ASSERT_TRUE(host);
    EXPECT_GE(transformWrites(program, first, host->space), 1u) << "its container gets its translation back";
    EXPECT_FALSE(host->presented.intersects(host->clip)) << "though still out of view";
}

TEST(ParkedCarry, AChangeToWhatAParkedHostsChecksReadSendsItThroughThemAtTheNextTick) {
    const std::vector<CheckedInput> rows{
        {"the system focuses it", [](WindowManager& wm) { wm.focus.lastObservedSystemFocus = FocusWindowIdentity{14, 501}; },
         expectUnpinned},
        {"it becomes the flow anchor", [](WindowManager& wm) { wm.setFlowAnchorID(14); }, expectUnpinned},
        {"a size check is owed", [](WindowManager& wm) { wm.tileHosting.tileSizeChecks.insert(14); }, expectUnpinned},
        {"a resize re-check is owed",
         [](WindowManager& wm) { wm.tileHosting.resizeRechecks.emplace(14, WorkItem{}); }, expectUnpinned},
        {"a drag's settle claims it", [](WindowManager& wm) { wm.drag.dragSettleClaim = 14; }, expectUnpinned},
        {"its record gains a shape",
         [](WindowManager& wm) {
             TileHost host = wm.model.tileHosts.at(14);
             host.shape = Rect(0, 0, 10, 10);
             wm.model.tileHosts.store(host);
         },
         expectUnpinned},
        {"a dim panel it does not name rides with it",
         [](WindowManager& wm) {
             wm.tileHosting.dimPanels[14] = std::make_shared<FloatDimPanel>(wm.context());
         },
         [](HostedStripProgram& program, std::size_t) {
             EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.tileHosting.dimPanels.count(14) != 0; }))
                 << "the host's placement lets the stray panel go";
         }},
        {"it joins a native full-screen Space with only its resize heard",
         [](WindowManager& wm) {
             const AXElement element = wm.managedWindow(14, 501)->element;
             wm.handleWindowEvent(*AXEvent::of("AXWindowResized", 501, element));
         },
         [](HostedStripProgram& program, std::size_t) {
             EXPECT_FALSE(program.host(14)) << "its host is forgotten with a full-screen Space listed";
             EXPECT_TRUE(program.run([](WindowManager& wm) {
                 const auto window = wm.managedWindow(14, 501);
                 return window && window->nativeFullscreenSuspended;
             }));
         },
         true},
        {"its pin is given up",
         [](WindowManager& wm) {
             SpaceMover& mover = wm.context().spaceMover();
             const SpaceId space = wm.model.tileHosts.at(14).space;
             mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(space, registry, false); });
         },
         [](HostedStripProgram& program, std::size_t first) {
             EXPECT_EQ(transformWrites(program, first, program.host(14)->space), 1u)
                 << "its container is translated again, not a pin that is gone";
         }},
    };
    for (const CheckedInput& row : rows) {
        SCOPED_TRACE(row.what);
        HostedStripProgram program;
        program.refresh();
        scrollTick(program, 10);
        scrollTick(program, 10);
        ASSERT_TRUE(carried(program, 14));
        ASSERT_TRUE(pinned(program, 14));
        if (row.fullScreen)
            program.onLane([&] {
                const SpaceId space = program.world.addFullscreenSpace(0);
                return program.world.addWindowToSpace(14, space, true);
            });
        program.now([&](WindowManager& wm) {
            row.change(wm);
            return true;
        });
        const std::size_t first = program.journalSize();
        scrollTick(program, 10);
        row.expect(program, first);
        EXPECT_TRUE(pinned(program, 13)) << "the other parked host stays behind its clip";
    }
}

// A pin the pass itself changes after a memo was kept (a host coming into
// view gives its pin up) leaves that memo on the count while its own pin
// stands; the host whose own pin went is checked again at the next tick.
TEST(ParkedCarry, APinGivenUpLaterInThePassSendsOnlyItsOwnHostThroughTheChecks) {
    HostedStripProgram program;
    program.refresh();
    scrollTick(program, 10);
    scrollTick(program, 10);
    ASSERT_TRUE(carried(program, 13));
    ASSERT_TRUE(carried(program, 14));
    const auto stamps = program.run([&](WindowManager& wm) {
        auto [canvas, display] = *wm.currentCanvas(hostDisplay);
        ParkedCarry& carry = wm.tileHosting.parkedCarry;
        SpaceMover& mover = wm.context().spaceMover();
        carry.open({std::nullopt, std::nullopt, std::nullopt,
                    {canvas->key, display.frameFull, display.visibleFrame, display.mainAxis}, false});
        for (const WindowNumber window : {WindowNumber{13}, WindowNumber{14}}) {
            const ParkedCarry::Memo memo = *carry.find(window);
            carry.keep(window, memo);
        }
        const SpaceId space = wm.model.tileHosts.at(14).space;
        mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(space, registry, false); });
        std::map<std::string, std::int64_t, std::less<>> notGlided;
        carry.close(mover, notGlided);
        return std::pair{carry.find(13)->pins == mover.pinChanges(), carry.find(14)->pins == mover.pinChanges()};
    });
    EXPECT_TRUE(stamps.first) << "its own pin stands as the pass left it";
    EXPECT_FALSE(stamps.second);
    const auto host14 = program.host(14);
    ASSERT_TRUE(host14);
    const std::size_t first = program.journalSize();
    scrollTick(program, 10);
    EXPECT_TRUE(carried(program, 13));
    EXPECT_TRUE(pinned(program, 13));
    EXPECT_EQ(transformWrites(program, first, host14->space), 1u)
        << "its container is translated again, not a pin that is gone";
}

}  // namespace
}  // namespace kestrune
