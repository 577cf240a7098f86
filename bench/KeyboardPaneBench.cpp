// The keyboard pane of the Settings window on an in-process simulated Mac:
// - BM_KeybindingEditorBuild: the whole pane's tree (every command, its bound
//   chords, the visible groups) built and laid out, nothing changed between
//   builds (/1 at the window's least size, /0 with the whole list in sight), against
//   BM_KeybindingBindingsRead, the bare allBindings() plus conflicts() it
//   reads (goals: within 2.1 ms, and within 3× of the read, same run);
// - BM_RecorderKey: one key-down through the focus chain to the recorder and
//   its capture callback, against BM_BareNodeKey, the same event to a bare
//   focused node's handler (goal: within 2×);
// - BM_ShortcutJudge: one typed chord judged with the symbolic hot keys read
//   from the defaults and every binding (goal: within 0.83 ms);
// - BM_ShortcutCommit: one commit and its re-registration of every hot key,
//   against hotkey registration alone (BM_CommitRegisterAll; goal: within 3×);
// - BM_StyleSectionBuild: the style section's reads (built-in test, change
//   count) and the picker's tree, against BM_MatchesBuiltInPreset (goals:
//   within 0.83 ms, and within 2× of the test, same run).

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/ChordStylePicker/ChordStylePicker.hpp"
#include "Kestrune/HotkeyManager/HotkeyManager.hpp"
#include "Kestrune/KeybindingEditorView/KeybindingEditorView.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Onboarding/SystemSymbolicHotKeys.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/ShortcutRecorder/ShortcutRecorder.hpp"
#include "Kestrune/Views/ViewFocusChain.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::keyboard_pane_bench {

struct PaneProgram {
    PaneProgram() {
        world.journal().setEnabled(false);
        char pattern[] = "/tmp/kestrune-keyboardbench-XXXXXX";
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
            model.setTab(PreferencesModel::Tab::keyboard);
            model.setIsVisible(true);
            pane = std::make_unique<KeybindingEditorView>(store, PreferenceHooks{}, model, context.get());
        });
    }
    ~PaneProgram() {
        onMain([&] {
            pane.reset();
            store.reset();
            context.reset();
        });
        local.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    template <class F>
    void onMain(F fn) {
        local->mainQueue().async(std::function<void()>(fn));
        world.advance(0);
    }

    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> local;
    std::unique_ptr<ProcessContext> context;
    std::shared_ptr<KeybindingStore> store;
    PreferencesModel model;
    std::unique_ptr<KeybindingEditorView> pane;
};

/// /1: the pane as the Settings window shows it at its least size, its list
/// scrolled to the top; /0: no size given, the whole list in sight.
void BM_KeybindingEditorBuild(benchmark::State& state) {
    PaneProgram program;
    program.onMain([&] {
        if (state.range(0) == 1)
            program.pane->paneSize = Size{KeybindingEditorView::minimumWidth, KeybindingEditorView::minimumHeight};
        ViewHost view(program.context->textSystem(), [] { return 0.0; });
        view.setRoot([&] { return program.pane->node(ViewEnvironment{}); }, KeybindingEditorView::minimumWidth);
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) view.rebuild();
        CALLGRIND_STOP_INSTRUMENTATION;
    });
}
BENCHMARK(keyboard_pane_bench::BM_KeybindingEditorBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_KeybindingBindingsRead(benchmark::State& state) {
    PaneProgram program;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        benchmark::DoNotOptimize(program.store->allBindings());
        benchmark::DoNotOptimize(program.store->conflicts());
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}
BENCHMARK(keyboard_pane_bench::BM_KeybindingBindingsRead)->Unit(benchmark::kMicrosecond);

PanelEvent benchKey() {
    PanelEvent event;
    event.kind = PanelEvent::Kind::keyDown;
    event.keyCode = 3;
    event.modifierFlags = modifierFlag::option | modifierFlag::control;
    return event;
}

/// One focused node in a window's focus chain: the recorder, or a bare handler.
void keyThroughChain(benchmark::State& state, bool recorder) {
    TextSystem text;
    ViewHost view(text, [] { return 0.0; });
    std::size_t captured = 0;
    view.setRoot([&] {
        if (recorder) {
            ShortcutRecorder field;
            field.id = "recorder";
            field.onCapture = [&](const KeyChord&, bool) { ++captured; };
            return field.node(ViewEnvironment{});
        }
        ViewNode node;
        node.kind = ViewNode::Kind::box;
        node.id = "recorder";
        node.minWidth = 184;
        node.minHeight = 22;
        ViewFocusable focusable;
        focusable.focused = true;
        focusable.onKey = [&](const PanelEvent& event) {
            if (event.kind == PanelEvent::Kind::keyDown) ++captured;
            return true;
        };
        node.focusable = std::move(focusable);
        return node;
    });
    ViewFocusChain chain(view);
    chain.follow();
    // A chain of no window: the recorder's own request makes nothing.
    chain.focus(std::string("recorder"));
    const PanelEvent event = benchKey();
    for (auto _ : state) benchmark::DoNotOptimize(chain.handleKey(event));
    if (captured != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a key did not arrive");
}

void BM_RecorderKey(benchmark::State& state) { keyThroughChain(state, true); }
BENCHMARK(keyboard_pane_bench::BM_RecorderKey);
void BM_BareNodeKey(benchmark::State& state) { keyThroughChain(state, false); }
BENCHMARK(keyboard_pane_bench::BM_BareNodeKey);

void BM_ShortcutJudge(benchmark::State& state) {
    PaneProgram program;
    const auto command = *CommandIdentity::fromID("scrollRight");
    const KeyChord chord{40, KeyModifiers::controlBit | KeyModifiers::optionBit | KeyModifiers::commandBit};
    program.onMain([&] {
        for (auto _ : state) {
            std::vector<ReservedChord> reserved = ReservedChords::macOS();
            for (auto& entry : systemSymbolicHotKeys(program.local->defaults())) reserved.push_back(std::move(entry));
            const auto bindings = program.store->allBindings();
            benchmark::DoNotOptimize(ShortcutAddition::judge(chord, false, command, bindings, reserved,
                                                             OptionKeyConflicts::conflict(chord)));
        }
    });
}
BENCHMARK(keyboard_pane_bench::BM_ShortcutJudge)->Unit(benchmark::kMicrosecond);

void commitRound(benchmark::State& state, bool commit) {
    PaneProgram program;
    HotkeyManager manager(*program.context);
    program.onMain([&] { manager.start(program.store, {}); });
    const auto command = *CommandIdentity::fromID("scrollRight");
    const KeyChord chord{40, KeyModifiers::controlBit | KeyModifiers::optionBit | KeyModifiers::commandBit};
    program.onMain([&] {
        for (auto _ : state) {
            if (commit) {
                program.pane->commit(chord, command, std::nullopt);
            } else {
                manager.registerAll();
            }
            state.PauseTiming();
            if (commit) program.store->removeChord(chord, command);
            state.ResumeTiming();
        }
    });
}

void BM_ShortcutCommit(benchmark::State& state) { commitRound(state, true); }
BENCHMARK(keyboard_pane_bench::BM_ShortcutCommit)->Unit(benchmark::kMicrosecond);
void BM_CommitRegisterAll(benchmark::State& state) { commitRound(state, false); }
BENCHMARK(keyboard_pane_bench::BM_CommitRegisterAll)->Unit(benchmark::kMicrosecond);

void BM_StyleSectionBuild(benchmark::State& state) {
    PaneProgram program;
    ChordModifierBase base = ChordModifierBase::commandOption;
    ChordKeyLayout layout = ChordKeyLayout::arrows;
    ChordStylePicker picker;
    picker.base = ViewBinding<ChordModifierBase>::of(base);
    picker.layout = ViewBinding<ChordKeyLayout>::of(layout);
    for (auto _ : state) {
        const bool builtIn = program.store->matchesBuiltInPreset();
        const int changes = builtIn ? 0 : KeybindingEditorView::customChangeCount(*program.store);
        benchmark::DoNotOptimize(KeybindingEditorView::customChipText(builtIn, changes));
        benchmark::DoNotOptimize(picker.node(ViewEnvironment{}));
    }
}
BENCHMARK(keyboard_pane_bench::BM_StyleSectionBuild)->Unit(benchmark::kMicrosecond);

void BM_MatchesBuiltInPreset(benchmark::State& state) {
    PaneProgram program;
    for (auto _ : state) benchmark::DoNotOptimize(program.store->matchesBuiltInPreset());
}
BENCHMARK(keyboard_pane_bench::BM_MatchesBuiltInPreset)->Unit(benchmark::kMicrosecond);

}  // namespace kestrune::keyboard_pane_bench
