// Hot keys and Quick Jump on the simulated Mac: registering every binding
// against a sparse store, a press reaching its command through the World's key
// path with many registrations or one, the Quick Jump registration pass against
// its bare facade calls, and the allocations of an idle poll.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/HotkeyManager/HotkeyManager.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/QuickJumpController/QuickJumpController.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <unistd.h>

// Every allocation of the process is counted while a benchmark counts; new and
// delete meet in malloc and free. Not inlined, so no caller sees a malloc paired
// with an operator delete. The other benchmarks of the program pay one relaxed
// load per allocation and never touch the shared counter.
namespace kestrune::hotkey_bench {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};

void* counted(std::size_t size) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* countedOrThrow(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}

}  // namespace kestrune::hotkey_bench

[[gnu::noinline]] void* operator new(std::size_t size) { return kestrune::hotkey_bench::countedOrThrow(size); }
[[gnu::noinline]] void* operator new[](std::size_t size) { return kestrune::hotkey_bench::countedOrThrow(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return kestrune::hotkey_bench::counted(size); }
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return kestrune::hotkey_bench::counted(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace kestrune::hotkey_bench {

// One program process on a World with the "us" layout, its context made on its main lane.
struct Program {
    Program() {
        world.journal().setEnabled(false);
        char pattern[] = "/tmp/kestrune-hotkeybench-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        local = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        onMain([&] {
            context = std::make_unique<ProcessContext>(*local, options);
            store = KeybindingStore::create(context->sharedConfigStore());
            settings = std::make_unique<Settings>(
                context->sharedConfigStore(),
                std::make_shared<UserDefaults>("org.kestrune.Kestrune", std::make_shared<MemoryDefaultsBackend>()));
        });
    }
    ~Program() {
        onMain([&] {
            settings.reset();
            store.reset();
            context.reset();
        });
        local.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    /// Runs `fn` on the process's main lane, with what it posts for now; the
    /// Quick Jump poll would keep runUntilIdle going for an hour of ticks.
    template <class F>
    void onMain(F fn) {
        local->mainQueue().async(std::function<void()>(fn));
        world.advance(0);
    }
    /// Every command but one in `keepEvery` loses its chords.
    void thinBindings(std::size_t keepEvery) {
        ChordBindings overrides;
        std::size_t i = 0;
        for (const auto& command : CommandIdentity::all()) {
            if (i++ % keepEvery != 0) overrides[command.id()] = {};
        }
        onMain([&] { store->setOverrides(overrides); });
    }
    std::size_t boundChords() const {
        std::size_t n = 0;
        for (const auto& [command, chords] : store->allBindings()) n += chords.size();
        return n;
    }

    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> local;
    std::unique_ptr<ProcessContext> context;
    std::shared_ptr<KeybindingStore> store;
    std::unique_ptr<Settings> settings;
};

// Arg: 1 for the default preset, 10 for a store that keeps about a tenth of the chords.
void BM_RegisterAll(benchmark::State& state) {
    Program program;
    if (state.range(0) > 1) program.thinBindings(static_cast<std::size_t>(state.range(0)));
    HotkeyManager manager(*program.context);
    program.onMain([&] { manager.start(program.store, {}); });
    for (auto _ : state) manager.registerAll();
    const auto registrations = static_cast<int64_t>(program.boundChords());
    state.counters["registrations"] = static_cast<double>(registrations);
    state.SetItemsProcessed(state.iterations() * registrations);
}
BENCHMARK(hotkey_bench::BM_RegisterAll)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// Arg: 1 for the default preset registered, 0 for a single hot key.
void BM_HotKeyPressToCommand(benchmark::State& state) {
    Program program;
    const auto scrollLeft = *CommandIdentity::fromID("scrollLeft");
    if (state.range(0) == 0) {
        ChordBindings overrides;
        for (const auto& command : CommandIdentity::all()) {
            if (command != scrollLeft) overrides[command.id()] = {};
        }
        program.onMain([&] { program.store->setOverrides(overrides); });
    }
    HotkeyManager manager(*program.context);
    std::size_t delivered = 0;
    program.onMain([&] { manager.start(program.store, [&](const CommandIdentity&) { ++delivered; }); });
    // The chord's modifiers stay held; each round presses and releases its key
    // through the World's key path and runs the lanes until both events are handled.
    const KeyChord chord = program.store->effectiveChords(scrollLeft).at(0);
    const auto key = static_cast<uint16_t>(chord.keyCode);
    program.world.holdModifiers(chord.modifiers);
    program.world.runUntilIdle();
    for (auto _ : state) {
        program.world.keyDown(key);
        program.world.keyUp(key);
        program.world.runUntilIdle();
    }
    state.counters["registered"] = static_cast<double>(manager.refs().size());
    if (delivered != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a press did not arrive");
}
BENCHMARK(hotkey_bench::BM_HotKeyPressToCommand)->Arg(1)->Arg(0);

void BM_QuickJumpRegistrationPass(benchmark::State& state) {
    Program program;
    std::shared_ptr<QuickJumpController> controller;
    program.onMain([&] {
        controller = QuickJumpController::create(*program.context, *program.settings);
        controller->applySettings();
    });
    for (auto _ : state) controller->refreshRegistration();
    state.counters["registered"] = static_cast<double>(controller->registrations().size());
    program.onMain([&] { controller.reset(); });
}
BENCHMARK(hotkey_bench::BM_QuickJumpRegistrationPass)->Unit(benchmark::kMicrosecond);

// The same facade calls, made bare: the layout and its length, the keyboard
// type, 128 translations, 30 unregistrations, 30 registrations.
void BM_QuickJumpBareFacadeCalls(benchmark::State& state) {
    Program program;
    auto& hotKeys = program.local->hotKeys();
    auto& layouts = program.local->keyboardLayouts();
    const auto& codes = QuickJumpController::slotKeyCodes();
    std::vector<HotKeyRef> refs;
    uint32_t id = 1;
    for (auto _ : state) {
        for (auto ref : refs) hotKeys.unregisterHotKey(ref);
        refs.clear();
        const auto layout = *layouts.currentLayout();
        benchmark::DoNotOptimize(layouts.layoutDataLength(layout));
        const uint32_t type = layouts.keyboardType();
        for (uint16_t code = 0; code < 128; ++code) {
            uint32_t dead = 0;
            benchmark::DoNotOptimize(layouts.translate(layout, code, keyAction::display, 0, type, 1, dead, 8));
        }
        for (uint32_t code : codes) {
            if (auto r = hotKeys.registerHotKey(code, 2816, HotKeyID{QuickJumpController::signature, id++}, true).ref) {
                refs.push_back(*r);
            }
        }
    }
    state.counters["registered"] = static_cast<double>(refs.size());
}
BENCHMARK(hotkey_bench::BM_QuickJumpBareFacadeCalls)->Unit(benchmark::kMicrosecond);

void BM_QuickJumpIdlePoll(benchmark::State& state) {
    Program program;
    std::shared_ptr<QuickJumpController> controller;
    program.onMain([&] {
        controller = QuickJumpController::create(*program.context, *program.settings);
        controller->applySettings();
    });
    controller->tick();
    counting = true;
    const std::size_t before = allocations.load();
    for (auto _ : state) controller->tick();
    const std::size_t after = allocations.load();
    counting = false;
    state.counters["allocations"] =
        static_cast<double>(after - before) / static_cast<double>(state.iterations());
    program.onMain([&] { controller.reset(); });
}
BENCHMARK(hotkey_bench::BM_QuickJumpIdlePoll);

}  // namespace kestrune::hotkey_bench
