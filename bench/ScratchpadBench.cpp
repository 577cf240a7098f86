// The scratchpad on the simulated Mac (LocalHost, macOS 27, journal off while
// timed, the Labs switch on), in the program started on 50 hosted windows:
// - the scratchpad's sync with no member and the shelf hidden, which makes no
//   Accessibility or window-server call; with 40 members against 4: at most
//   12 times;
// - the scratchpad's routing of a command with the shelf hidden, against the
//   whole dispatch of that command in the same run: at most a hundredth;
// - returning every member, 40 against 4: at most 12 times;
// - Mission Control opening over the shown shelf, 40 members against 4: at
//   most 12 times.
// - one slide tick of the shown shelf with 8 members whose translations all
//   change: one transform write a member and the backdrop's alpha, at most a
//   tenth of a 120 Hz frame, and at most twice one hosted scroll tick of 8
//   windows in the same run;
// - the shelf's layout pass, its focus moved from the first member to the
//   last and back each call, 40 members against 4: at most 12 times; a pass
//   with nothing changed writes no frame (the journal's count);
// - the backdrop's content built and drawn at 2x on the primary display
//   (1440 x 900) with its empty state: at most half a 120 Hz frame.
// Under callgrind with --instr-atstart=no only the timed calls are counted.
#include "Kestrune/Scratchpad/BackdropView.hpp"
#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"
#include "Kestrune/Scratchpad/ScratchpadSlide.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewRenderBands.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <string>
#include <vector>

namespace scratchpad_bench {

using namespace kestrune;

struct PadProgram : bench::StartedProgram {
    PadProgram() : StartedProgram(50, OSVersion{27, 0, 0}) {
        now([](WindowManager& wm) { wm.setLabsScratchpad(true); });
    }
    /// Sends the first `count` windows to the scratchpad; how many went.
    int send(int count) {
        int sent = 0;
        for (int i = 0; i < count; ++i) {
            now([&](WindowManager& wm) { sent += wm.sendToScratchpad(static_cast<WindowNumber>(1000 + i)); });
            world.advance(0.05);
        }
        world.advance(1.0);
        return sent;
    }
    /// Shows the shelf with the scratchpad command and lets the slide end.
    bool show() {
        const CommandIdentity toggle = *CommandIdentity::fromID("toggleScratchpad");
        now([&](WindowManager& wm) {
            if (!wm.scratchpad().visible()) wm.performCommand(toggle, CommandOrigin::hotkey);
        });
        world.advance(1.0);
        bool shown = false;
        now([&](WindowManager& wm) { shown = wm.scratchpad().visible(); });
        return shown;
    }
    /// Journalled calls of `method` from entry `from` on.
    std::size_t calls(std::size_t from, std::string_view method) const {
        std::size_t count = 0;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = from; i < entries.size(); ++i) count += entries[i].method == method;
        return count;
    }
    std::size_t members() {
        std::size_t out = 0;
        now([&](WindowManager& wm) { out = wm.scratchpad().members().size(); });
        return out;
    }
};

void BM_SyncScratchpad(benchmark::State& state) {
    PadProgram program;
    const int count = static_cast<int>(state.range(0));
    if (count > 0 && program.send(count) != count) state.SkipWithError("not every window went to the scratchpad");
    if (program.members() != static_cast<std::size_t>(count)) state.SkipWithError("the members are not all held");
    if (count == 0) {
        program.world.journal().setEnabled(true);
        const std::size_t from = program.journalSize();
        program.now([](WindowManager& wm) { wm.syncScratchpad(); });
        const std::size_t calls = program.platformCalls(from);
        program.world.journal().setEnabled(false);
        state.counters["platformCalls"] = static_cast<double>(calls);
        if (calls != 0) state.SkipWithError("the empty sync called the platform");
    }
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.syncScratchpad();
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scratchpad_bench::BM_SyncScratchpad)
    ->Arg(0)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

const CommandIdentity& routedCommand() {
    static const CommandIdentity command = *CommandIdentity::fromID("scrollRight");
    return command;
}

void BM_RouteCommand(benchmark::State& state) {
    PadProgram program;
    bool routed = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            routed = wm.routeCommandToScratchpad(routedCommand()).has_value();
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    }
    if (routed) state.SkipWithError("the hidden shelf took the command");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scratchpad_bench::BM_RouteCommand)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_CommandDispatch(benchmark::State& state) {
    PadProgram program;
    // Back and forth between two windows, so every dispatch moves the focus.
    const CommandIdentity left = *CommandIdentity::fromID("scrollLeft");
    bool right = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.performCommand(right ? routedCommand() : left, CommandOrigin::hotkey);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        program.world.advance(0.3);
        right = !right;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scratchpad_bench::BM_CommandDispatch)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_ReturnAll(benchmark::State& state) {
    PadProgram program;
    const int count = static_cast<int>(state.range(0));
    std::int64_t failed = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        if (program.send(count) != count) ++failed;
        state.ResumeTiming();
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            if (!wm.returnAllFromScratchpad()) ++failed;
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        program.world.advance(1.0);
        if (program.members() != 0) ++failed;
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("a send or a return did not complete");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(scratchpad_bench::BM_ReturnAll)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Mission Control opening over the shown shelf: every member's container is
// hidden and the shelf held. The shelf is shown again, untimed, between calls.
void BM_MissionControlHide(benchmark::State& state) {
    PadProgram program;
    const int count = static_cast<int>(state.range(0));
    if (program.send(count) != count) state.SkipWithError("not every window went to the scratchpad");
    const CommandIdentity toggle = *CommandIdentity::fromID("toggleScratchpad");
    std::int64_t failed = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.now([&](WindowManager& wm) {
            if (!wm.scratchpad().visible()) wm.performCommand(toggle, CommandOrigin::hotkey);
        });
        program.world.advance(1.0);
        program.now([&](WindowManager& wm) { failed += !wm.scratchpad().visible(); });
        state.ResumeTiming();
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.scratchpadMissionControlChanged(true, true);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        state.PauseTiming();
        program.now([&](WindowManager& wm) {
            failed += wm.scratchpad().visible();
            wm.scratchpadMissionControlChanged(false, true);
        });
        program.world.advance(1.0);
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("the shelf was not shown, or not hidden by Mission Control");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(scratchpad_bench::BM_MissionControlHide)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

// One tick of a slide that is half way, its ends swapped each call so that
// every member's translation changes.
void BM_SlideTick(benchmark::State& state) {
    PadProgram program;
    const int count = static_cast<int>(state.range(0));
    if (program.send(count) != count) state.SkipWithError("not every window went to the scratchpad");
    if (!program.show()) state.SkipWithError("the shelf was not shown");
    ScratchpadSlide slide;
    slide.distance = 900;
    slide.duration = 1000;
    std::size_t inView = 0;
    program.now([&](WindowManager& wm) {
        auto& timer = wm.scratchpad().slideTimer;
        if (timer) timer->cancel();
        timer.reset();
        slide.start = wm.context().host().processInfo().uptime() - slide.duration / 2;
        // Narrow enough for all of them to fit the shelf: a parked member does not slide.
        Scratchpad& pad = wm.scratchpad();
        for (const auto& window : pad.canvas->tiledWindows()) window->requestedWidth = 150;
        if (const auto display = displayInfoForUUID(wm.context().displayModel(), pad.displayUUID.value_or("")))
            wm.layoutScratchpad(*display);
        for (const auto& window : pad.canvas->tiledWindows()) inView += !window->parked;
    });
    program.world.advance(1.0);
    if (inView != static_cast<std::size_t>(count)) state.SkipWithError("not every member is in view");
    const auto tick = [&](bool outward) {
        slide.from = outward ? 0 : 300;
        slide.to = outward ? 300 : 0;
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            wm.scratchpadSlideTick(slide);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    };
    program.world.journal().setEnabled(true);
    const std::size_t from = program.journalSize();
    tick(true);
    const std::size_t transforms = program.calls(from, "bridge.performSync") + program.calls(from, "bridge.performAsync");
    const std::size_t alphas = program.calls(from, "panel.setAlpha");
    program.world.journal().setEnabled(false);
    state.counters["bridgedCalls"] = static_cast<double>(transforms);
    state.counters["alphaWrites"] = static_cast<double>(alphas);
    bool outward = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        tick(outward);
        outward = !outward;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scratchpad_bench::BM_SlideTick)->Arg(8)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The scroll tick the slide is held against: 8 windows tiled and hosted on
// macOS 27, the offset moved by a window's width and laid out as the ticker does.
void BM_HostedScrollTick(benchmark::State& state) {
    bench::StartedProgram program(static_cast<int>(state.range(0)), OSVersion{27, 0, 0});
    std::size_t hosted = 0;
    program.now([&](WindowManager& wm) {
        for (const auto& [window, host] : wm.model.tileHosts) hosted += host.admitted ? 1 : 0;
    });
    if (hosted != static_cast<std::size_t>(state.range(0))) state.SkipWithError("not every window was hosted");
    bool forward = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        program.now([&](WindowManager& wm) {
            CALLGRIND_START_INSTRUMENTATION;
            auto [canvas, display] = wm.currentCanvases().front();
            canvas->setScrollOffset(canvas->scrollOffset() + (forward ? 700 : -700));
            wm.applyLayout(*canvas, display, {}, true, false, std::nullopt);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
        forward = !forward;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scratchpad_bench::BM_HostedScrollTick)->Arg(8)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The layout pass of the shown shelf, the focus moved between its first and
// last member each call; `unchangedFrameWrites` counts the frame writes of a
// pass that follows one with the same focus.
void BM_LayoutScratchpad(benchmark::State& state) {
    PadProgram program;
    const int count = static_cast<int>(state.range(0));
    if (program.send(count) != count) state.SkipWithError("not every window went to the scratchpad");
    if (!program.show()) state.SkipWithError("the shelf was not shown");
    std::optional<DisplayInfo> display;
    program.now([&](WindowManager& wm) {
        auto& timer = wm.scratchpad().slideTimer;
        if (timer) timer->cancel();
        timer.reset();
        display = displayInfoForUUID(wm.context().displayModel(), wm.scratchpad().displayUUID.value_or(""));
    });
    if (!display) {
        state.SkipWithError("the shelf has no display");
        return;
    }
    const auto layout = [&](bool last) {
        program.now([&](WindowManager& wm) {
            Canvas& canvas = *wm.scratchpad().canvas;
            const auto tiled = canvas.tiledWindows();
            canvas.focusedIndex = last ? static_cast<std::int64_t>(tiled.size()) - 1 : 0;
            CALLGRIND_START_INSTRUMENTATION;
            wm.layoutScratchpad(*display);
            CALLGRIND_STOP_INSTRUMENTATION;
        });
    };
    layout(false);
    program.world.journal().setEnabled(true);
    const std::size_t from = program.journalSize();
    layout(false);
    state.counters["unchangedFrameWrites"] = static_cast<double>(program.calls(from, "ax.setAttribute"));
    program.world.journal().setEnabled(false);
    bool last = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        layout(last);
        last = !last;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scratchpad_bench::BM_LayoutScratchpad)
    ->Arg(4)
    ->Arg(40)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// The backdrop's content with its empty state, built and drawn at 2x on the
// primary display, as its panel draws it.
void BM_RenderBackdropAt2x(benchmark::State& state) {
    TextSystem text;
    BackdropView view;
    const Size size{1440, 900};
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return view.build(size, false); }, size.width);
    ViewSurface surface(size, 2);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        host.rebuild();
        host.render(surface);
        CALLGRIND_STOP_INSTRUMENTATION;
        benchmark::DoNotOptimize(surface.cairo());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["threads"] = ViewRenderBands::pays(surface.pixelWidth(), surface.pixelHeight())
                                    ? ViewRenderBands::defaultCount
                                    : 1;
}
// Wall time: a surface this large renders in bands on several threads.
BENCHMARK(scratchpad_bench::BM_RenderBackdropAt2x)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace scratchpad_bench
