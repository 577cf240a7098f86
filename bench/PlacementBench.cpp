// Window placement on the simulated Mac (LocalHost, journal off): a first
// pass over 50 and 500 windows of one application on one display (most of
// them parked), and an unchanged second pass with slide, which must make no
// Accessibility write and cost at most a fifth of the first; the first pass of
// 500 within 12 times that of 50. And the frame recovery store recording 100
// and 200 new windows: as a placement pass does, every record then one write
// (200 within 2.4 times 100); and one window at a time, each written whole at
// once, which grows with the square of the count (reported only).

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/WindowPlacement.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace placement_bench {

using namespace kestrune;
using namespace kestrune::sim;

// Builds a simulated Mac with two displays and one application of a given number of windows, then
// times placement passes and frame recovery records over them. Program owns the world, host,
// context, recovery store and canvas; its constructor fills the canvas on the main queue and
// drains it, after which the benchmarks call it directly. Window i has element 1 + i and number
// 100 + i both in the scenario and in the canvas, and the two must stay in step. Benchmarks that
// need a fresh start reset the canvas or the store while timing is paused.
constexpr Pid editorPid = 501;

Scenario editorWindows(int windows) {
    Scenario scenario;
    for (std::uint32_t d = 1; d <= 2; ++d) {
        DisplayState display;
        display.id = d;
        display.uuid = d == 1 ? "AAAAAAAA-1111" : "BBBBBBBB-2222";
        // The displays stand side by side: d = 1 starts at x = 0 and d = 2 at x = 1600.
        display.frame = Rect{(d - 1) * 1600.0, 0, 1600, 1000};
        display.desktops.push_back(sim::DesktopState{d, sim::SpaceType::user, {}});
        display.current = d;
        scenario.state.displays.push_back(display);
    }
    AppState app;
    app.pid = editorPid;
    app.bundle = "com.example.editor";
    app.name = "Editor";
    for (int i = 0; i < windows; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(100 + i);
        window.element = static_cast<std::uint64_t>(1 + i);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 700, 600};
        // Every window starts on desktop 1 with the same frame, so the second display begins
        // empty.
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

// Describes the scenario's displays to the placement code, so the ids, UUIDs and frames here must
// match editorWindows. The visible frame leaves out the top 25 points: 1000 - 25 gives the height
// of 975.
DisplayInfo displayInfo(bool primary) {
    DisplayInfo d;
    d.displayID = primary ? 1 : 2;
    d.uuid = primary ? "AAAAAAAA-1111" : "BBBBBBBB-2222";
    d.frameFull = Rect{primary ? 0.0 : 1600.0, 0, 1600, 1000};
    d.visibleFrame = Rect{d.frameFull.minX(), 25, 1600, 975};
    d.nativeVisibleFrame = d.visibleFrame;
    d.mainAxis = Axis::horizontal;
    return d;
}

struct Program {
    explicit Program(int windows) : world(editorWindows(windows)) {
        world.journal().setEnabled(false);
        // mkdtemp writes the final name into its argument, so this has to be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/kestrune-placebench-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        // Options are copied into the block and the rest is captured by reference, the windows
        // parameter included; that holds because the constructor drains the queue before
        // returning.
        host->mainQueue().async([&, options] {
            context = std::make_unique<ProcessContext>(*host, options);
            auto app = host->workspace().application(editorPid);
            for (int i = 0; i < windows; ++i)
                canvas.windows.push_back(ManagedWindow::create(*app, AXElement{editorPid, std::uint64_t(1 + i), 0},
                                                               WindowNumber(100 + i), "Window", 700));
        });
        world.runUntilIdle();
        // Has to follow the drain, since it takes the probe and logger from the context made in
        // the block above.
        freshRecovery();
    }
    // Teardown runs against the order of construction: the store and context go on the main queue,
    // then the host they were made with. The directory and descriptor go last, as the context was
    // given both for its logs.
    ~Program() {
        host->mainQueue().async([&] {
            recovery.reset();
            context.reset();
        });
        world.runUntilIdle();
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }

    // An empty store: no record of an earlier run in the defaults either.
    void freshRecovery() {
        auto defaults = host->defaults().userDefaults().standard();
        defaults->removeObject(WindowFrameRecovery::payloadKey);
        RecoveryIdentityProbe probe = context->recoveryIdentityProbe();
        // Stands in for the probe's own token with 12 bytes: the pid in bytes 0 to 3 and the
        // element id in bytes 4 to 11. Window 0 gives 501 followed by 1.
        probe.remoteToken = [](const AXElement& element) -> std::optional<Bytes> {
            Bytes token(12);
            std::memcpy(token.data(), &element.pid, 4);
            std::memcpy(token.data() + 4, &element.id, 8);
            return token;
        };
        // The inverse of remoteToken, with the same offsets. The element's remaining field stays
        // zero, as it is in the canvas's elements, so a round trip gives back an equal element.
        probe.elementForToken = [](const Bytes& token) -> std::optional<AXElement> {
            AXElement element{};
            std::memcpy(&element.pid, token.data(), 4);
            std::memcpy(&element.id, token.data() + 4, 8);
            return element;
        };
        recovery = std::make_unique<WindowFrameRecovery>(defaults, context->logger(), probe);
    }
    // Made anew for each pass, so that it takes the store freshRecovery last put in recovery; one
    // kept across a reset would have been made from the old store.
    FrameWriteServices services() {
        return FrameWriteServices{context->axClient(),      host->accessibility(), host->processInfo(),
                                  context->logger(),        *recovery,             context->phaseTimes(),
                                  context->frameWriteState()};
    }
    // One whole pass: the canvas is packed first, then its windows are placed on the first
    // display, whose UUID is the one in the canvas's key. Both steps fall within the measured
    // time.
    void place(bool slide) {
        PlacementEnvironment environment{configuration, context->logger(), [] { return UUID::random(); },
                                         std::nullopt};
        PlacementRequest request;
        request.allowSlide = slide;
        pack(canvas, configuration, context->logger());
        placeWindows(services(), environment, canvas, displays[0], displays, request);
    }
    // Clears the placement state kept on the managed windows, so a pass can't take the previous
    // one's result as its own. The simulated windows aren't moved back.
    void forgetPlacement() {
        for (const auto& w : canvas.windows) {
            w->parked = false;
            w->parkedOrigin.reset();
            w->lastManagedRect.reset();
        }
    }

    // Declared first and so destroyed last: the host is built on this world.
    World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::unique_ptr<WindowFrameRecovery> recovery;
    Canvas canvas{SpaceKey{"AAAAAAAA-1111", 1}};
    std::vector<DisplayInfo> displays{displayInfo(true), displayInfo(false)};
    StripLayout::Configuration configuration{.innerGap = 8,
                                             .minVisibleMain = 40,
                                             .neighborMinHomeFraction = 0.6,
                                             .neighborHysteresis = 0.05,
                                             .parkSliver = 1,
                                             .minLaneCross = 360};
};

void BM_PlaceWindowsFirstPass(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Resetting the windows and the store is left out of the time. Without it, only the first
        // iteration would be a first pass.
        state.PauseTiming();
        program.forgetPlacement();
        program.freshRecovery();
        state.ResumeTiming();
        program.place(false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(placement_bench::BM_PlaceWindowsFirstPass)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_PlaceWindowsUnchangedSlide(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    // An untimed first pass settles the windows, so each pass in the loop meets an unchanged
    // layout.
    program.place(false);
    // Program switches the journal off; here it has to be on, because the writes are counted from
    // its entries.
    program.world.journal().setEnabled(true);
    const std::size_t before = program.world.journal().entries(program.host->pid()).size();
    for (auto _ : state) program.place(true);
    std::size_t writes = 0;
    auto entries = program.world.journal().entries(program.host->pid());
    // Counts only entries added since the loop began, each match adding 1. The counter is the
    // total over all iterations, not a figure for one pass.
    for (std::size_t i = before; i < entries.size(); ++i) writes += entries[i].method == "ax.setAttribute";
    state.counters["axWrites"] = static_cast<double>(writes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(placement_bench::BM_PlaceWindowsUnchangedSlide)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_RecordBeforeParkNewWindows(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    const WindowFrameRecovery::ParkRequest request{"AAAAAAAA-1111", 1, true, Rect{100, 40, 600, 500},
                                                   Rect{0, 25, 1600, 975}};
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs an empty store, or from the second one on the windows would already
        // have records.
        program.freshRecovery();
        state.ResumeTiming();
        // With the whole store written at every call, 100 windows write 1 + 2 + ... + 100 = 5050
        // records and 200 write 20100, about four times as many.
        for (const auto& w : program.canvas.windows) benchmark::DoNotOptimize(program.recovery->recordBeforePark(w, request));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(placement_bench::BM_RecordBeforeParkNewWindows)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_RecordForPassNewWindows(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    const WindowFrameRecovery::ParkRequest request{"AAAAAAAA-1111", 1, true, Rect{100, 40, 600, 500},
                                                   Rect{0, 25, 1600, 975}};
    for (auto _ : state) {
        state.PauseTiming();
        program.freshRecovery();
        state.ResumeTiming();
        for (const auto& w : program.canvas.windows) benchmark::DoNotOptimize(program.recovery->recordForPass(w, request));
        // Belongs to the timed part: the loop above only holds the records, and this one call
        // writes them, once for 100 windows or for 200.
        benchmark::DoNotOptimize(program.recovery->writeHeld());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(placement_bench::BM_RecordForPassNewWindows)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace placement_bench
