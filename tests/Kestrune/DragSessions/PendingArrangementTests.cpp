/*
 * Puts the window manager's pending arrangement of a desktop through set, clear, rebase and apply,
 * and checks what is left behind. That state is spread over several maps keyed by desktop: the
 * order, its source, the arrivals and a start time. A row's act changes a fresh program, then the
 * loop looks up all four maps at the row's key, so a step that forgets one of them shows up. The
 * last test reads the order back through canvasOrder, which prefers the pending one to the
 * strip's.
 */
#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"

#include <functional>
#include <set>

namespace kestrune {
namespace {

using Order = std::vector<WindowNumber>;
using Source = StripPlacement::FirstVisitOrderSource;

// Desktop 1 is visited and tiles 101, 102, 103, 201; Desktop 77 has no canvas.
struct PendingCase {
    const char* name;
    // Runs after the order sources have been cleared. It may hold expectations of its own, as the
    // rows calling pendingArrangementToApply do for the returned order.
    std::function<void(WindowManager&, Canvas&)> act;
    SpaceKey key;
    std::optional<Order> order;
    std::optional<Source> source;
    // No value expects the key to be missing, while an empty set expects an entry that is present
    // and empty. The rows that use up or never need arrivals after a rebase or an apply depend on
    // that difference.
    std::optional<std::set<WindowNumber>> arrivals;
    // Just the presence of a start time is compared, not its value.
    bool hasSince = false;
};

TEST(PendingArrangement, SettingClearingRebasingAndApplyingKeepOrderSourceAndArrivals) {
    const SpaceKey visited{minimapDisplay, 1};
    const SpaceKey unseen{minimapDisplay, 77};
    const SpaceKey zero{minimapDisplay, 0};
    const PendingCase cases[] = {
        {"authoritative on a visited desktop leaves no source",
         [&](WindowManager& wm, Canvas&) { wm.setPendingArrangement({102, 101}, visited, Source::authoritative); },
         visited, Order{102, 101}, std::nullopt, std::nullopt, false},
        {"automatic on a visited desktop stays",
         [&](WindowManager& wm, Canvas&) { wm.setPendingArrangement({102, 101}, visited, Source::automatic); },
         visited, Order{102, 101}, Source::automatic, std::nullopt, false},
        {"no canvas keeps the source given",
         [&](WindowManager& wm, Canvas&) { wm.setPendingArrangement({5}, unseen, Source::authoritative); }, unseen,
         Order{5}, Source::authoritative, std::nullopt, false},
        {"desktop 0 stores the order and leaves the sources",
         [&](WindowManager& wm, Canvas&) {
             // Seeded with the opposite of the source passed next, so that a write to the sources
             // for desktop 0 would turn automatic into authoritative and fail the row.
             wm.prewarm.prewarmOrderSources[zero] = Source::automatic;
             wm.setPendingArrangement({5}, zero, Source::authoritative);
         },
         zero, Order{5}, Source::automatic, std::nullopt, false},
        {"setting again drops the arrivals and the start time",
         [&](WindowManager& wm, Canvas&) {
             wm.setPendingArrangement({5, 6}, unseen, Source::automatic);
             // Planted by hand between two identical calls: the second call must drop both entries
             // even though the order and source it brings are the ones already stored.
             wm.refreshing.pendingArrivals[unseen] = {5};
             wm.refreshing.pendingArrangeSince[unseen] = 3;
             wm.setPendingArrangement({5, 6}, unseen, Source::automatic);
         },
         unseen, Order{5, 6}, Source::automatic, std::nullopt, false},
        {"clearing an unvisited automatic desktop leaves it authoritative",
         [&](WindowManager& wm, Canvas&) {
             // With no canvas the automatic source stays stored, which gives the clear something
             // to turn into authoritative. The row without a source shows that clearing does not
             // create one.
             wm.setPendingArrangement({5}, unseen, Source::automatic);
             wm.clearPendingArrangement(unseen);
         },
         unseen, std::nullopt, Source::authoritative, std::nullopt, false},
        {"clearing a visited desktop leaves no source",
         [&](WindowManager& wm, Canvas&) {
             // An automatic source survives setting on a visited desktop, so its absence at the
             // end is the work of the clear.
             wm.setPendingArrangement({101}, visited, Source::automatic);
             wm.clearPendingArrangement(visited);
         },
         visited, std::nullopt, std::nullopt, std::nullopt, false},
        {"clearing a desktop without a source leaves none",
         [&](WindowManager& wm, Canvas&) { wm.clearPendingArrangement(unseen); }, unseen, std::nullopt, std::nullopt,
         std::nullopt, false},
        {"rebasing keeps the strip's order and the expected windows before their follower",
         [&](WindowManager& wm, Canvas& canvas) {
             // With this time unset the rebased order ends up with an authoritative source in the
             // map, whereas the first row, which leaves the time alone, ends with none.
             canvas.firstReconciledAt.reset();
             // The strip holds 101, 102, 103, 201. Windows 5 and 9 are not on it, and the next
             // listed window that is there is 103, so both go right before it: 101, 102, 5, 9,
             // 103, 201. They become the arrivals still expected.
             wm.setPendingArrangement({5, 9, 103}, visited, Source::automatic);
             wm.rebasePendingArrangement(canvas);
         },
         visited, Order{101, 102, 5, 9, 103, 201}, Source::authoritative, std::set<WindowNumber>{5, 9}, false},
        {"rebasing an order with every window on the strip takes the strip's order",
         [&](WindowManager& wm, Canvas& canvas) {
             canvas.firstReconciledAt.reset();
             // Both windows are on the strip, so the strip's order wins over 201 before 101, and
             // nothing is left to wait for: the arrivals entry exists but is empty.
             wm.setPendingArrangement({201, 101}, visited, Source::automatic);
             wm.rebasePendingArrangement(canvas);
         },
         visited, Order{101, 102, 103, 201}, Source::authoritative, std::set<WindowNumber>{}, false},
        {"rebasing with no common window clears",
         [&](WindowManager& wm, Canvas& canvas) {
             // Neither 5 nor 9 is on the strip, so no shared window can anchor them, and order,
             // source and arrivals all go.
             wm.setPendingArrangement({5, 9}, visited, Source::automatic);
             wm.rebasePendingArrangement(canvas);
         },
         visited, std::nullopt, std::nullopt, std::nullopt, false},
        {"an arrived window goes where the order wants it and leaves the arrivals",
         [&](WindowManager& wm, Canvas& canvas) {
             wm.setPendingArrangement({103, 101, 102}, visited, Source::automatic);
             // Window 103 stands third on the strip but first in the pending order. Once marked as
             // arrived it moves to the front, and 201, which the pending order does not name,
             // keeps its place at the end. The stored order is updated to the same four windows.
             wm.refreshing.pendingArrivals[visited] = {103};
             EXPECT_EQ(wm.pendingArrangementToApply(canvas), (Order{103, 101, 102, 201}));
         },
         visited, Order{103, 101, 102, 201}, Source::automatic, std::set<WindowNumber>{}, false},
        {"without arrivals the stored order is applied as it is",
         [&](WindowManager& wm, Canvas& canvas) {
             // Window 9 is not on the strip and 101, 103 and 201 are not in the order, yet without
             // an arrivals entry nothing is merged or filtered.
             wm.setPendingArrangement({9, 102}, visited, Source::automatic);
             EXPECT_EQ(wm.pendingArrangementToApply(canvas), (Order{9, 102}));
         },
         visited, Order{9, 102}, Source::automatic, std::nullopt, false},
    };
    for (const PendingCase& c : cases) {
        SCOPED_TRACE(c.name);
        MinimapProgram program;
        program.withCanvas([&](WindowManager& wm, Canvas& canvas) {
            // Removes whatever the set-up recorded, so a source found at the key afterwards was
            // put there by the row's act.
            wm.prewarm.prewarmOrderSources.clear();
            c.act(wm, canvas);
            const auto& orders = wm.refreshing.pendingArrangement;
            const auto order = orders.find(c.key);
            // Looked up with find, since indexing would insert the missing key and hide the
            // difference between no entry and an empty one.
            EXPECT_EQ(order == orders.end() ? std::nullopt : std::optional(order->second), c.order);
            const auto& sources = wm.prewarm.prewarmOrderSources;
            const auto source = sources.find(c.key);
            EXPECT_EQ(source == sources.end() ? std::nullopt : std::optional(source->second), c.source);
            const auto& arrivals = wm.refreshing.pendingArrivals;
            const auto arrived = arrivals.find(c.key);
            EXPECT_EQ(arrived == arrivals.end() ? std::nullopt : std::optional(arrived->second), c.arrivals);
            EXPECT_EQ(wm.refreshing.pendingArrangeSince.count(c.key) == 1, c.hasSince);
            return true;
        });
    }
}

TEST(PendingArrangement, TheSwitchersOrderIsThePendingOneElseTheStripElseEmpty) {
    MinimapProgram program;
    program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        EXPECT_EQ(wm.canvasOrder(canvas.key), (Order{101, 102, 103, 201}));
        EXPECT_TRUE(wm.canvasOrder(SpaceKey{minimapDisplay, 77}).empty());
        // Set last because a pending order hides the strip's. Window 7 is not on the strip and 101
        // to 103 are left out, so the result also shows that the two orders are not merged.
        wm.setPendingArrangement({201, 7}, canvas.key, Source::authoritative);
        EXPECT_EQ(wm.canvasOrder(canvas.key), (Order{201, 7}));
        return true;
    });
}

}  // namespace
}  // namespace kestrune
