// The recovery instance's warning card with seven windows (five rows and
// "and 2 more"), built, laid out and drawn at 2× as its panel shows it:
// at most half a 120 Hz frame (8.3 ms), against the Desktop pills' render
// of 4 Desktops (desktop_pills_bench::RenderPillsAt2x/4) in the same run.
#include "Kestrune/Recovery/StuckWindowsWarningPanel.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <benchmark/benchmark.h>

namespace stuck_warning_bench {

using namespace kestrune;

void RenderSevenWindowsAt2x(benchmark::State& state) {
    const std::vector<ExitHandBackWarning::Window> windows = {
        {"Editor", "one.md"}, {"Editor", "two.md"}, {"Terminal", "zsh"}, {"Viewer", std::nullopt},
        {"Mail", "Inbox"},    {"Notes", "Notes"},   {"Music", "Library"}};
    const auto copy = ExitHandBackWarning::copy(windows, StuckWindowsWarningPanel::maxRows);
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    ViewSurface surface({StuckWindowsWarningPanel::width, StuckWindowsWarningPanel::height(copy)}, 2);
    for (auto _ : state) {
        host.setRoot([&] { return StuckWindowsWarningPanel::content(copy, 15, [] {}); },
                     StuckWindowsWarningPanel::width);
        host.render(surface);
        benchmark::DoNotOptimize(surface.cairo());
    }
}
BENCHMARK(stuck_warning_bench::RenderSevenWindowsAt2x)->Unit(benchmark::kMicrosecond);

}  // namespace stuck_warning_bench
