// The minimap's desktop pills in the panel's root view: a model change
// (rebuild, layout, drawing at 2×) and one hover event, across Desktop counts.
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>

namespace desktop_pills_bench {

using namespace kestrune;

// Sets up a model of Desktops, the view over it and the host that lays it out, then times two
// paths through them. Drawing rebuilds the whole tree on every pass, while hovering only sends
// pointer events to a tree built once. The host's callbacks hold this object's address, so it must
// stay where it was constructed.
struct Pills {
    TextSystem text;
    MinimapModel model;
    /// The controller's horizontal panel.
    Size size{600, 104};
    // Members are destroyed in reverse order, so the host, whose callbacks reach the view, goes
    // before the view, and both go before the model and text system.
    std::unique_ptr<MinimapView> view;
    std::unique_ptr<ViewHost> host;

    explicit Pills(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            MinimapDesktop d;
            d.index = i + 1;
            d.number = i + 1;
            d.isCurrent = i == 0;
            d.spaceID = static_cast<SpaceId>(100 + i);
            d.windowCount = i % 3;
            // Gives both kinds of pill: i = 0 and 2 are named "Desktop 1" and "Desktop 3", while i
            // = 1 keeps no custom name.
            if (i % 2 == 0) d.customName = "Desktop " + std::to_string(i + 1);
            model.editState([&](MinimapState& edited) { edited.desktops.push_back(d); });
        }
        view = std::make_unique<MinimapView>(model);
        host = std::make_unique<ViewHost>(text, [] { return 0.0; });
        // Set before the root, so preferences reported from the first build on find their handler.
        host->onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view->preferencesChanged(found, initial);
        };
        host->setRoot([this] { return view->body(size); }, size.width);
    }
};

void RenderPillsAt2x(benchmark::State& state) {
    Pills pills(state.range(0));
    ViewSurface surface(pills.size, 2);
    // Drops the cost of the setup; the start and stop inside the loop then limit the count to
    // rebuilding and drawing.
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        pills.host->rebuild();
        pills.host->render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
    state.counters["desktops"] = double(state.range(0));
}
BENCHMARK(desktop_pills_bench::RenderPillsAt2x)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void HoverEvent(benchmark::State& state) {
    Pills pills(state.range(0));
    // Needs entries 1 and 2, which the smallest run, with four Desktops, provides; at() throws if
    // the bounds were not published.
    const auto& bounds = pills.host->preferences().at(MinimapView::desktopPillBounds);
    const Point a{bounds.at(1).midX(), bounds.at(1).midY()};
    const Point b{bounds.at(2).midX(), bounds.at(2).midY()};
    bool first = true;
    for (auto _ : state) {
        // Alternating the points means no event repeats the position before it.
        pills.host->handle({PanelPointerEvent::Kind::moved, first ? a : b});
        first = !first;
    }
    state.counters["desktops"] = double(state.range(0));
}
BENCHMARK(desktop_pills_bench::HoverEvent)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace desktop_pills_bench
