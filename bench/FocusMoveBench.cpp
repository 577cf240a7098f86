// One focus move on the simulated Mac (LocalHost, journal off while timed):
// the hot key's press delivered, the command run, the frames written, on a
// desktop of 50 and of 500 windows whose canvas was just reconciled, so no
// rescan runs. The larger may cost at most 12 times the smaller. Times are
// the CPU of the whole process: the program's main lane is a thread of its
// own. For the share spent in the strip plan and in Accessibility calls, run
// it under perf.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/HotkeyManager/HotkeyManager.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace kestrune;
using namespace kestrune::sim;

// Option-Command-Left and -Right Arrow: the default chords of the focus moves.
constexpr std::uint16_t leftArrow = 123;
constexpr std::uint16_t rightArrow = 124;
constexpr std::uint32_t optionCommand = 2304;

Scenario oneDesktop(int windows) {
    Scenario scenario;
    DisplayState display;
    display.id = 1;
    display.uuid = "DISPLAY-0";
    display.frame = Rect{0, 0, 1440, 900};
    display.desktops.push_back(sim::DesktopState{1, sim::SpaceType::user, {}});
    display.current = 1;
    scenario.state.displays.push_back(display);
    AppState app;
    app.pid = 600;
    app.bundle = "com.example.app";
    app.name = "App";
    for (int i = 0; i < windows; ++i) {
        WindowState window;
        window.id = static_cast<WindowNumber>(1000 + i);
        window.element = static_cast<std::uint64_t>(i + 1);
        window.title = "Window " + std::to_string(i);
        window.frame = Rect{40, 60, 700, 600};
        window.spaces = {1};
        app.windows.push_back(window);
    }
    scenario.state.apps.push_back(app);
    scenario.state.trust.accessibility.insert("org.kestrune.Kestrune");
    return scenario;
}

struct Program {
    explicit Program(int windows) : world(oneDesktop(windows)) {
        world.journal().setEnabled(false);
        char pattern[] = "/tmp/kestrune-focusbench-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ClientSetup setup;
        setup.home = root + "/home";
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        host->mainQueue().async([&, options] {
            context = std::make_unique<ProcessContext>(*host, options);
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            manager->awaitAccessibilityTrust();
        });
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
        host->mainQueue().async([&] {
            hotkeys.reset();
            keybindings.reset();
            manager.reset();
            settings.reset();
            context.reset();
        });
        world.advance(0.1);
        host.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Reconciles the canvas now, so the next move finds it fresh.
    void reconcile() {
        host->mainQueue().async([this] {
            for (const auto& [canvas, display] : manager->currentCanvases())
                manager->reconcile(canvas, display, nullptr, nullptr, nullptr, std::nullopt);
        });
        world.advance(0);
    }

    World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
    std::shared_ptr<KeybindingStore> keybindings;
    std::unique_ptr<HotkeyManager> hotkeys;
};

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
    bool right = false;
    for (auto _ : state) {
        state.PauseTiming();
        program.reconcile();
        state.ResumeTiming();
        program.world.pressKey(right ? rightArrow : leftArrow, optionCommand);
        // The realisation of a press may be coalesced a moment behind it.
        program.world.advance(0.05);
        right = !right;
    }
    state.counters["axWrites"] = static_cast<double>(writes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FocusMove)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
