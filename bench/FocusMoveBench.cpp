// One focus move on the simulated Mac (LocalHost, journal off while timed):
// the hot key's press delivered, the command run, the frames written, on a
// desktop of 50 and of 500 windows whose canvas was just reconciled, so no
// rescan runs. The larger may cost at most 12 times the smaller. Times are
// the CPU of the whole process: the program's main lane is a thread of its
// own. Beside it, each move's CPU on the program's main lane and on the
// focus-raise worker's lane (the raise's Accessibility calls run there), read
// from the two lanes' own thread clocks. For the share spent in the strip plan
// and in Accessibility calls, run it under callgrind with --instr-atstart=no:
// only the timed moves are counted.
//
// BM_FocusMoveBorder runs the same move with the focus border made and wired
// as the shell does it, off and then on ("border.enabled"); BM_BorderTrackMove
// and BM_BorderUpdate hold the ring's follow of a move of the focused window
// (one move notice) against a full update for the same window;
// BM_BorderTrackResize the same follow when the window also changes size.
//
// BM_FocusMoveLimelight runs it with the limelight made and wired as the shell
// does it, off and then on ("limelight.intensity" 0.7, the windows method),
// timed after two warm-up moves so every window is already recorded in the
// brightness ledger; BM_FocusMoveChrome with the border and the limelight both
// off and both on.
//
// BM_LimelightBackdropPass is one backdrop refresh with nothing changed (it
// orders nothing and hands no content, by test), reported beside the pass that
// makes a display's new panel.
//
// BM_BorderRideTick is one frame of the ring's ride follower while the host it
// rides glides, against one glide frame step of 4 hosts
// (host_glide_bench::BM_GlideFrame/4): at most a tenth of it. Both run their
// loop inside one turn of the main lane.

#include "Kestrune/HotkeyManager/HotkeyManager.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/Overlays/LimelightController.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Sim/Scheduler/SchedulerCore.hpp"
#include "bench/ManagerBenchProcess.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <pthread.h>
#include <valgrind/callgrind.h>
#include <time.h>

namespace focus_move_bench {

using namespace kestrune;
using namespace kestrune::sim;

// Option-Command-Left and -Right Arrow: the default chords of the focus moves.
constexpr std::uint16_t leftArrow = 123;
constexpr std::uint16_t rightArrow = 124;
constexpr std::uint32_t optionCommand = 2304;

struct Program : bench::ManagerBenchProcess {
    explicit Program(int windows)
        : ManagerBenchProcess(bench::oneDesktopScenario(windows), [](WindowManager& wm) { wm.awaitAccessibilityTrust(); }) {
        world.advanceUntil([&] { return manager && manager->startup.started; }, 5);
        world.advance(2.0);
        host->mainQueue().async([&] {
            keybindings = KeybindingStore::create(context->sharedConfigStore());
            hotkeys = std::make_unique<HotkeyManager>(*context);
            std::weak_ptr<WindowManager> weak = manager;
            hotkeys->start(keybindings, [weak](const CommandIdentity& command) {
                if (auto wm = weak.lock()) wm->performCommand(command, CommandOrigin::hotkey);
            });
        });
        world.advance(0.5);
    }
    ~Program() {
        now([this](WindowManager& wm) {
            wm.collaborators.border.reset();
            wm.collaborators.limelight.reset();
            border.reset();
            limelight.reset();
            hotkeys.reset();
            keybindings.reset();
        });
    }

    /// The focus border made and wired as the shell does, on or off.
    void wireBorder(bool enabled) { wireChrome(enabled, std::nullopt); }
    /// The border and, when `limelight` is given, the limelight on or off,
    /// by the windows method or the one named.
    void wireChrome(bool borderOn, std::optional<bool> limelightOn, const std::string& method = "windows") {
        std::ofstream(root + "/config.toml")
            << (borderOn ? "[border]\nenabled = true\n" : "[border]\nenabled = false\n")
            << (limelightOn && *limelightOn ? "[limelight]\nintensity = 0.7\nmethod = \"" + method + "\"\n" : "");
        now([&](WindowManager& wm) {
            wm.context().sharedConfigStore()->reload();
            if (limelightOn) {
                limelight = std::make_shared<LimelightController>(wm.context());
                std::weak_ptr<WindowManager> weak = manager;
                limelight->focusCandidates = [weak] {
                    const auto held = weak.lock();
                    return held ? held->limelightFocusCandidates() : LimelightController::Candidates{};
                };
                limelight->canRefreshAfterAnchorLoss = [weak] {
                    const auto held = weak.lock();
                    return held && held->isSessionActive();
                };
                wm.collaborators.limelight = limelight;
                limelight->applyConfiguration(true);
            }
            border = std::make_shared<BorderController>(wm.context());
            std::weak_ptr<WindowManager> weak = manager;
            border->glideSpaceForWindow = [weak](WindowNumber window) -> std::optional<SpaceId> {
                const auto held = weak.lock();
                if (!held) return std::nullopt;
                const auto tile = held->model.tileHosts.host(window);
                if (!tile || !tile->admitted || tile->shape) return std::nullopt;
                return tile->space;
            };
            border->navigationTarget = [weak]() -> std::optional<WindowNumber> {
                const auto held = weak.lock();
                return held ? held->flowAnchorID() : std::nullopt;
            };
            wm.collaborators.border = border;
            border->applyConfiguration();
            border->update(BorderController::reread);
        });
        world.advance(0.5);
    }
    bool ringShown() {
        bool shown = false;
        now([&](WindowManager& wm) {
            const auto focused = wm.currentCanvases().front().first->focusedWindow();
            shown = border && focused && border->isRingVisible(focused->windowID);
        });
        return shown;
    }

    /// Reconciles the canvas now, so the next move finds it fresh.
    void reconcile() {
        now([](WindowManager& wm) {
            for (const auto& [canvas, display] : wm.currentCanvases())
                wm.reconcile(canvas, display, nullptr, nullptr, nullptr, std::nullopt);
        });
    }

    std::shared_ptr<KeybindingStore> keybindings;
    std::unique_ptr<HotkeyManager> hotkeys;
    std::shared_ptr<BorderController> border;
    std::shared_ptr<LimelightController> limelight;
};

/// The CPU clocks of the program's main lane and of the focus-raise worker's
/// lane, each read by a probe posted to every lane of the World's scheduler
/// (lanes are numbered from 1; a number that names none takes no post).
struct LaneClocks {
    std::optional<clockid_t> main;
    std::optional<clockid_t> worker;
};

LaneClocks laneClocks(Program& program) {
    std::map<std::string, clockid_t> byName;
    const auto probe = [&byName] {
        clockid_t clock{};
        if (pthread_getcpuclockid(pthread_self(), &clock) == 0)
            byName.emplace(std::string(SchedulerCore::currentLaneName()), clock);
    };
    for (LaneId lane = 1; lane < 256; ++lane) program.world.scheduler().post(lane, 0, probe);
    std::optional<clockid_t> main;
    program.host->mainQueue().async([&main] {
        clockid_t clock{};
        if (pthread_getcpuclockid(pthread_self(), &clock) == 0) main = clock;
    });
    program.world.advance(0.01);
    LaneClocks out;
    out.main = main;
    if (const auto worker = byName.find("org.kestrune.Kestrune.focus-raise"); worker != byName.end())
        out.worker = worker->second;
    return out;
}

void BM_FocusMove(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    // One move counted with the journal on, outside the timing.
    program.reconcile();
    program.world.journal().setEnabled(true);
    const std::size_t from = program.world.journal().entries(program.host->pid()).size();
    program.world.pressKey(rightArrow, optionCommand);
    program.world.advance(0.05);
    std::size_t writes = 0;
    const auto entries = program.world.journal().entries(program.host->pid());
    for (std::size_t i = from; i < entries.size(); ++i) writes += entries[i].method == "ax.setAttribute";
    program.world.journal().setEnabled(false);
    if (writes == 0) state.SkipWithError("the focus move wrote no frame");
    const LaneClocks clocks = laneClocks(program);
    if (!clocks.main || !clocks.worker) state.SkipWithError("no clock for the main or the worker lane");
    const auto cpu = [](std::optional<clockid_t> clock) {
        timespec used{};
        if (!clock || clock_gettime(*clock, &used) != 0) return 0.0;
        return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
    };
    double mainSpent = 0, workerSpent = 0;
    bool right = false;
    // Each round starts the count again, so the profile holds the last round alone.
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.reconcile();
        state.ResumeTiming();
        const double main0 = cpu(clocks.main), worker0 = cpu(clocks.worker);
        CALLGRIND_START_INSTRUMENTATION;
        program.world.pressKey(right ? rightArrow : leftArrow, optionCommand);
        // The realisation of a press may be coalesced a moment behind it.
        program.world.advance(0.05);
        CALLGRIND_STOP_INSTRUMENTATION;
        mainSpent += cpu(clocks.main) - main0;
        workerSpent += cpu(clocks.worker) - worker0;
        right = !right;
    }
    const double moves = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["mainLaneUs"] = mainSpent / moves * 1e6;
    state.counters["workerLaneUs"] = workerSpent / moves * 1e6;
    state.counters["workerShare"] = mainSpent + workerSpent > 0 ? workerSpent / (mainSpent + workerSpent) : 0;
    state.counters["axWrites"] = static_cast<double>(writes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(focus_move_bench::BM_FocusMove)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

/// The move of BM_FocusMove with the border wired, range(1) 1 for on.
void BM_FocusMoveBorder(benchmark::State& state) {
    Program program(static_cast<int>(state.range(0)));
    const bool on = state.range(1) != 0;
    program.wireBorder(on);
    program.reconcile();
    program.world.pressKey(rightArrow, optionCommand);
    program.world.advance(0.5);
    if (program.ringShown() != on) state.SkipWithError(on ? "no ring around the focused window" : "a ring while off");
    bool right = false;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.reconcile();
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        program.world.pressKey(right ? rightArrow : leftArrow, optionCommand);
        program.world.advance(0.05);
        CALLGRIND_STOP_INSTRUMENTATION;
        right = !right;
    }
    if (program.ringShown() != on) state.SkipWithError("the ring did not follow the moves");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(focus_move_bench::BM_FocusMoveBorder)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({500, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

/// Windows the World holds dark.
std::size_t darkWindows(Program& program) {
    std::size_t dark = 0;
    for (const auto& [window, level] : program.world.state().brightness) dark += level != 0;
    return dark;
}

/// The move of BM_FocusMove with the limelight wired, and with the border
/// too when `border`; on or off by range(1).
void chromeMove(benchmark::State& state, bool border) {
    const int windows = static_cast<int>(state.range(0));
    Program program(windows);
    const bool on = state.range(1) != 0;
    program.wireChrome(border && on, on);
    program.reconcile();
    // Two warm-up moves: every window is recorded, so no persist is timed.
    program.world.pressKey(rightArrow, optionCommand);
    program.world.advance(0.5);
    program.world.pressKey(leftArrow, optionCommand);
    program.world.advance(0.5);
    const std::size_t dark = darkWindows(program);
    if (on ? dark + 1 < static_cast<std::size_t>(windows) : dark != 0)
        state.SkipWithError(on ? "the limelight dimmed too few windows" : "dark windows while off");
    if (border && program.ringShown() != on) state.SkipWithError("the ring is not as asked");
    bool right = true;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        program.reconcile();
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        program.world.pressKey(right ? rightArrow : leftArrow, optionCommand);
        program.world.advance(0.05);
        CALLGRIND_STOP_INSTRUMENTATION;
        right = !right;
    }
    if (on && darkWindows(program) + 1 < static_cast<std::size_t>(windows))
        state.SkipWithError("the dim did not follow the moves");
    state.SetItemsProcessed(state.iterations());
}
void BM_FocusMoveLimelight(benchmark::State& state) { chromeMove(state, false); }
void BM_FocusMoveChrome(benchmark::State& state) { chromeMove(state, true); }
BENCHMARK(focus_move_bench::BM_FocusMoveLimelight)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({500, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(focus_move_bench::BM_FocusMoveChrome)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({500, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

/// One backdrop refresh of the limelight on the desktop of 50 as the focus
/// chrome asks it (Accessibility names the focus): range(0) 0 with nothing
/// changed, 1 after the display's panel was dropped as a Desktop change drops
/// it, so the pass makes a new panel and its first content is handed whole at
/// the commit that follows.
void BM_LimelightBackdropPass(benchmark::State& state) {
    Program program(50);
    const bool fresh = state.range(0) != 0;
    program.wireChrome(false, true, "backdrop");
    LimelightController& limelight = *program.limelight;
    const auto shownPanel = [&] {
        std::optional<WindowNumber> shown;
        program.now([&](WindowManager&) {
            for (const auto& [uuid, panel] : limelight.panels)
                if (const auto number = limelight.dimPanelWindowNumber(uuid)) shown = number;
        });
        return shown;
    };
    if (!shownPanel() || darkWindows(program) != 0) state.SkipWithError("the backdrop does not dim the desktop");
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            program.now([&](WindowManager&) {
                for (auto& [uuid, panel] : limelight.panels) panel->orderOut();
                limelight.panels.clear();
                limelight.panelSpaceID.clear();
                limelight.panelAppliedAlpha.clear();
                limelight.panelAppliedFrameCG.clear();
                limelight.lastSandwichedWindowID.clear();
            });
            state.ResumeTiming();
        }
        CALLGRIND_START_INSTRUMENTATION;
        program.now([&](WindowManager&) { limelight.refresh(LimelightController::askAccessibility(), false); });
        program.world.advance(0.01);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    if (!shownPanel()) state.SkipWithError("no dim panel after the passes");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(focus_move_bench::BM_LimelightBackdropPass)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// The ring around the focused window of 50 following one move of it
/// (`track` true, as the move notice does), or updated whole for it; with
/// `resize` the window also changes size every time (a new surface, handed whole).
void borderFollow(benchmark::State& state, bool track, bool resize = false) {
    Program program(50);
    program.wireBorder(true);
    if (!program.ringShown()) state.SkipWithError("no ring around the focused window");
    WindowNumber window = 0;
    Rect frame;
    program.now([&](WindowManager& wm) {
        const auto focused = wm.currentCanvases().front().first->focusedWindow();
        window = focused->windowID;
        frame = focused->lastManagedRect.value_or(Rect{});
    });
    bool away = false;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        Rect at = frame.offsetBy(away ? 7 : 0, 0);
        if (resize && away) at.size.width -= 40;
        program.now([&](WindowManager&) {
            if (track) program.border->trackMove(window, at);
            else program.border->update(BorderController::WindowFocus{window, {}, at});
        });
        away = !away;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    state.SetItemsProcessed(state.iterations());
}
void BM_BorderTrackMove(benchmark::State& state) { borderFollow(state, true); }
void BM_BorderUpdate(benchmark::State& state) { borderFollow(state, false); }
void BM_BorderTrackResize(benchmark::State& state) { borderFollow(state, true, true); }
BENCHMARK(focus_move_bench::BM_BorderTrackMove)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(focus_move_bench::BM_BorderUpdate)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(focus_move_bench::BM_BorderTrackResize)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

/// One tick of the ride follower: the ring rides a host whose glide is in flight.
void BM_BorderRideTick(benchmark::State& state) {
    bench::ManagerBenchProcess process(bench::oneDesktopScenario(1, OSVersion{27, 0, 0}));
    process.now([&](WindowManager& wm) {
        ProcessContext& context = wm.context();
        const auto border = std::make_shared<BorderController>(context);
        const SpaceId space =
            context.spaceMover().createTileHostSpace("bench.ride", {0, 0, 1600, 1000}).value_or(0);
        {
            auto locked = context.hostGlide().locked();
            HostGlide::Move move;
            move.to = Point{-2000, 0};
            move.bounds = Rect{0, 0, 1600, 1000};
            locked->moves[space] = move;
        }
        border->ride = BorderController::Ride{1, space};
        CALLGRIND_ZERO_STATS;
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            border->followRide();
            CALLGRIND_STOP_INSTRUMENTATION;
        }
        if (!border->ride) state.SkipWithError("the ride ended while its host glides");
        context.hostGlide().locked()->moves.clear();
        border->ride.reset();
    });
}
BENCHMARK(focus_move_bench::BM_BorderRideTick)->Unit(benchmark::kNanosecond);

}  // namespace focus_move_bench
