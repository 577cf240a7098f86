// The desktop preview card: showing the card of a desktop of 12 windows in
// two lanes (the card rebuilt, laid out and drawn at 2×), the window rows of
// 5 and 50 windows, one window-preview move over the tile already shown,
// and one model callback forwarded to the delegate's table.
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/MinimapPreviewCard/DesktopPreviewRows.hpp"
#include "Kestrune/MinimapPreviewCard/MinimapPreviewCardHost.hpp"
#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>

namespace preview_card_bench {

using namespace kestrune;

// Ids are 1000 + i, so they stay distinct within a list. The width cycles through five values from
// 600 to 760: window 7 gets 600 + 40 * 2 = 680. Only window 0 is focused, which gives a list built
// from here exactly one focused window.
MinimapPreviewWindow window(std::int64_t i, std::optional<std::int64_t> lane) {
    MinimapPreviewWindow w;
    w.id = static_cast<WindowNumber>(1000 + i);
    w.title = "Window " + std::to_string(i) + " — a document with a long title";
    w.appName = "Application";
    w.width = 600 + 40.0 * static_cast<double>(i % 5);
    w.height = 700;
    w.isFocused = i == 0;
    w.lane = lane;
    return w;
}

// With lanes, even windows go to lane 0 and odd ones to lane 1: 12 windows split six and six, 5
// split three and two. Without lanes each window's lane stays empty.
std::vector<MinimapPreviewWindow> windows(std::int64_t count, bool lanes) {
    std::vector<MinimapPreviewWindow> all;
    for (std::int64_t i = 0; i < count; ++i)
        all.push_back(window(i, lanes ? std::optional<std::int64_t>(i % 2) : std::nullopt));
    return all;
}

void ShowCardTwelveWindowsAt2x(benchmark::State& state) {
    TextSystem text;
    auto model = std::make_shared<MinimapModel>();
    auto pills = std::make_shared<MinimapDesktopPills>();
    MinimapDesktop desktop;
    desktop.index = 1;
    desktop.number = 2;
    desktop.spaceID = 42;
    desktop.customName = "Research";
    desktop.nameIsAI = true;
    desktop.closableWindowCount = 12;
    desktop.summary = "Papers and notes\nReading the lane layout paper, drafting the summary";
    desktop.previewWindows = windows(12, true);
    // The second desktop keeps the same twelve windows and texts; only its index and space id
    // differ from the first.
    MinimapDesktop other = desktop;
    other.index = 2;
    other.spaceID = 43;
    pills->setDesktops({desktop, other});
    // The callback returns a constant, so what the host reads from it is the same in every
    // iteration.
    MinimapPreviewCardHost host(text, [] { return 0.0; });
    MinimapPreviewCardView card;
    card.model = model;
    card.pills = pills;
    card.desktopID = 1;
    // The card is set once before the loop, so each measured call replaces a card that is already
    // there instead of the first one installing it.
    host.setCard(card);
    std::unique_ptr<ViewSurface> surface;
    // Drops the counts gathered so far. With the start and stop macros in the loop, the Callgrind
    // figures cover only the marked section, while the benchmark's own time covers the whole loop
    // body.
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        host.setCard(card);
        const Size size = host.fittingSize();
        // The first iteration creates the surface, and later ones reuse it as long as the fitting
        // size stays the same. A change of size would add an allocation to the measured section.
        if (!surface || surface->size() != size) surface = std::make_unique<ViewSurface>(size, 2);
        host.host().render(*surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface->cairo());
    }
}
BENCHMARK(preview_card_bench::ShowCardTwelveWindowsAt2x)->Unit(benchmark::kMicrosecond);

void RowsBuildAndLayout(benchmark::State& state) {
    TextSystem text;
    ViewImageCache images;
    DesktopPreviewRows rows;
    rows.windows = windows(state.range(0), true);
    rows.absoluteMin = DesktopPreviewRows::minEach;
    ViewHost host(text, [] { return 0.0; });
    // The closure captures rows and images by reference. Both are declared before the host, so
    // they are destroyed after it and the references stay valid for the host's whole life.
    host.setRoot([&] { return rows.build("rows", {0, 0.48, 1, 1}, 26, images); });
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        host.rebuild();
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(host.tree().frame);
    }
    state.counters["windows"] = double(state.range(0));
}
BENCHMARK(preview_card_bench::RowsBuildAndLayout)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

// The popover's fields are set by hand to the state of a tile already on screen. The request must
// name the same window (5) and source window (7), or the call would no longer be a move over the
// shown tile.
void WindowPreviewMoveOverTheShownTile(benchmark::State& state) {
    WindowPreviewPopoverController popover;
    popover.isActive = [] { return true; };
    popover.sourceWindow = 7;
    popover.shown = true;
    popover.shownWindowID = 5;
    popover.shownOnSpace = true;
    WindowPreviewPopoverController::Request request;
    request.windowID = 5;
    request.title = "Window";
    request.anchorScreen = {0, 0, 1512, 950};
    request.sourceWindow = 7;
    request.canShow = [] { return true; };
    double x = 100;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        request.anchorPoint = {x, 300};
        // The anchor moves one point per iteration from 100 up to 901, then starts again at 100.
        // No two calls in a row get the same point, and x stays within the 1512 wide anchor
        // screen.
        x = x > 900 ? 100 : x + 1;
        CALLGRIND_START_INSTRUMENTATION;
        popover.show(request);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(popover.panelFrame);
    }
}
BENCHMARK(preview_card_bench::WindowPreviewMoveOverTheShownTile);

void ForwardModelCallback(benchmark::State& state) {
    MinimapController controller;
    controller.update(MinimapState{}, "DISPLAY");
    std::int64_t seen = 0;
    controller.callbacks.onSelect = [&seen](const std::string&, std::int64_t index) { seen += index; };
    // The slot is looked up under the name given to update(), which therefore has to run first.
    // The reference relies on the controller keeping that slot, and nothing in the loop updates
    // the controller.
    MinimapModel& model = *controller.slots().at("DISPLAY")->model;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        model.onSelect(1);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    // Using the sum after the loop keeps the handler's additions from being optimized away.
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(preview_card_bench::ForwardModelCallback);

}  // namespace preview_card_bench
