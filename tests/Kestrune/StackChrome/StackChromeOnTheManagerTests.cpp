/*
 * Runs the stack chrome inside a whole window manager. Each test hands items straight to
 * `stackBackdrops().update` within `now`, without a layout having made them, and then reads the
 * controller's entries, the simulated world or the log. Entries are copied out of `now`, and the
 * copies share their panels, so a panel can still be looked up by window number after the manager
 * has dropped its entry. Container checks go through `chromeLines`, which filters the world's text
 * picture by the containers' name.
 */
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"
#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Sim/Screenshot/Screenshot.hpp"

// The manager's stack chrome, fed by a test item source on the tile-hosting
// Mac (display H, 1600 × 1000): what the containers hold, the layout apply
// that clears a display's chrome, the handlers that remove it all, and the
// canvas query's report.

namespace kestrune {
namespace {

constexpr Rect displayH{0, 0, 1600, 1000};

// A column 500 wide and 900 high, with the default 1200 points of content in a 600 point viewport,
// so it has a scrollbar. At x 40 it fits on H; at x -100 its left part lies off the display.
StackBackdropItem stackOnH(double x) { return overflowingStackItem("S", hostDisplay, Rect{x, 40, 500, 900}, displayH); }

// The lines of the world's description that name a stack-chrome container, in their order; empty
// when there is none.
std::vector<std::string> chromeLines(const std::string& picture) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < picture.size()) {
        const std::size_t end = picture.find('\n', start);
        const std::string line = picture.substr(start, end - start);
        if (line.find(".stack-chrome.") != std::string::npos) out.push_back(line);
        // The last line may lack a newline. Stopping here matters, as `npos + 1` wraps to 0 and
        // the scan would start over without end.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Applies the layout of H's current canvas. Both lookups are dereferenced at once, so H must be
// attached and have a canvas.
void applyH(WindowManager& wm) {
    auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), hostDisplay));
    wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
}

TEST(StackChromeOnTheManager, AStacksChromeIsHostedAloneAndTheNextLayoutApplyTakesItAway) {
    TileHostingProgram program;
    const StackBackdropItem item = stackOnH(40);
    const auto entry = program.now([&](WindowManager& wm) {
        wm.stackBackdrops().update({item}, hostDisplay);
        // Returned by value: `entry` stays usable after the layout apply has emptied the
        // controller's map.
        return wm.stackBackdrops().entries.at(StackID("S"));
    });
    ASSERT_TRUE(entry.card && entry.bar);
    const std::vector<std::string> lines = chromeLines(program.world.describe());
    ASSERT_EQ(lines.size(), 2u) << program.world.describe();
    const auto& containers = program.world.state().containers;
    // The two pieces are clipped differently: the card by the whole display, the bar by its
    // gutter, which at x 40 lies fully on H.
    EXPECT_EQ(containers.at(entry.card->space).shape, displayH);
    EXPECT_EQ(containers.at(entry.bar->space).shape, item.gutter);
    // Each panel must be on its own container's space and no other, so it no longer belongs to a
    // Desktop as well.
    for (const auto& [panel, hosted] : {std::pair{entry.backdrop, *entry.card}, std::pair{entry.scrollbar, *entry.bar}})
        EXPECT_EQ(program.world.state().panels.at(panel->windowNumber()).window.spaces,
                  std::vector<SpaceId>{hosted.space});

    program.now([&](WindowManager& wm) {
        applyH(wm);
        return true;
    });
    program.now([&](WindowManager& wm) {
        EXPECT_TRUE(wm.stackBackdrops().entries.empty());
        return true;
    });
    EXPECT_TRUE(chromeLines(program.world.describe()).empty()) << program.world.describe();
    // The panel is gone from the window server's state, not just hidden, though `entry` still
    // holds the object.
    EXPECT_FALSE(program.world.state().panels.count(entry.backdrop->windowNumber()));
}

TEST(StackChromeOnTheManager, ARefusedCreateFramesTheChromeAtItsBounds) {
    TileHostingProgram program;
    // Fails one create call. That is enough, because the first refusal switches the session to
    // frames.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceCreateOperation"}}, "null", 1));
    // Hangs 100 points off the left edge, so that cut frames differ from the item's own rects.
    const StackBackdropItem item = stackOnH(-100);
    const auto entry = program.now([&](WindowManager& wm) {
        wm.stackBackdrops().update({item}, hostDisplay);
        return wm.stackBackdrops().entries.at(StackID("S"));
    });
    EXPECT_TRUE(program.logged("stacks: chrome hosting refused; the card and scrollbar fall back to frames this session"));
    // Without a container there is no clip, so the panel's frame itself has to end at the
    // display's edge.
    EXPECT_EQ(entry.backdrop->frame(), item.backdrop.intersection(displayH));
    EXPECT_EQ(entry.scrollbar->frame(), item.gutter.intersection(displayH));
    EXPECT_TRUE(chromeLines(program.world.describe()).empty());
}

TEST(StackChromeOnTheManager, LeavingTheTiledLayoutRemovesAllChrome) {
    struct Row {
        const char* name;
        std::function<void(WindowManager&)> leave;
    };
    const std::vector<Row> rows{
        {"another Desktop", [](WindowManager& wm) { wm.activeDesktopChanged(); }},
        {"Mission Control", [](WindowManager& wm) { wm.handleMissionControlOpened(true); }},
        {"a display change", [](WindowManager& wm) { wm.displaysChanged(); }},
    };
    for (const Row& row : rows) {
        TileHostingProgram program;
        program.now([&](WindowManager& wm) {
            wm.stackBackdrops().update({stackOnH(40)}, hostDisplay);
            row.leave(wm);
            // Checked in the same `now` as the handler, so the removal must be done by the time
            // the handler returns.
            EXPECT_TRUE(wm.stackBackdrops().entries.empty()) << row.name;
            return true;
        });
        EXPECT_TRUE(chromeLines(program.world.describe()).empty()) << row.name;
    }
}

TEST(StackChromeOnTheManager, TheCanvasQueryReportsAStackedWindowsChrome) {
    TileHostingProgram program;
    auto canvas = program.canvasWith({11, 12});
    const StackBackdropItem item = stackOnH(40);
    const auto infos = program.now([&](WindowManager& wm) {
        // Stacks are facts of a canvas with lanes on only.
        canvas->lanesEnabled = true;
        canvas->stackOf[11] = StackID("S");
        canvas->stackOf[12] = StackID("S");
        StackBackdropItem scrolled = item;
        // Changes the offset and leaves the thumb as it was made for offset 0. The report must
        // carry the item's thumb as given; one worked out again for 120 would differ from the
        // value expected below.
        scrolled.offset = 120;
        wm.stackBackdrops().update({scrolled}, hostDisplay);
        return wm.canvasInfos();
    });
    std::optional<StackChromeInfo> chrome;
    for (const CanvasInfo& info : infos)
        for (const WindowInfo& window : info.windows)
            if (window.windowID == 11) chrome = window.stackChrome;
    ASSERT_TRUE(chrome);
    EXPECT_EQ(chrome->offset, 120);
    // The report has its own rect type, so the item's rects are converted before they are
    // compared.
    const auto dto = [](const Rect& r) { return RectDTO{r.minX(), r.minY(), r.width(), r.height()}; };
    EXPECT_EQ(chrome->backdrop, dto(item.backdrop));
    EXPECT_EQ(chrome->track, dto(*item.track));
    EXPECT_EQ(chrome->thumb, dto(*item.thumb));
}

TEST(StackChromeOnTheManager, DrawnChromeIsObservedInPlaceAndACardOffScreenIsHealed) {
    TileHostingProgram program;
    const auto entry = program.now([&](WindowManager& wm) {
        wm.stackBackdrops().update({stackOnH(40)}, hostDisplay);
        return wm.stackBackdrops().entries.at(StackID("S"));
    });
    // Lets simulated time pass between the update and the pictures taken below.
    program.world.advance(0.05);
    for (const WindowNumber window : {entry.backdrop->windowNumber(), entry.scrollbar->windowNumber()}) {
        const sim::Screenshot drawn = sim::renderPanelContent(program.world, window);
        EXPECT_TRUE(drawn.error.empty()) << drawn.error;
        EXPECT_FALSE(drawn.png.empty());
    }
    EXPECT_TRUE(sim::renderScreenshot(program.world, {}).error.empty());
    program.now([&](WindowManager& wm) {
        wm.stackBackdrops().observe(0);
        return true;
    });
    EXPECT_TRUE(program.logged("stacks: chrome observe sid=S"));
    EXPECT_TRUE(program.logged("overflow=1 problem=none"));

    // Takes the on-screen key out of the window list's answer for the card alone. The panel itself
    // is untouched, so `heal` has to find the fault from what the window server reports.
    program.addFault(axFault("graphics.windowListEntry",
                             {{"window", std::to_string(entry.backdrop->windowNumber())}, {"key", "kCGWindowIsOnscreen"}},
                             "missing"));
    const auto healed = program.now([&](WindowManager& wm) { return wm.stackBackdrops().heal("audit"); });
    // The result names the stack and the piece, and the scrollbar is not in it because its window
    // still reads as on screen.
    EXPECT_EQ(healed, std::vector<std::string>{"S:card-missing"});
    EXPECT_TRUE(program.logged("stacks: chrome healed trigger=audit was=[S:card-missing]"));
}

}  // namespace
}  // namespace kestrune
