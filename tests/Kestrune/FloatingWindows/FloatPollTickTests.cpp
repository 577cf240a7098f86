/*
 * Checks the reads that one polling pass shares: the window list, the focused window and the
 * current canvases. A `FloatPollTick` stands for one pass and keeps its answers, so asking twice
 * gives the same result without a second system call. The exception is the window list, which is
 * read again once `staleAfterRaise` is set. The tests count calls in the program's journal from a
 * mark taken before the pass, and build raw list answers by hand to check how entries are sorted.
 */
#include "tests/Kestrune/FloatingWindows/FloatHostFixture.hpp"

#include "Kestrune/FloatingWindows/FloatPollTick.hpp"

#include <gtest/gtest.h>

#include <cmath>

// One pass's shared reads: the window list read once (again after a raise),
// its entries sorted into the order, the bounds and the overlays; the focus
// read; the current canvases and what they tell.

namespace kestrune {
namespace {

using PollWindowList = FloatPollTick::WindowList;
using PollOverlay = PollWindowList::Overlay;

// An argument left empty leaves its key out of the dictionary altogether, which is how the tests
// produce entries with missing values.
PlistValue pollEntry(std::optional<std::int64_t> wid, std::optional<std::int64_t> layer,
                     std::optional<PlistDictionary> bounds, std::optional<std::int64_t> pid = std::nullopt,
                     std::optional<std::string> owner = std::nullopt) {
    PlistDictionary entry;
    if (wid) entry["kCGWindowNumber"] = *wid;
    if (layer) entry["kCGWindowLayer"] = *layer;
    if (bounds) entry["kCGWindowBounds"] = *bounds;
    if (pid) entry["kCGWindowOwnerPID"] = *pid;
    if (owner) entry["kCGWindowOwnerName"] = *owner;
    return entry;
}

PlistDictionary pollBounds(double x, double y, double width, double height) {
    return {{"X", x}, {"Y", y}, {"Width", width}, {"Height", height}};
}

// Entries at layers 0 and -20 enter the order, while those at 3 and -21 do not. Overlays are kept
// for layers 0 and 3 but not for the negative ones. Entries without a number or a layer are
// skipped and do not spoil the rest.
TEST(FloatPollTickWindowList, SortsEntriesIntoTheOrderTheBoundsAndTheOverlays) {
    FloatHostProgram program;
    PlistDictionary noHeight = pollBounds(0, 0, 100, 100);
    noHeight.erase("Height");
    const PlistArray entries{
        pollEntry(1, 0, pollBounds(10, 20, 300, 200), 501, "Editor"),
        pollEntry(2, 3, pollBounds(0, 0, 50, 50)),
        pollEntry(3, -20, pollBounds(0, 0, 40, 40)),
        pollEntry(4, -21, pollBounds(0, 0, 40, 40)),
        pollEntry(5, 0, noHeight),
        pollEntry(6, 0, pollBounds(0, 0, std::nan(""), 10)),
        pollEntry(std::nullopt, 0, pollBounds(0, 0, 10, 10)),
        pollEntry(8, std::nullopt, pollBounds(0, 0, 10, 10)),
        pollEntry(1, 0, pollBounds(11, 21, 300, 200), 501, "Editor"),
    };
    const auto list = program.run([&](WindowManager&) {
        return PollWindowList::fromAnswer(PlistValue(entries), program.host->processInfo(), WindowLevels{-20, 8});
    });
    ASSERT_TRUE(list);
    // Windows 5 and 6 keep their place in the order although their bounds are unusable, one for
    // lack of a height and one for a width that is not a number. Neither appears in the bounds or
    // the overlays.
    EXPECT_EQ(list->frontToBack, (std::vector<WindowNumber>{1, 3, 5, 6, 1}));
    // Window 1 is listed twice, at positions 0 and 4. Both maps keep the later entry, hence index
    // 4 and bounds starting at 11, 21, while the order and the overlays keep both.
    EXPECT_EQ(list->indexByWid, (std::unordered_map<WindowNumber, std::size_t>{{1, 4}, {3, 1}, {5, 2}, {6, 3}}));
    EXPECT_EQ(list->boundsByWid, (std::unordered_map<WindowNumber, Rect>{{1, {11, 21, 300, 200}}, {3, {0, 0, 40, 40}}}));
    // The overlay for window 2 has no owner keys in its entry, so its pid falls back to 0 and its
    // name to an empty string.
    EXPECT_EQ(list->overlays, (std::vector<PollOverlay>{{1, 501, "Editor", 0, {10, 20, 300, 200}},
                                                    {2, 0, "", 3, {0, 0, 50, 50}},
                                                    {1, 501, "Editor", 0, {11, 21, 300, 200}}}));
    EXPECT_FALSE(list->missionControlOpen);
}

// One entry of the wrong type fails the whole read, even after a good one, unlike a dictionary
// that merely lacks a key. A failed read is `nullopt`, which callers can tell from an empty list.
TEST(FloatPollTickWindowList, AnAnswerThatIsNotAListOfDictionariesIsAFailedRead) {
    FloatHostProgram program;
    const std::vector<std::pair<const char*, std::optional<PlistValue>>> cases{
        {"nothing", std::nullopt},
        {"not a list", PlistValue("windows")},
        {"an entry that is not a dictionary", PlistValue(PlistArray{pollEntry(1, 0, std::nullopt), PlistValue(7)})},
    };
    for (const auto& [what, answer] : cases) {
        const auto list = program.run([&](WindowManager&) {
            return PollWindowList::fromAnswer(answer, program.host->processInfo(), WindowLevels{-20, 8});
        });
        EXPECT_EQ(list, std::nullopt) << what;
    }
}

TEST(FloatPollTick, APassReadsTheWindowListOnceAndAgainOnlyAfterARaise) {
    FloatHostProgram program;
    // Removes the height from window 12's entry alone, so 12 must be in the order without bounds
    // while 11 has both.
    program.addFault(axFault("graphics.windowListEntry", {{"window", "12"}, {"key", "Height"}}, "missing"));
    const std::size_t first = program.journalSize();
    program.run([](WindowManager& wm) {
        FloatPollTick tick(wm);
        const PollWindowList* list = tick.windowList();
        EXPECT_NE(list, nullptr);
        // Compares addresses: the second call must return the stored list, not an equal copy from
        // another read.
        EXPECT_EQ(tick.windowList(), list);
        // The lambda returns a value, where GoogleTest's fatal assertions cannot be used, so a
        // null list is guarded against by hand.
        if (list) {
            EXPECT_TRUE(list->indexByWid.count(12));
            EXPECT_FALSE(list->boundsByWid.count(12));
            EXPECT_TRUE(list->boundsByWid.count(11));
            EXPECT_FALSE(list->missionControlOpen);
        }
        return true;
    });
    const auto reads = program.calls("graphics.windowList", first);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(reads[0].find("(1, 0"), std::string::npos) << reads[0];

    const std::size_t second = program.journalSize();
    program.run([](WindowManager& wm) {
        FloatPollTick tick(wm);
        tick.windowList();
        // The flag is set by hand to stand for a raise. The next call reads again and clears it,
        // and the call after that uses the stored list, so three calls make two reads.
        tick.staleAfterRaise = true;
        tick.windowList();
        EXPECT_FALSE(tick.staleAfterRaise);
        tick.windowList();
        return true;
    });
    EXPECT_EQ(program.calls("graphics.windowList", second).size(), 2u);

    // A failed read stays failed for the pass.
    program.addFault(axFault("graphics.windowList", {}, "null"));
    const std::size_t third = program.journalSize();
    program.run([](WindowManager& wm) {
        FloatPollTick tick(wm);
        EXPECT_EQ(tick.windowList(), nullptr);
        EXPECT_EQ(tick.windowList(), nullptr);
        return true;
    });
    // The single call shows that the second null came from the remembered failure and not from
    // another failing read.
    EXPECT_EQ(program.calls("graphics.windowList", third).size(), 1u);
}

TEST(FloatPollTick, EachPassReadsTheListAfreshInTheRoomTheLastPassLeft) {
    FloatHostProgram program;
    // Runs a full pass with its own tick and returns copies, because the list belongs to the tick
    // and ends with it. The separate `read` beside it gives an independent answer to compare with.
    const auto pass = [&] {
        return program.run([](WindowManager& wm) {
            FloatPollTick tick(wm);
            const PollWindowList* list = tick.windowList();
            return std::pair{list ? std::optional(*list) : std::nullopt, PollWindowList::read(wm.context())};
        });
    };
    const auto [first, fresh] = pass();
    ASSERT_TRUE(first && first->boundsByWid.count(11));
    EXPECT_EQ(first, fresh);
    // Shifts window 11 by 40 and 30 points and gives it a size of 320 by 240, so bounds left over
    // from the first pass would show up in the second.
    const Rect moved{first->boundsByWid.at(11).minX() + 40, first->boundsByWid.at(11).minY() + 30, 320, 240};
    program.world.window(11).window->frame = moved;
    program.world.activate(program.world.window(12).app->pid);
    const auto [second, again] = pass();
    ASSERT_TRUE(second);
    // Equality with an independent read covers the order, the maps and the overlays at once, so
    // nothing of the first pass may linger in the reused storage.
    EXPECT_EQ(second, again) << "the kept answer's room gives the list read afresh";
    EXPECT_EQ(second->boundsByWid.at(11), moved);
    EXPECT_NE(second, first);
}

TEST(FloatPollTick, MissionControlsShieldOpensTheList) {
    FloatHostProgram program;
    program.world.exposeAwake();
    // Lets the simulated clock run for a second before the list is read.
    program.world.advance(1.0);
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        FloatPollTick tick(wm);
        const PollWindowList* list = tick.windowList();
        // Returns a plain bool, since the list pointer would not outlive the tick.
        return list && list->missionControlOpen;
    }));
}

// `none` means the question was answered and there is no focused window. `failed` means there was
// no usable answer, and a window number of 0 counts as that rather than as a window.
TEST(FloatPollTick, TheFocusReadTellsAWindowNoneOrAFailureOncePerPass) {
    using Outcome = FloatPollTick::FocusRead::Outcome;
    struct Case {
        const char* what;
        std::function<void(FloatHostProgram&)> arrange;
        FloatPollTick::FocusRead read;
    };
    const std::vector<Case> cases{
        {"a focused window", [](FloatHostProgram& p) { p.world.setFocusedWindow(501, 12); },
         {Outcome::window, 12}},
        {"no frontmost application", [](FloatHostProgram& p) { p.world.state().frontmost.reset(); },
         {Outcome::failed, std::nullopt}},
        {"no focused window", [](FloatHostProgram& p) { p.world.setFocusedWindow(501, std::nullopt); },
         {Outcome::none, std::nullopt}},
        {"window number 0",
         [](FloatHostProgram& p) {
             // Window 12 is focused first, so that the failure comes from the number 0 and not
             // from a missing focus.
             p.world.setFocusedWindow(501, 12);
             p.addFault(axFault("ax.windowNumber", {}, "value:0"));
         },
         {Outcome::failed, std::nullopt}},
    };
    for (const Case& c : cases) {
        // A fresh program per case keeps one arrangement's faults and focus out of the next.
        FloatHostProgram program;
        program.world.activate(501);
        c.arrange(program);
        const std::size_t first = program.journalSize();
        const auto [read, again] = program.run([](WindowManager& wm) {
            FloatPollTick tick(wm);
            const auto answer = tick.focusedWindow();
            return std::pair{answer, tick.focusedWindow()};
        });
        EXPECT_EQ(read, c.read) << c.what;
        EXPECT_EQ(again, c.read) << c.what;
        // An upper bound, as the test demands no second call within the pass and leaves open how
        // the first answer is obtained.
        EXPECT_LE(program.calls("workspace.frontmostApplication", first).size(), 1u) << c.what;
    }
}

TEST(FloatPollTick, TheCurrentCanvasesAreReadOnceAndTellKnownDesktopsAndVisibleFloats) {
    FloatHostProgram program;
    const auto window = program.place(11, 1, hostDisplay);
    // Puts the window back to floating with all three hiding flags off before applying `set`, so
    // no case inherits a flag from the one before. A new tick is needed each time because a pass
    // keeps its canvases.
    const auto visible = [&](const std::function<void(ManagedWindow&)>& set) {
        return program.run([&](WindowManager& wm) {
            window->setFloating(true);
            window->minimized = window->hiddenByApp = window->nativeFullscreenSuspended = false;
            set(*window);
            FloatPollTick tick(wm);
            return tick.hasVisibleFloat();
        });
    };
    // The unchanged window gives true, which ties each false below to the one property it alters.
    EXPECT_TRUE(visible([](ManagedWindow&) {}));
    EXPECT_FALSE(visible([](ManagedWindow& w) { w.setFloating(false); }));
    EXPECT_FALSE(visible([](ManagedWindow& w) { w.minimized = true; }));
    EXPECT_FALSE(visible([](ManagedWindow& w) { w.hiddenByApp = true; }));
    EXPECT_FALSE(visible([](ManagedWindow& w) { w.nativeFullscreenSuspended = true; }));

    EXPECT_TRUE(program.run([](WindowManager& wm) {
        FloatPollTick tick(wm);
        const auto& contexts = tick.contexts();
        // The address comparison shows that both calls return the same stored collection. One
        // entry is expected in this world.
        return &tick.contexts() == &contexts && tick.allDesktopsKnown() && contexts.size() == 1;
    }));

    // A current space of 0 counts as unknown, and one unknown desktop is enough to make
    // `allDesktopsKnown` false.
    program.addFault(axFault("ws.managedDisplayGetCurrentSpace", {}, "value:0"));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return FloatPollTick(wm).allDesktopsKnown(); }));
}

}  // namespace
}  // namespace kestrune
