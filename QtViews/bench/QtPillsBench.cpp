// The Qt Quick candidate's pills: a model change drawn at 2×, and one hover event.
#include "QtViews/QtPills.hpp"

#include <QQuickItem>
#include <benchmark/benchmark.h>

namespace qt_pills_bench {

using namespace kestrune;

// The model is declared before the pills, so it is built first and destroyed last.
struct Pills {
    MinimapModel model;
    std::unique_ptr<QtPills> pills;
    // Indexes count from 1 and the first desktop is current. For a count of 4 the space ids run
    // from 100 to 103, the window counts are 0, 1, 2, 0, and desktops 1 and 3 get custom names.
    explicit Pills(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            MinimapDesktop d;
            d.index = i + 1;
            d.number = i + 1;
            d.isCurrent = i == 0;
            d.spaceID = static_cast<SpaceId>(100 + i);
            d.windowCount = i % 3;
            if (i % 2 == 0) d.customName = "Desktop " + std::to_string(i + 1);
            model.state.desktops.push_back(d);
        }
        // The clock stands at 0, so no time passes between iterations.
        pills = std::make_unique<QtPills>(model, [] { return 0.0; }, 2);
    }
    Point centre(std::int64_t index) {
        auto* item = pills->find(QString("desktop-pill-%1").arg(index));
        const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        return {c.x(), c.y()};
    }
};

void RenderPillsAt2x(benchmark::State& state) {
    Pills p(state.range(0));
    for (auto _ : state) {
        // Inside the loop, so that each render follows a model change.
        p.pills->modelChanged();
        benchmark::DoNotOptimize(p.pills->render());
    }
    state.counters["desktops"] = double(state.range(0));
}
BENCHMARK(qt_pills_bench::RenderPillsAt2x)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void HoverEvent(benchmark::State& state) {
    Pills p(state.range(0));
    const Point a = p.centre(1), b = p.centre(2);
    bool first = true;
    for (auto _ : state) {
        // Alternating the points makes each event land on another pill than the one before it.
        p.pills->handle({PanelPointerEvent::Kind::moved, first ? a : b});
        first = !first;
    }
    state.counters["desktops"] = double(state.range(0));
}
BENCHMARK(qt_pills_bench::HoverEvent)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace qt_pills_bench
