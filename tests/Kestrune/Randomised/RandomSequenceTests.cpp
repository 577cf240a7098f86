#include "tests/Kestrune/Randomised/FloatAboveStrip.hpp"
#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"
#include "tests/Kestrune/Randomised/StoredCheckpointReading.hpp"
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"

#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"
#include "Kestrune/Diagnostics/DiagnosticsCommands.hpp"
#include "Kestrune/Focus/FocusRaiseWorker.hpp"
#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/MissionControl/JQX246PhysicalOverviewTap.hpp"
#include "Kestrune/Pointer/ChordScrollController.hpp"
#include "Kestrune/Pointer/EdgeScrollController.hpp"
#include "Kestrune/Pointer/EdgeWarpController.hpp"
#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/RulesEditorView/AppSelector.hpp"
#include "Kestrune/RulesEditorView/RuleEdit.hpp"
#include "Kestrune/RulesEditorView/RulesEditorView.hpp"
#include "Kestrune/Selection/BatchSendQueue.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/Stacks/HiddenStackAudit.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/Switcher/SwitcherModel.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"
#include "KestruneRules/SmartStrips/SmartStripIcon.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Sim/KeyboardLayouts/LayoutTyping.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Long random sequences of commands and window events (Desktops added and
// removed, displays plugged, unplugged and turned, windows minimised and
// restored, applications hidden and unhidden, window rules changed while
// windows are managed, the accessory-window setting switched, windows their
// applications leave out of "AXWindows", scrolls and swipes through the
// chord-scroll tap (now and then with a tab dragged out or the zoom overview
// open), swipes across the Desktops held and lifted or cancelled, edge scroll
// at a display's edge, sends followed to another Desktop whose arrival is
// never confirmed until their note expires, gaps, placements and orientations
// chosen on the Layout tab of Settings, rules added, removed, floated, ignored
// and sized on its Rules tab, among them) against a started manager
// on the simulated Mac. After every step the World runs until no refresh is
// pending, then: no layout violation; no window lost or managed twice; every
// shown tiled window sits where it was placed and every other one is parked;
// every canvas was laid out with the stored gaps and its display's axis; no
// window of an application the rules ignore is managed. The
// sequences play on the harness of this folder (SequenceHarness.hpp), which
// prints a failure with its shortest failing sequence and replays one saved
// to a file.

namespace kestrune {
namespace {

/// Whether layout recovery takes the window to another Desktop: not hosted
/// or placed here meanwhile.
bool recoveryTakesElsewhere(WindowManager& wm, const Canvas& canvas, WindowNumber window) {
    const auto elsewhere = wm.windowsRecoveryPlacesElsewhere(canvas);
    return std::binary_search(elsewhere.begin(), elsewhere.end(), window);
}

/// Where a window of the simulated Mac stands: the displays of the user
/// Desktops it is on, and whether one of its Spaces is a full-screen Space or
/// a container.
struct WindowPlaces {
    std::vector<const sim::DisplayState*> userDisplays;
    bool fullScreen = false;
    bool contained = false;
};

WindowPlaces placesOf(const sim::WorldState& state, const sim::WindowState& window) {
    WindowPlaces places;
    for (SpaceId space : window.spaces) {
        places.contained = places.contained || state.containers.count(space) != 0;
        for (const auto& display : state.displays)
            for (const auto& desktop : display.desktops)
                if (desktop.id == space) {
                    if (desktop.type == sim::SpaceType::fullScreen) places.fullScreen = true;
                    if (desktop.type == sim::SpaceType::user) places.userDisplays.push_back(&display);
                }
    }
    return places;
}

enum class StepKind : std::uint8_t {
    command,
    open,
    close,
    launch,
    quit,
    activate,
    selfMove,
    snapBack,
    reincarnate,
    addDesktop,
    removeDesktop,
    minimize,
    restore,
    hide,
    unhide,
    plugDisplay,
    unplugDisplay,
    rotateDisplay,
    changeRules,
    toggleAccessories,
    switcherChoice,
    openUnvended,
    scrollCanvas,
    minimap,
    tearOff,
    tilingOffAndOn,
    click,
    stealFocus,
    openElsewhere,
    switchDesktop,
    wait,
    // Hosted runs only: a wait step now and then becomes one (see randomSteps).
    hostingFault,
    // A quarter of the wait steps become one (see randomSteps).
    chordScroll,
    // A wait step now and then becomes one, hosted or not (see randomSteps).
    missionControl,
    // Some of the remaining waits become one (see randomSteps).
    stripEdit,
    // Some of the remaining waits become one (see randomSteps).
    chordDrag,
    // A quarter of the chord drags become one (see randomSteps).
    edgeResize,
    // Half of the self-moves become one (see randomSteps).
    appTitleDrag,
    // Some of the remaining waits become one (see randomSteps).
    edgeWarp,
    // A quarter of the tiling switches become one (see randomSteps).
    crashAndRecover,
    // Some of the minimap clicks become one (see randomSteps).
    laneDrop,
    // Some of the minimap clicks become one (see randomSteps).
    windowAction,
    // A quarter of the tiling switches become one (see randomSteps).
    orderlyQuit,
    // Some of the minimap clicks become one (see randomSteps).
    selectionEdit,
    // Some of the minimap clicks become one (see randomSteps).
    batchAction,
    // Half of the Desktop switches become one (see randomSteps).
    desktopSwipe,
    // A quarter of the self-moves become one (see randomSteps).
    noteExpiry,
    // A quarter of the window actions become one (see randomSteps).
    bridgeCommand,
    // Half of the switcher choices become one (see randomSteps).
    switcherKeys,
    // A few of the commands become one (see randomSteps).
    benchSwitch,
    // Hosted runs: Mission Control through the overview-key tap, and a few commands, become one (see randomSteps).
    overviewShortcut,
    // One command in 8 becomes one (see randomSteps).
    layoutSetting,
    // One command in 8 of those left becomes one (see randomSteps).
    ruleEdit,
    count
};

constexpr const char* stepNames[] = {"command",     "open",       "close",         "launch",   "quit",
                                     "activate",    "selfMove",   "snapBack",      "reincarnate",
                                     "addDesktop",  "removeDesktop", "minimize",   "restore",  "hide",
                                     "unhide",      "plugDisplay", "unplugDisplay", "rotateDisplay", "changeRules",
                                     "toggleAccessories", "switcherChoice", "openUnvended", "scrollCanvas", "minimap", "tearOff",
                                     "tilingOffAndOn", "click", "stealFocus", "openElsewhere", "switchDesktop", "wait",
                                     "hostingFault", "chordScroll", "missionControl", "stripEdit", "chordDrag",
                                     "edgeResize", "appTitleDrag", "edgeWarp", "crashAndRecover",
                                     "laneDrop",    "windowAction", "orderlyQuit", "selectionEdit", "batchAction",
                                     "desktopSwipe", "noteExpiry", "bridgeCommand", "switcherKeys",
                                     "benchSwitch", "overviewShortcut", "layoutSetting", "ruleEdit"};
static_assert(std::size(stepNames) == static_cast<std::size_t>(StepKind::count));

using RandomStep = SequenceStep<StepKind>;

constexpr CommandOrigin origins[] = {CommandOrigin::hotkey, CommandOrigin::menu, CommandOrigin::bridge,
                                     CommandOrigin::cli, CommandOrigin::programmatic};

// How long a managed window may outlive its World window before it counts as lost.
constexpr double retentionGrace = 15;

constexpr const char* finderBundle = "com.apple.finder";

class Run {
public:
    explicit Run(std::string_view scenario, bool checkContainers = false)
        : program(scenario), containerChecks(checkContainers), stackChrome(scenario != randomisedScenario) {
        // The journal only observes; nothing here reads it but its print.
        program.world.journal().setEnabled(std::getenv("KESTRUNE_RANDOM_JOURNAL") != nullptr);
        wire();
    }

    RandomisedProgram program;
    /// Whether `check` also holds the hosted containers to their promises (`hostedProblem`).
    bool containerChecks = false;
    /// Hosted runs: after every step the current canvases' stacks are handed
    /// to the stack chrome as items (`feedStackChrome`), and `check` holds the
    /// chrome to its containers and panels (`stackChromeProblem`).
    bool stackChrome = false;
    std::map<WindowNumber, double> missingSince;
    /// The live windows on no current Desktop at the last check, with their Spaces.
    std::map<WindowNumber, std::vector<SpaceId>> behindAtLastCheck;
    /// Windows brought onto a shown Desktop unwatched, and when a check first found them there.
    std::map<WindowNumber, double> unwatchedSince;
    FloatAboveStrip floatAboveStrip;
    /// The application whose tab the user drags out, and when the drop comes.
    std::optional<std::pair<Pid, double>> tearingOff;
    std::uint32_t launches = 0;
    std::uint32_t plugs = 0;
    std::optional<Pid> accessoryPid;
    // The minimap the application shell wires, so its commands have a model to act on.
    std::shared_ptr<MinimapController> minimap;
    // Chord scroll with its tap, wired to the manager as the application shell wires it.
    std::shared_ptr<ChordScrollController> chordScroll;
    // Edge warp with the manager's gate, its settings on only during an edgeWarp step.
    std::shared_ptr<EdgeWarpController> edgeWarpController;
    // Edge scroll, sharing the edges with edge warp, on only during some edgeWarp steps.
    std::unique_ptr<EdgeScrollController> edgeScrollController;
    /// What the last crash and recovery left wrong; empty when nothing.
    std::string recoveryProblem;
    /// A window a window action switched that is left a tile flagged parked; empty when none.
    std::string switchProblem;
    /// An accepted strip reorder that left a too-tall window in a middle strip; empty when none.
    std::string reorderProblem;
    /// The Smart Strips the strip menu promoted; their lanes must stay defined.
    std::set<std::string> promotedStrips;
    /// Whether config.toml was seeded with a route holding a key it must keep.
    bool seededPreserved = false;
    /// The switcher the application shell wires, opened by the dispatcher and typed into on the keyboard.
    std::shared_ptr<SwitcherController> switcher;
    /// The window the switcher last handed the manager, until a check looked at it.
    std::optional<WindowNumber> switcherCommitted;
    /// The local monitor the switcher installed when it last showed.
    std::optional<MonitorId> switcherMonitor;
    /// The switcher's canvas announcements: one for each shown, less one for each hidden.
    int switcherCanvasesShown = 0;
    /// What a switcher step saw wrong while the switcher showed; empty when nothing.
    std::string switcherProblem;
    /// What a batch left wrong (a held float, a queue that stood still too long); empty when none.
    std::string batchProblem;
    /// The batch send queue's length when it last changed, and when.
    std::size_t queuedSends = 0;
    double queueChangedAt = 0;

    /// The controllers the application shell wires to the manager.
    void wire() {
        minimap = program.run([](WindowManager& wm) {
            wm.collaborators.minimap = std::make_shared<MinimapController>(wm.context());
            // The minimap's actions reach the manager as the delegate's table sends them.
            MinimapSlots& slots = wm.collaborators.minimap->callbacks;
            WindowManager* manager = &wm;
            slots.onSelect = [manager](const std::string& d, std::int64_t index) { manager->minimapSelect(d, index); };
            slots.onReorder = [manager](const std::string& d, std::int64_t from, std::int64_t to) {
                manager->minimapReorder(d, from, to);
            };
            slots.onResize = [manager](const std::string& d, WindowNumber w, double width, bool far) {
                manager->minimapResizeWindow(d, w, width, far);
            };
            slots.onFloatToTile = [manager](const std::string& d, WindowNumber w, std::int64_t slot) {
                manager->minimapFloatToTile(d, w, slot);
            };
            slots.onMinimizedToTile = [manager](const std::string& d, WindowNumber w, std::int64_t slot) {
                manager->minimapRestoreMinimized(d, w, slot, false);
            };
            slots.onSendToDesktop = [manager](WindowNumber w, SpaceId space) { manager->batchSendToSpace(w, space); };
            return wm.collaborators.minimap;
        });
        chordScroll = makeChordScroll();
        switcher = program.run([this](WindowManager& wm) {
            auto controller = SwitcherController::make(&wm.context());
            // The commits and the hand-back as the delegate binds them.
            WindowManager* manager = &wm;
            controller->onCommit = [this, manager](const SwitcherTarget& target) {
                switcherCommitted = target.window.windowID;
                manager->switcherSelectWindow(target, nullptr);
            };
            controller->onCommitExact = [this, manager](const SwitcherTarget& target, SwitcherSelectionCompletion done) {
                switcherCommitted = target.window.windowID;
                manager->switcherSelectWindow(target, std::move(done));
            };
            controller->onCommitDesktop = [manager](const SwitcherDesktopTarget& target) {
                return target.isFullscreen ? manager->showNativeFullscreenSpace(target.display.uuid, target.spaceID)
                                           : manager->switcherSelectDesktop(target.display.uuid, target.spaceID);
            };
            controller->onRestoreFocus = [manager](WindowNumber window, Pid pid) {
                return manager->switcherCancelFocus(window, pid);
            };
            controller->onClosed = [manager](bool failed) { manager->switcherClosed(failed); };
            // The delegate suspends the pointer controllers while the canvas shows.
            controller->onCanvasChanged = [this](bool shown) { switcherCanvasesShown += shown ? 1 : -1; };
            controller->quickJumpTargetIsValid = [manager](const SwitcherTarget& target) {
                return manager->isQuickJumpTargetValid(target);
            };
            controller->selectionSeed = [manager] { return manager->switcherSelectionSeed(); };
            wm.collaborators.switcher = controller;
            return controller;
        });
        edgeWarpController = program.run(
            [this](WindowManager& wm) { return EdgeWarpController::create(wm.context(), *program.settings, wm.warpGate()); });
        edgeScrollController = program.run([this](WindowManager& wm) {
            auto scroll = std::make_unique<EdgeScrollController>(wm.context(), *program.settings, wm.warpGate());
            std::weak_ptr<WindowManager> weak = program.manager;
            scroll->onScroll = [weak](const std::string& display, double delta) {
                if (auto manager = weak.lock()) manager->scrollCanvasBy(display, delta);
            };
            scroll->canScrollToward = [weak](const std::string& display, bool towardEnd) {
                auto manager = weak.lock();
                return manager && manager->canScrollCanvas(display, towardEnd);
            };
            scroll->onCrossAtEnd = [this](DisplayId display, bool forward) {
                return edgeWarpController && edgeWarpController->crossAtEnd(display, forward);
            };
            scroll->onEnabledChanged = [this] {
                if (edgeWarpController) edgeWarpController->pushSnapshot();
            };
            return scroll;
        });
    }
    /// The display's minimap model, through whose callbacks its actions go; none before its first state.
    MinimapModel* minimapModel(const std::string& uuid) {
        if (!minimap) return nullptr;
        const auto found = minimap->slots().find(uuid);
        return found == minimap->slots().end() ? nullptr : found->second->model.get();
    }
    /// They go on the main lane, with their taps.
    void unwire() {
        program.run([this](WindowManager& wm) {
            wm.collaborators.onChordInputDisplaysChanged = nullptr;
            wm.collaborators.switcher = nullptr;
            switcher.reset();
            chordScroll.reset();
            edgeScrollController.reset();
            edgeWarpController.reset();
            minimap.reset();
            return true;
        });
    }
    std::shared_ptr<ChordScrollController> makeChordScroll() { return program.run([this](WindowManager& wm) {
        auto chord = ChordScrollController::create(wm.context(), *program.settings);
        std::weak_ptr<WindowManager> weak = program.manager;
        chord->onScroll = [weak](const SpaceKey& key, double delta) {
            if (auto manager = weak.lock()) manager->chordScrollBy(delta, key);
        };
        chord->onStep = [weak](std::int64_t steps, std::optional<bool> horizontal, const SpaceKey& key) {
            auto manager = weak.lock();
            if (!manager) return;
            ProcessContext& context = manager->context();
            const auto pointer = DisplayInfo::underPointer(context.displayModel());
            if (!pointer || pointer->uuid != key.displayUUID) return;
            if (context.skyLight().managedDisplayCurrentSpace(key.displayUUID) != key.spaceID) return;
            manager->performChordScrollSteps(steps, horizontal);
        };
        chord->onZoom = [weak](const std::string& sample, const SpaceKey& key, double amount, Point point) {
            auto manager = weak.lock();
            if (!manager) return;
            if (manager->context().skyLight().managedDisplayCurrentSpace(key.displayUUID) != key.spaceID) return;
            manager->zoomGesture(sample, std::nullopt, std::nullopt, amount, point);
        };
        std::weak_ptr<ChordScrollController> weakChord = chord;
        wm.collaborators.onChordInputDisplaysChanged = [weakChord](const std::vector<ChordInputDisplay>& displays) {
            if (auto controller = weakChord.lock()) controller->setInputDisplays(displays);
        };
        wm.publishChordInputDisplays();
        chord->startIfEnabled();
        return chord;
    }); }

    /// Pushes against an outer edge, and the warps they gave.
    std::uint32_t edgePushes = 0;
    std::uint32_t edgeWarps = 0;

    /// Stack items handed to the chrome, summed over the steps.
    std::uint64_t stackItemsFed = 0;

    ~Run() {
        if (edgePushes > 0 && std::getenv("KESTRUNE_RANDOM_SEED"))
            std::cerr << "edge warps: " << edgeWarps << " of " << edgePushes << " pushes" << std::endl;
        if (stackChrome && std::getenv("KESTRUNE_RANDOM_SEED"))
            std::cerr << "stack chrome: " << stackItemsFed << " stack items handed over" << std::endl;
        unwire();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    std::vector<sim::World::WindowRef> liveWindows() {
        std::vector<sim::World::WindowRef> out;
        for (auto& app : program.world.state().apps)
            if (!app.terminated && app.policy == ActivationPolicy::regular && app.bundle != finderBundle)
                for (auto& window : app.windows) out.push_back({&app, &window});
        return out;
    }
    // The user's applications: the Dock, WindowManager and the Finder are left alone.
    std::vector<Pid> runningApps() {
        std::vector<Pid> out;
        for (const auto& app : program.world.state().apps)
            if (!app.terminated && app.policy == ActivationPolicy::regular && app.bundle != finderBundle)
                out.push_back(app.pid);
        return out;
    }

    /// A step, then (hosted runs) the current stacks handed to the chrome.
    void apply(const RandomStep& s) {
        applyStep(s);
        if (stackChrome) feedStackChrome();
    }

    void applyStep(const RandomStep& s) {
        auto& world = program.world;
        const auto windows = liveWindows();
        const auto apps = runningApps();
        const auto pickWindow = [&]() -> std::optional<WindowNumber> {
            if (windows.empty()) return std::nullopt;
            return windows[s.a % windows.size()].window->id;
        };
        const auto frame = [&] {
            const double w = 300 + (s.b % 9) * 100, h = 250 + (s.c % 6) * 100;
            return Rect{{static_cast<double>(s.c % 700), 30.0 + s.b % 200}, {w, h}};
        };
        switch (s.kind) {
        case StepKind::command: {
            const auto& all = CommandIdentity::all();
            const CommandIdentity command = all[s.a % all.size()];
            // An open zoom overview draws the desktop scaled on purpose and
            // defers its layout: its own sequence (ZoomSequenceTests) checks it.
            if (command.kind() == CommandIdentity::Kind::toggleZoomOverview) break;
            const CommandOrigin origin = origins[s.b % std::size(origins)];
            program.run([&](WindowManager& wm) { return wm.performCommand(command, origin); });
            break;
        }
        case StepKind::open:
        case StepKind::openUnvended: {
            if (apps.empty()) break;
            sim::WindowState window;
            // Its application leaves it out of "AXWindows": only a token reaches it.
            window.vended = s.kind == StepKind::open;
            window.title = "w" + std::to_string(s.b);
            window.frame = frame();
            if (s.c % 3 == 0) window.min = Size{350.0 + s.c % 200, 300};
            if (s.c % 4 == 1) window.max = Size{900, 800};
            world.openWindow(apps[s.a % apps.size()], window);
            break;
        }
        case StepKind::close:
            if (auto n = pickWindow()) world.closeWindow(*n);
            break;
        case StepKind::launch: {
            if (apps.size() > 4) break;
            sim::AppState app;
            app.bundle = "com.example.app" + std::to_string(launches);
            app.name = "App" + std::to_string(launches++);
            for (std::uint32_t i = 0; i < 1 + s.b % 3; ++i) {
                sim::WindowState window;
                window.id = world.newWindowNumber();
                window.title = "doc" + std::to_string(i);
                window.frame = frame();
                app.windows.push_back(window);
            }
            world.launch(std::move(app));
            break;
        }
        case StepKind::quit:
            if (apps.size() > 1) world.quit(apps[s.a % apps.size()]);
            break;
        case StepKind::activate:
            if (!apps.empty()) world.activate(apps[s.a % apps.size()]);
            break;
        case StepKind::selfMove:
            if (auto n = pickWindow()) {
                world.selfMove(*n, frame());
            }
            break;
        case StepKind::snapBack:
            // The app takes back a size it refused: a window with a minimum grows back to it.
            if (auto n = pickWindow()) {
                auto ref = world.window(*n);
                if (ref.window && ref.window->min) world.snapToMinimumAfter(*n, 0.1 * (s.b % 5));
            }
            break;
        case StepKind::reincarnate:
            if (auto n = pickWindow()) world.reincarnate(*n, 0, 0.05 * (s.b % 4));
            break;
        // Desktops come and go through the manager's own commands, as Mission Control takes them.
        case StepKind::addDesktop:
            if (world.state().displays[0].desktops.size() < 5) {
                const std::string display = world.state().displays[0].uuid;
                program.run([&](WindowManager& wm) {
                    wm.createDesktopCommand(display);
                    return true;
                });
            }
            break;
        case StepKind::removeDesktop: {
            const auto& desktops = world.state().displays[0].desktops;
            const std::string display = world.state().displays[0].uuid;
            const SpaceId space = desktops[s.a % desktops.size()].id;
            // Windows there are kept: the answer "Just Remove" lets macOS move them.
            const bool asks = program.run([&](WindowManager& wm) {
                return !wm.desktops.creatingDesktop && desktops.size() > 1 &&
                       !wm.windowIDsOnDesktop(display, space).empty();
            });
            if (asks) world.scriptAlertAnswer(1);
            program.run([&](WindowManager& wm) {
                wm.removeDesktop(display, space);
                return true;
            });
            break;
        }
        case StepKind::minimize:
        case StepKind::restore: {
            // The user's click on the window's button, as the application takes it.
            const bool minimize = s.kind == StepKind::minimize;
            std::vector<sim::World::WindowRef> candidates;
            for (const auto& ref : windows)
                if (ref.window->minimized != minimize) candidates.push_back(ref);
            if (candidates.empty()) break;
            const auto& ref = candidates[s.a % candidates.size()];
            const Pid pid = ref.app->pid;
            const WindowNumber id = ref.window->id;
            world.setMinimized(id, minimize);
            // A window restored from the Dock comes back as its application's
            // focused window, with the application in front: a window the manager
            // never observed (one left out of "AXWindows") is announced that way.
            if (!minimize) {
                world.activate(pid);
                world.setMainWindow(pid, id);
                world.setFocusedWindow(pid, id);
            }
            break;
        }
        case StepKind::hide:
            if (!apps.empty()) world.hide(apps[s.a % apps.size()]);
            break;
        case StepKind::unhide: {
            std::vector<Pid> hidden;
            for (const Pid pid : apps)
                if (world.app(pid)->hidden) hidden.push_back(pid);
            if (!hidden.empty()) world.unhide(hidden[s.a % hidden.size()]);
            break;
        }
        case StepKind::plugDisplay: {
            auto& displays = world.state().displays;
            if (displays.size() > 2) break;
            // To the right of the others, with one Desktop of its own. Only the
            // primary's first Desktop may go without a uuid on a Mac: one made
            // for a display is named, as Mission Control names the Desktops it adds.
            double right = 0;
            for (const auto& d : displays) right = std::max(right, d.frame.origin.x + d.frame.size.width);
            sim::DisplayState display;
            display.id = static_cast<DisplayId>(10 + plugs);
            display.uuid = "PLUGGED-" + std::to_string(plugs);
            display.frame = Rect{right, 0, s.b % 2 ? 1920.0 : 1280.0, s.b % 2 ? 1080.0 : 800.0};
            const SpaceId space = 5000 + 2 * plugs++;
            display.desktops.push_back(sim::DesktopState{space, sim::SpaceType::user, "MC-" + std::to_string(space)});
            display.current = space;
            world.addDisplay(display);
            break;
        }
        case StepKind::unplugDisplay: {
            const auto& displays = world.state().displays;
            if (displays.size() > 1) world.removeDisplay(displays[1 + s.a % (displays.size() - 1)].id);
            break;
        }
        case StepKind::rotateDisplay: {
            // The rightmost one: a turn keeps the top-left corner, so turning
            // another could lay it over its neighbour, which no Mac allows.
            const auto& displays = world.state().displays;
            const auto rightmost = std::max_element(displays.begin(), displays.end(), [](const auto& a, const auto& b) {
                return a.frame.origin.x < b.frame.origin.x;
            });
            world.rotateDisplay(rightmost->id);
            break;
        }
        case StepKind::changeRules: {
            // Ignore rules by application and by title, or none at all.
            std::vector<AppRule> rules;
            const auto ignoring = [](std::string bundle, std::optional<std::string> title) {
                AppRule rule;
                rule.bundleID = std::move(bundle);
                rule.titleRegex = std::move(title);
                rule.isIgnored = true;
                return rule;
            };
            switch (s.a % 4) {
            case 0: break;
            case 1: rules.push_back(ignoring("com.example.editor", "^(two|w[0-4])")); break;
            case 2: rules.push_back(ignoring("com.example.terminal", std::nullopt)); break;
            case 3: rules.push_back(ignoring("com.example.editor", "^one")); break;
            }
            program.run([&](WindowManager& wm) {
                wm.rules->setRules(rules);
                return true;
            });
            break;
        }
        case StepKind::toggleAccessories: {
            // An accessory application with a window to manage, started on first use.
            if (!accessoryPid) {
                sim::AppState app;
                app.bundle = "com.example.palette";
                app.name = "Palette";
                app.policy = ActivationPolicy::accessory;
                sim::WindowState window;
                window.id = world.newWindowNumber();
                window.title = "Colours";
                window.frame = frame();
                app.windows.push_back(window);
                accessoryPid = world.launch(std::move(app));
            }
            const bool manage = s.b % 2 == 0;
            program.run([&](WindowManager& wm) {
                wm.context().configStore().set("layout.manage-accessory-windows", JSONValue(manage));
                return true;
            });
            break;
        }
        case StepKind::switcherChoice: {
            // The user picks a random window in the switcher, wherever it is.
            const auto n = pickWindow();
            if (!n) break;
            const auto ref = world.window(*n);
            std::optional<SpaceId> space;
            const sim::DisplayState* home = &world.state().displays.front();
            for (const auto& display : world.state().displays)
                for (const auto& desktop : display.desktops)
                    if (!space && std::find(ref.window->spaces.begin(), ref.window->spaces.end(), desktop.id) !=
                                      ref.window->spaces.end()) {
                        space = desktop.id;
                        home = &display;
                    }
            const std::string displayUUID = home->uuid;
            const Pid pid = ref.app->pid;
            const std::uint64_t element = ref.window->element;
            const std::string title = ref.window->title;
            const bool exact = s.b % 2 == 0;
            program.run([&](WindowManager& wm) {
                SwitcherTarget target;
                target.window.app = *wm.context().host().workspace().application(pid);
                if (element) target.window.element = AXElement{pid, element, 0};
                target.window.windowID = *n;
                target.window.title = title;
                const auto display = displayInfoForUUID(wm.context().displayModel(), displayUUID);
                if (!display) return false;
                target.display = *display;
                target.monitorIndex = 1;
                target.spaceID = space;
                const auto numbers = SpacesService::desktopNumbers(wm.context());
                if (const auto number = space ? numbers.find(*space) : numbers.end(); number != numbers.end())
                    target.desktopIndex = number->second;
                target.desktopIsCurrent = space && world.isCurrentSpace(*space);
                target.exact = exact;
                return wm.switcherSelectWindow(target, {});
            });
            break;
        }
        case StepKind::scrollCanvas: {
            scrolledAwayFrom = world.keyWindow();
            // A burst of one to four scroll events from one source, faster than
            // frames; now and then an amount that is not a number, which must be dropped.
            const auto& displays = world.state().displays;
            const std::string uuid = displays[s.c % displays.size()].uuid;
            constexpr double unusable[] = {std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity()};
            const double amount = s.b % 11 == 0 ? unusable[s.b % 3] : static_cast<double>(s.b % 4001) - 2000;
            const std::uint32_t source = s.a % 5, events = 1 + s.c % 4;
            // The bridge scrolls the display under the pointer.
            if (source >= 3) {
                const Rect& under = displays[s.c % displays.size()].frame;
                world.state().pointer = Point{under.midX(), under.midY()};
            }
            program.run([&](WindowManager& wm) {
                for (std::uint32_t i = 0; i < events; ++i) {
                    if (source == 0) {
                        wm.scrubCanvas(uuid, amount + i * 40);
                    } else if (source == 1) {
                        wm.scrollCanvasBy(uuid, amount / events);
                    } else if (source == 2) {
                        if (auto display = displayInfoForUUID(wm.context().displayModel(), uuid))
                            if (auto current = wm.currentCanvas(*display))
                                wm.chordScrollBy(amount / events, current->first->key);
                    } else if (source == 3) {
                        wm.bridgeScrollTo(amount + i * 40);
                    } else {
                        wm.bridgeScrollBy(amount / events);
                    }
                }
                return true;
            });
            break;
        }
        case StepKind::minimap: {
            // A click in a display's minimap. Positions, Desktop numbers, windows
            // and applications are at times ones that are not (or no longer) there.
            const auto& displays = world.state().displays;
            const std::string uuid = displays[s.c % displays.size()].uuid;
            const auto pickedWindow = pickWindow();
            const WindowNumber window = pickedWindow && s.b % 5 ? *pickedWindow : 999'999;
            const Pid pid = !apps.empty() && s.b % 5 ? apps[s.b % apps.size()] : 99'999;
            switch (s.a % 7) {
            case 0:
                program.run([&](WindowManager& wm) {
                    if (MinimapModel* model = minimapModel(uuid))
                        model->onSelect(static_cast<std::int64_t>(s.b % 8) - 1);
                    else
                        wm.minimapSelect(uuid, static_cast<std::int64_t>(s.b % 8) - 1);
                    return true;
                });
                break;
            case 1:
                // A Desktop pill of this display, or of another one: a display target.
                program.run([&](WindowManager& wm) {
                    wm.minimapSelectDesktop(uuid, static_cast<std::int64_t>(s.b % 7));
                    return true;
                });
                break;
            case 2:
                program.run([&](WindowManager& wm) {
                    wm.minimapFocusIndex(uuid, window, nullptr, s.b % 2 == 0);
                    return true;
                });
                break;
            case 3:
                program.run([&](WindowManager& wm) {
                    wm.minimapFocusFloat(uuid, window, nullptr);
                    return true;
                });
                break;
            case 4:
                program.run([&](WindowManager& wm) {
                    wm.minimapUnhideApp(uuid, pid);
                    return true;
                });
                break;
            case 5: {
                // A minimised chip dropped on a slot, or clicked (slot 0, at the end).
                std::optional<WindowNumber> minimized;
                for (const auto& ref : windows)
                    if (ref.window->minimized && (!minimized || s.b % 2)) minimized = ref.window->id;
                const WindowNumber chip = minimized.value_or(window);
                program.run([&](WindowManager& wm) {
                    MinimapModel* model = minimapModel(uuid);
                    if (model && s.b % 3 != 0)
                        model->onMinimizedToTile(chip, static_cast<std::int64_t>(s.b % 4));
                    else
                        wm.minimapRestoreMinimized(uuid, chip, static_cast<std::int64_t>(s.b % 4), s.b % 3 == 0);
                    return true;
                });
                break;
            }
            case 6: {
                // Close all on a Desktop, confirmed or cancelled.
                const auto& desktops = displays[s.c % displays.size()].desktops;
                const SpaceId space = desktops[s.b % desktops.size()].id;
                const bool asks = program.run([&](WindowManager& wm) { return !wm.windowIDsOnDesktop(uuid, space).empty(); });
                if (asks) world.scriptAlertAnswer(s.b % 3 == 0 ? 1 : 0);
                program.run([&](WindowManager& wm) {
                    wm.closeAllWindowsOnDesktop(uuid, space);
                    return true;
                });
                break;
            }
            }
            break;
        }
        case StepKind::tearOff:
            // A tab dragged out with the button held, dropped a moment later.
            if (auto n = pickWindow()) {
                sim::WindowState torn;
                torn.title = "tab";
                // Where the tab was grabbed, as the script's tear-off puts it.
                torn.frame = world.window(*n).window->frame.offsetBy(30, 30);
                const double seconds = 0.1 + 0.05 * (s.b % 20);
                tearingOff = std::pair{world.window(*n).app->pid, world.now() + seconds};
                world.tearOff(*n, std::move(torn), frame().origin, seconds);
            }
            break;
        case StepKind::tilingOffAndOn:
            // Tiling off for a while (every window handed back), or a window
            // recovery (off, then the forced hand-back again), then on again.
            program.run([&](WindowManager& wm) {
                wm.pauseTiling();
                if (s.b % 2 == 1) wm.handBackForExit(true);
                handBackProblem = handBackProblemOf(wm, "tiling off");
                return true;
            });
            world.advance(0.05 * (s.a % 40));
            program.run([](WindowManager& wm) {
                wm.resumeTiling();
                return true;
            });
            break;
        case StepKind::crashAndRecover:
            // The program's own work settles first, a display change's
            // included: what an application or the user moves at the very
            // moment of a crash stays where it is.
            world.advance(2.0);
            program.settle();
            unwire();
            program.crashAndRecover([&](const RandomisedProgram::Recovery& recovery) {
                recoveryProblem = recoveryProblemOf(recovery);
            });
            wire();
            // The fresh instance's raise worker counts from the start.
            deliveredThrough = 0;
            break;
        case StepKind::orderlyQuit:
            // Kestrune quits in order and a fresh instance starts.
            world.advance(2.0);
            program.settle();
            unwire();
            program.quitAndRestart([&](WindowManager& wm) {
                wm.handBackForExit(false);
                handBackProblem = handBackProblemOf(wm, "the quit");
                return true;
            });
            wire();
            deliveredThrough = 0;
            break;
        case StepKind::click:
            // The user clicks into a window where it shows, or beside it.
            if (auto n = pickWindow()) {
                const Rect at = world.window(*n).window->frame;
                world.click(Point{at.minX() + 10 + s.b % 40, at.minY() + 10 + s.c % 40});
            }
            break;
        case StepKind::stealFocus:
            // An application takes the focus unasked, for one of its windows or its focused one.
            if (auto n = pickWindow()) {
                const Pid pid = world.window(*n).app->pid;
                world.stealFocus(pid, s.b % 2 ? std::optional<WindowNumber>(*n) : std::optional<WindowNumber>());
            }
            break;
        case StepKind::openElsewhere: {
            // A new window on a Desktop of the first display that is not shown.
            if (apps.empty()) break;
            const auto& display = world.state().displays.front();
            std::vector<SpaceId> hidden;
            for (const auto& desktop : display.desktops)
                if (desktop.type == sim::SpaceType::user && desktop.id != display.current) hidden.push_back(desktop.id);
            if (hidden.empty()) break;
            sim::WindowState window;
            window.title = "far" + std::to_string(s.b);
            window.frame = frame();
            window.spaces = {hidden[s.c % hidden.size()]};
            world.openWindow(apps[s.a % apps.size()], window);
            break;
        }
        case StepKind::switchDesktop: {
            // The user's hot key for the Desktop before or after, or one by number: an arrival.
            const CommandIdentity command = s.a % 3 == 0   ? CommandIdentity(CommandIdentity::Kind::prevSpace)
                                            : s.a % 3 == 1 ? CommandIdentity(CommandIdentity::Kind::nextSpace)
                                                           : CommandIdentity::gotoSpace(1 + s.b % 3);
            program.run([&](WindowManager& wm) { return wm.performCommand(command, CommandOrigin::hotkey); });
            break;
        }
        case StepKind::hostingFault: {
            // The window server or the preferences fail tile hosting once: a
            // container refused (hosting stays off from then on, so seldom),
            // the owned-host ledger not synchronised, a bridged container
            // operation refused or dropped.
            constexpr const char* operations[] = {"SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation",
                                                  "SLSBridgedHideSpacesOperation", "SLSBridgedShowSpacesOperation",
                                                  "SLSBridgedCopySpacesForWindowsOperation"};
            const char* operation = operations[s.b % std::size(operations)];
            const auto added = [&] {
                switch (s.a % 8) {
                case 0:
                    return world.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceCreateOperation"}},
                                                  "refuse:reported", 1));
                case 1:
                case 2:
                case 3: return world.addFault(axFault("defaults.synchronize", {}, "error:1", 1));
                case 4:
                case 5: return world.addFault(axFault("bridge.performSync", {{"class", operation}}, "refuse:reported", 1));
                default: return world.addFault(axFault("bridge.performAsync", {{"class", operation}}, "drop", 1));
                }
            }();
            if (!added) throw std::runtime_error("fault refused: " + added.error());
            break;
        }
        case StepKind::chordScroll: {
            // The user scrolls over a display through the chord-scroll tap: with
            // the chord (panning or navigating, as the file says), with the zoom
            // chord, or with no key at all; wheel notches or a trackpad swipe
            // with its momentum.
            scrolledAwayFrom = world.keyWindow();
            const auto& displays = world.state().displays;
            const Rect& under = displays[s.c % displays.size()].frame;
            world.state().pointer = Point{under.midX(), under.midY()};
            const bool pan = s.b % 2 == 0;
            program.run([&](WindowManager& wm) {
                wm.context().configStore().set("mouse.chord-scroll.action", JSONValue(pan ? "pan" : "navigate"));
                chordScroll->pushSnapshot();
                return true;
            });
            constexpr std::uint32_t commandOption = 256 | 2048, shift = 512;
            constexpr std::uint32_t chords[] = {commandOption, commandOption | shift, 0};
            // Now and then while a tab is dragged out with the button held,
            // or with the zoom overview open: the swipe moves nothing then.
            const std::uint32_t during = (s.a >> 8) % 6;
            const auto zoomToggle = [&] {
                program.run([](WindowManager& wm) {
                    return wm.performCommand(CommandIdentity(CommandIdentity::Kind::toggleZoomOverview),
                                             CommandOrigin::hotkey);
                });
                world.advance(0.3);
            };
            if (during == 0) applyStep(RandomStep{StepKind::tearOff, s.a, s.b, s.c});
            const bool zoomed = during == 1 && program.run([](WindowManager& wm) { return !wm.zoom; });
            if (zoomed) zoomToggle();
            world.holdModifiers(chords[s.a % std::size(chords)]);
            const double amount = static_cast<double>(s.b % 601) - 300;
            const bool horizontal = s.c % 3 == 0;
            const std::uint32_t events = 1 + s.a % 5;
            if (s.c % 2 == 0) {
                for (std::uint32_t i = 0; i < events; ++i) world.scroll(amount > 0 ? 1 : -1, 0, false);
            } else {
                constexpr std::int64_t began = 1, changed = 2, ended = 4;
                const double v = horizontal ? 0 : amount / events, h = horizontal ? amount / events : 0;
                world.scroll(v, h, true, began);
                for (std::uint32_t i = 1; i < events; ++i) world.scroll(v, h, true, changed);
                world.scroll(0, 0, true, ended);
                world.scroll(v / 2, h / 2, true, 0, 1);
            }
            world.holdModifiers(0);
            if (zoomed && program.run([](WindowManager& wm) { return wm.zoom.has_value(); })) zoomToggle();
            break;
        }
        case StepKind::noteExpiry: {
            // A window the program sends to the Desktop beside it, to be
            // followed there, that its application takes straight back: the
            // arrival is never confirmed, and the send's note lives its 600 s
            // out (aged here rather than waited for) before a pass forgets it.
            using Sent = std::optional<std::pair<WindowNumber, SpaceId>>;
            const Sent sent = program.run([&](WindowManager& wm) -> Sent {
                const auto target = wm.commandTarget();
                if (!target) return std::nullopt;
                const std::pair<WindowNumber, SpaceId> from{target->window->windowID, target->canvas->key.spaceID};
                const CommandIdentity send =
                    s.a % 2 ? CommandIdentity::sendNextSpace(true) : CommandIdentity::sendPrevSpace(true);
                if (!wm.performCommand(send, CommandOrigin::hotkey)) return std::nullopt;
                return from;
            });
            if (!sent) break;
            (void)world.moveWindowToManagedSpace(sent->first, sent->second);
            world.advance(0.1 * (s.b % 10));
            program.run([](WindowManager& wm) {
                for (auto& [wid, arrival] : wm.model.moveArrivals)
                    if (arrival.followTarget) arrival.at -= 601;
                return true;
            });
            break;
        }
        case StepKind::desktopSwipe: {
            // The user's three-finger swipe across the Desktops of a display:
            // toward the next or the previous, moved and held a while part-way
            // (now and then back at rest), then lifted or cancelled.
            const auto& displays = world.state().displays;
            const Rect under = displays[s.c % displays.size()].frame;
            const Point at{under.midX(), under.midY()};
            world.state().pointer = at;
            const double toward = s.a % 2 ? -1 : 1;
            program.dockSwipe(1, 0, at);
            const std::uint32_t moves = 1 + s.b % 4;
            for (std::uint32_t i = 1; i <= moves; ++i) {
                world.advance(0.02 + 0.05 * ((s.b >> (2 * i)) % 4));
                const bool atRest = (s.b >> 12) % 3 == 0 && i == moves;
                program.dockSwipe(2, toward * (atRest ? 0.0001 : 0.15 * i), at);
            }
            world.advance(0.05 * ((s.a >> 4) % 20));
            program.dockSwipe((s.a >> 9) % 3 == 0 ? 8 : 4, toward * 0.6, at);
            break;
        }
        case StepKind::missionControl:
            missionControl(s, pickWindow);
            break;
        case StepKind::overviewShortcut:
            overviewShortcut(s);
            break;
        case StepKind::stripEdit:
            stripEdit(s, pickWindow);
            break;
        case StepKind::chordDrag:
            chordDrag(s, pickWindow);
            break;
        case StepKind::edgeResize:
            edgeResize(s);
            break;
        case StepKind::appTitleDrag:
            appTitleDrag(s);
            break;
        case StepKind::edgeWarp:
            edgeWarp(s);
            break;
        case StepKind::laneDrop:
            laneDrop(s);
            break;
        case StepKind::selectionEdit:
            selectionEdit(s, pickWindow());
            break;
        case StepKind::windowAction:
            windowAction(s, pickWindow());
            break;
        case StepKind::bridgeCommand:
            bridgeCommand(s, pickWindow());
            break;
        case StepKind::switcherKeys:
            switcherKeys(s);
            break;
        case StepKind::benchSwitch:
            benchSwitch(s);
            break;
        case StepKind::layoutSetting:
            layoutSetting(s);
            break;
        case StepKind::ruleEdit:
            ruleEdit(s);
            break;
        case StepKind::batchAction:
            batchAction(s, pickWindow());
            break;
        case StepKind::wait:
        case StepKind::count:
            world.advance(0.05 * (s.a % 60));
            break;
        }
        // Events reach the manager through its observers before they schedule a
        // refresh; the wait also outlasts an arrival (2.0 s) and a raise's echo (0.35 s).
        world.advance(focusSteps.count(s.kind) ? 2.1 : 0.5);
        program.settle();
        // Any step may raise a window late (a window that comes back after a
        // gap, say): the next step starts past that raise's echo and any
        // arrival, since a report inside them is by design taken as the
        // raise's own or left to the arrival.
        for (int round = 0; round < 4; ++round) {
            const double until = program.run([](WindowManager& wm) {
                double latest = 0;
                if (wm.focus.raiseEcho) latest = std::max(latest, wm.focus.raiseEcho->until);
                for (const auto& echo : wm.focus.supersededFocusEchoes) latest = std::max(latest, echo.stamp.until);
                if (wm.desktops.pendingArrivalFocus) latest = std::max(latest, wm.desktops.pendingArrivalFocus->deadline);
                // A report kept off a restored strip while its arrival holds is
                // read again once the hold is over, up to a hold's length later.
                for (const auto& [key, note] : wm.recovery.recoveryArrivalFocus)
                    latest = std::max(latest, note.at + 2 * CheckpointKeeper::arrivalFocusSeconds + 0.1);
                return latest;
            });
            if (until < world.uptime()) break;
            world.advance(until - world.uptime() + 0.05);
            program.settle();
        }
        // A Desktop transition under way holds every pass on its display; its
        // end asks for the refresh that catches up (within its 2 s time-out).
        for (int wait = 0; wait < 30 && transitionRunning(); ++wait) {
            world.advance(0.1);
            program.settle();
        }
    }

    bool transitionRunning() {
        return program.run([](WindowManager& wm) {
            for (const auto& [canvas, display] : wm.currentCanvases())
                if (wm.desktopTransition().isRunning(display.uuid)) return true;
            return false;
        });
    }

    /// A chord drag of a tiled window, moved or resized, with drop zones or
    /// not: released on a slot of its strip, over another window (a stack),
    /// beside a window of another strip, over another display, at a point
    /// that is none, or cancelled before the release. Once the button is up
    /// nothing of the drag may show.
    template <class Pick>
    void chordDrag(const RandomStep& s, const Pick&) {
        // A chord press takes the primary button, so a tab still torn off under
        // the user's hand is dropped first, and the drop settles before the press.
        auto& world = program.world;
        if ((world.state().mouseButtons & 1) != 0) {
            world.advanceUntil([&] { return (world.state().mouseButtons & 1) == 0; }, 5);
            world.advance(0.5);
            program.settle();
        }
        // A few drags in a row, each with its own window, aim and ending.
        for (std::uint32_t k = 0; k < 3; ++k)
            chordDragOnce({s.kind, s.a + k, s.b + k * 3, s.c * 2'654'435'761u + k});
    }
    void chordDragOnce(const RandomStep& s) {
        auto& world = program.world;
        const auto& displays = world.state().displays;
        const Rect away = displays[s.c % displays.size()].frame;
        const std::uint32_t variant = s.a % 6;
        // A tiled window of a shown canvas that a user could press on: not
        // parked in a corner, its container not hidden, a fair part of it
        // seen; and where another window of its canvas is seen.
        std::optional<WindowNumber> picked;
        const auto drawn = program.run([&](WindowManager& wm) -> std::optional<std::pair<Rect, Rect>> {
            struct Seen {
                WindowNumber wid;
                Rect own;
                Rect other;
            };
            std::vector<Seen> seen;
            for (const auto& [canvas, display] : wm.currentCanvases()) {
                const auto frameOf = [&](const ManagedWindow& w) -> std::optional<Rect> {
                    if (w.parked) return std::nullopt;
                    std::optional<Rect> frame = w.lastManagedRect;
                    if (const auto host = wm.model.tileHosts.host(w.windowID); host && host->admitted) {
                        if (host->hidden) return std::nullopt;
                        frame = host->presented;
                    }
                    if (!frame) return std::nullopt;
                    const Rect shown = frame->intersection(display.visibleFrame);
                    if (shown.isNull() || shown.width() < 40 || shown.height() < 40) return std::nullopt;
                    return shown;
                };
                const auto tiled = canvas->tiledWindows();
                for (std::size_t index = 0; index < tiled.size(); ++index) {
                    const auto own = frameOf(*tiled[index]);
                    if (!own) continue;
                    Rect other = *own;
                    for (std::size_t i = 1; i < tiled.size(); ++i)
                        if (const auto frame = frameOf(*tiled[(index + i) % tiled.size()])) {
                            other = *frame;
                            break;
                        }
                    seen.push_back({tiled[index]->windowID, *own, other});
                }
            }
            if (seen.empty()) return std::nullopt;
            const Seen& chosen = seen[s.b % seen.size()];
            picked = chosen.wid;
            return std::pair{chosen.own, chosen.other};
        });
        const bool trace = std::getenv("KESTRUNE_RANDOM_TRACE") != nullptr;
        // Some presses are given back instead of becoming a drag.
        const bool givenBack = s.b % 7 == 6;
        if (givenBack && !drawn) return chordPressGivenBack(s, std::nullopt);
        if (!drawn || !picked) {
            if (trace) std::cerr << "chord drag: no window to press\n";
            return;
        }
        const auto [own, other] = *drawn;
        const Point start{own.midX() + static_cast<double>(s.c % 41) - 20, own.midY()};
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const Point target = variant == 0   ? Point{start.x + static_cast<double>(s.c % 1401) - 700, start.y}
                             : variant == 1 ? Point{other.midX(), other.minY() + 20}
                             : variant == 2 ? Point{other.maxX() - 10, other.midY()}
                             : variant == 3 ? Point{away.midX(), away.midY()}
                                            : Point{start.x + 90, start.y};
        if (givenBack) return chordPressGivenBack(s, start);
        const bool resize = s.b % 5 == 4;
        // Some resizes press on the boundary below the focused window's strip
        // instead, where the strips share the height (the manager refuses it
        // silently unless strips are on).
        const bool stripHeight = resize && s.a % 2 == 0;
        const bool started = program.run([&](WindowManager& wm) {
            if (stripHeight) {
                for (const auto& [canvas, display] : wm.currentCanvases()) {
                    const auto focused = canvas->focusedWindow();
                    if (!focused || !canvas->lanesEnabled || canvas->laneOrder.size() < 2) continue;
                    ChordDragController::EdgeZone zone;
                    zone.wid = focused->windowID;
                    zone.vertical = true;
                    zone.crossAxis = true;
                    wm.beginEdgeDragResize(zone, false, start);
                    break;
                }
                if (wm.chordDrag()) return true;
            }
            auto hit = wm.chordDragHit(*picked, start);
            // Another window of another canvas may be drawn over it there.
            if (!hit) hit = wm.chordDragHit(std::nullopt, start);
            if (!hit) return false;
            wm.startChordDrag(resize ? ChordDragController::Kind::resize : ChordDragController::Kind::move, *hit,
                              start);
            if (s.c % 2 == 0)
                wm.mutateChordDrag([](std::optional<ChordDragState>& drag) {
                    if (!drag) return false;
                    drag->zones = true;
                    return true;
                });
            return true;
        });
        if (trace)
            std::cerr << "chord drag of window " << *picked << " pressed at (" << start.x << ", " << start.y << "): "
                      << (started ? "started" : "no drag") << "\n";
        if (!started) return;
        // A strip's height moves up or down.
        const Point aim = stripHeight ? Point{start.x, start.y + static_cast<double>(s.c % 301) - 150} : target;
        for (int i = 1; i <= 3; ++i) {
            const Point at{start.x + (aim.x - start.x) * i / 3, start.y + (aim.y - start.y) * i / 3};
            program.run([&](WindowManager& wm) {
                wm.updateChordDragTarget(at);
                return true;
            });
            world.advance(0.02);
        }
        program.run([&](WindowManager& wm) {
            if (variant == 4) {
                // The controller's cancel, then its end when the button comes up.
                wm.clearChordDrag(true);
                wm.cancelChordDrag("edge input lost");
            }
            const bool held = wm.chordDrag().has_value();
            wm.finishChordDrag(variant == 5 ? Point{nan, aim.y} : aim);
            if (trace) std::cerr << "chord drag " << (held ? "dropped" : "ended before the release") << "\n";
            return true;
        });
        world.advance(0.2);
        program.settle();
        if (dragProblem.empty())
            dragProblem = program.run([&](WindowManager& wm) -> std::string {
                if (wm.chordDrag()) return "a chord drag outlived its release";
                if (wm.dragCue().shownText) return "the drop cue shows after the release";
                if (wm.drag.resizeTint) return "the resize tint shows after the release";
                if (wm.drag.chordDragAway) return "the dragged window is still away";
                if (wm.groupFollow()) return "a group still follows after the release";
                for (const auto& [wid, host] : wm.model.tileHosts) {
                    const sim::ContainerState* container = world.container(host.space);
                    if (!container || container->destroying) continue;
                    // Below 0 is a container pinned behind an empty clip, out of sight.
                    if (container->level > 0)
                        return "the container of window " + std::to_string(wid) + " stays lifted";
                    if (container->alpha != 1) return "the container of window " + std::to_string(wid) + " stays dimmed";
                }
                return {};
            });
    }
    /// Where every window of every shown canvas is, in which order, and what
    /// is focused and scrolled. The canvases of Desktops not shown are left
    /// out: background work (the prewarm of unvisited Desktops, their
    /// reconcile) changes them on its own time, whatever the pointer does.
    std::string layoutPicture() {
        return program.run([](WindowManager& wm) {
            std::ostringstream out;
            for (const auto& [canvas, display] : wm.currentCanvases()) {
                const SpaceKey& key = canvas->key;
                out << key.displayUUID << ":" << key.spaceID << " scroll " << canvas->scrollOffset() << " focus "
                    << canvas->focusedIndex << " |";
                for (const auto& window : canvas->windows) {
                    out << " " << window->windowID;
                    if (window->lastManagedRect)
                        out << "@" << window->lastManagedRect->minX() << "," << window->lastManagedRect->minY();
                    if (const auto host = wm.model.tileHosts.host(window->windowID))
                        out << "~" << host->presented.minX() << "," << host->presented.minY();
                }
                out << "\n";
            }
            return out.str();
        });
    }
    /// A chord press that does not become a drag stays the application's:
    /// pressed where no window is (the tap may still report the gesture's
    /// moves and release), or given back by the tap before it was taken (its
    /// probe went to another window, or the button came up first). Nothing
    /// of the layout may move for it.
    void chordPressGivenBack(const RandomStep& s, std::optional<Point> onWindow) {
        auto& world = program.world;
        world.advance(0.3);
        // A Desktop switch still landing (one an activation asked for, say)
        // carries windows between canvases on its own; the press is judged
        // once it has landed.
        world.advanceUntil(
            [&] { return program.manager->context().spaceMover().switchState().pendingSwitches.empty(); }, 5);
        program.settle();
        const std::string before = layoutPicture();
        const bool nowhere = s.c % 2 == 0 || !onWindow;
        const bool dragged = program.run([&](WindowManager& wm) {
            if (nowhere) {
                // A display's menu bar, where no tiled window is drawn.
                const auto displays = DisplayInfo::all(wm.context().displayModel());
                if (displays.empty()) return false;
                const Rect full = displays[s.a % displays.size()].frameFull;
                const Point bar{full.minX() + static_cast<double>(s.c % 997) / 997 * full.width(), full.minY() + 4};
                if (wm.chordDragHit(std::nullopt, bar)) return false;
                for (int i = 1; i <= 3; ++i) wm.updateChordDragTarget(Point{bar.x + 40.0 * i, bar.y + 30.0 * i});
                wm.finishChordDrag(Point{bar.x + 120, bar.y + 90});
            } else {
                wm.noteNativePress(0, *onWindow);
            }
            return wm.chordDrag().has_value();
        });
        if (std::getenv("KESTRUNE_RANDOM_TRACE"))
            std::cerr << "chord press given back " << (nowhere ? "over no window" : "by the tap") << "\n";
        world.advance(0.3);
        program.settle();
        if (!dragProblem.empty()) return;
        if (dragged) dragProblem = "a chord press given back started a drag";
        else if (const std::string after = layoutPicture(); after != before)
            dragProblem = "a chord press given back moved the layout:\n" + before + "to\n" + after;
    }
    /// The first thing a chord drag left showing after its release.
    std::string dragProblem;

    /// A user's press on a tiled window's edge, within the zone the program
    /// publishes for it, as the chord-drag controller hands it on: a resize
    /// session, dragged either way and released, or cancelled before the
    /// release now and then. Once the button is up no session runs and
    /// nothing of it shows.
    void edgeResize(const RandomStep& s) {
        auto& world = program.world;
        const auto zone = program.run([&](WindowManager& wm) -> std::optional<ChordDragController::EdgeZone> {
            std::vector<ChordDragController::EdgeZone> zones;
            for (const auto& z : wm.tileHosting.edgeZones)
                if (!z.crossAxis) zones.push_back(z);
            if (zones.empty()) return std::nullopt;
            return zones[s.a % zones.size()];
        });
        if (!zone) return;
        const Point press{zone->rect.midX(), zone->rect.midY()};
        const double travel = static_cast<double>(s.c % 401) - 200;
        world.moveMouse(press);
        world.mouseDown(0);
        program.run([&](WindowManager& wm) {
            wm.beginEdgeDragResize(*zone, false, press);
            return true;
        });
        Point at = press;
        for (int i = 1; i <= 3; ++i) {
            (zone->vertical ? at.y : at.x) += travel / 3;
            world.moveMouse(at);
            program.run([&](WindowManager& wm) {
                wm.updateChordDragTarget(at);
                return true;
            });
            world.advance(0.02);
        }
        world.mouseUp(0);
        program.run([&](WindowManager& wm) {
            if (s.b % 8 == 5) wm.cancelChordDrag("edge input lost");
            wm.finishChordDrag(at);
            return true;
        });
        world.advance(0.3);
        program.settle();
        if (dragProblem.empty())
            dragProblem = program.run([&](WindowManager& wm) -> std::string {
                if (wm.resizeSession()) return "a resize session outlived its release";
                if (wm.chordDrag()) return "a chord drag outlived the edge's release";
                if (wm.drag.resizeTint) return "the resize tint shows after the edge's release";
                for (const auto& [wid, host] : wm.model.tileHosts)
                    if (host.resizing) return "the host of window " + std::to_string(wid) + " stays resizing";
                return {};
            });
        // The arrival of a focus the commit gave.
        world.advance(1.6);
    }

    /// The user holding a tiled window's title bar where it is drawn, and its
    /// application moving the window along (a title drag the program does not
    /// take), then letting go. The pointer stays on the displays: a title bar
    /// is pressed where it shows (a parked window's, on its sliver if at all),
    /// and a drag towards where no display is stops at the display's edge.
    void appTitleDrag(const RandomStep& s) {
        auto& world = program.world;
        const auto picked = program.run([&](WindowManager& wm) -> std::optional<WindowNumber> {
            std::vector<WindowNumber> tiled;
            for (const auto& [canvas, display] : wm.currentCanvases())
                for (const auto& window : canvas->tiledWindows()) tiled.push_back(window->windowID);
            if (tiled.empty()) return std::nullopt;
            return tiled[s.a % tiled.size()];
        });
        if (!picked) return;
        const auto ref = world.window(*picked);
        if (!ref.window) return;
        const auto drawn = world.drawing(ref);
        if (!drawn) return;
        const auto& displays = world.state().displays;
        const auto holding = [&](Point p) -> const sim::DisplayState* {
            for (const auto& display : displays)
                if (display.frame.contains(p)) return &display;
            return nullptr;
        };
        Point from{drawn->bounds.midX() + static_cast<double>(s.c % 41) - 20, drawn->bounds.minY() + 4};
        if (!holding(from)) {
            const Rect bar{drawn->bounds.minX(), drawn->bounds.minY(), drawn->bounds.width(), 8};
            for (const auto& display : displays)
                if (const Rect shown = bar.intersection(display.frame); !shown.isEmpty()) {
                    from = Point{shown.midX(), shown.midY()};
                    break;
                }
        }
        const sim::DisplayState* home = holding(from);
        if (!home) return;
        Point to{from.x + static_cast<double>(s.b % 1201) - 600, from.y + static_cast<double>(s.c % 61) - 30};
        if (!holding(to)) {
            const Rect& f = home->frame;
            to = Point{std::clamp(to.x, f.minX(), f.maxX() - 1), std::clamp(to.y, f.minY(), f.maxY() - 1)};
        }
        world.drag(from, to, 0);
        // Past the drag settle and the arrival of the focus the press gave.
        world.advance(1.6);
    }

    /// The user pushes the pointer into the outer left or right edge of the
    /// displays (plugging a second one in first, if need be) and holds it
    /// there past the delay, once to three times. The pointer leaves the
    /// source display only for the ring's next one, where the warp lands it.
    void edgeWarp(const RandomStep& s) {
        auto& world = program.world;
        if (world.state().displays.size() < 2) applyStep(RandomStep{StepKind::plugDisplay, s.a, s.b, s.c});
        if (world.state().displays.size() < 2) return;
        setEdgeWarp(true);
        // Half the time edge scroll shares the edges: the strip scrolls to its end before the pointer crosses.
        const bool scrolling = (s.c >> 31) != 0;
        if (scrolling) {
            // Its scroll moves the canvas's focus without raising, as a chord pan does.
            scrolledAwayFrom = world.keyWindow();
            setEdgeScroll(true);
        }
        for (std::uint32_t push = 0; push <= s.a % 3 && warpProblem.empty(); ++push) {
            const auto& displays = world.state().displays;
            const auto byX = [](const auto& a, const auto& b) { return a.frame.origin.x < b.frame.origin.x; };
            const auto left = std::min_element(displays.begin(), displays.end(), byX);
            const auto right = std::max_element(displays.begin(), displays.end(), [](const auto& a, const auto& b) {
                return a.frame.origin.x + a.frame.size.width < b.frame.origin.x + b.frame.size.width;
            });
            // Side by side along x, the ring runs left to right and wraps.
            const bool toRight = ((s.b >> push) & 1) != 0;
            const sim::DisplayState from = toRight ? *right : *left;
            const sim::DisplayState to = toRight ? *left : *right;
            const Rect f = from.frame;
            const double y = f.origin.y + f.size.height * static_cast<double>((s.c >> (4 * push)) % 15 + 1) / 16;
            const double edge = toRight ? f.origin.x + f.size.width - 1 : f.origin.x;
            world.moveMouse(Point{toRight ? edge - 40 : edge + 40, y});
            world.advance(0.1);
            world.moveMouse(Point{edge, y});
            world.advance(EdgeWarpController::delayFallback + 0.1);
            ++edgePushes;
            const Point at = world.state().pointer;
            const auto contains = [&](const Rect& r) {
                return at.x >= r.origin.x && at.x < r.origin.x + r.size.width && at.y >= r.origin.y &&
                       at.y < r.origin.y + r.size.height;
            };
            if (contains(f)) continue;
            ++edgeWarps;
            if (!contains(to.frame))
                warpProblem = "an edge warp from display " + std::to_string(from.id) + " left the pointer at (" +
                              std::to_string(at.x) + "," + std::to_string(at.y) + "), not on display " +
                              std::to_string(to.id);
            // Past the bounce guard before the next push.
            world.advance(EdgeWarpEngine::bounceSeconds);
        }
        if (scrolling) setEdgeScroll(false);
        setEdgeWarp(false);
    }
    void setEdgeScroll(bool on) {
        program.run([&](WindowManager& wm) {
            wm.context().configStore().set("mouse.edge-scroll.enabled", JSONValue(on));
            edgeScrollController->applyEnabled();
            return true;
        });
    }
    void setEdgeWarp(bool on) {
        program.run([&](WindowManager& wm) {
            wm.context().configStore().set("mouse.edge-warp.enabled", JSONValue(on));
            edgeWarpController->applyEnabled();
            return true;
        });
        program.world.runUntilIdle(0);
    }
    std::string warpProblem;

    /// A window dragged into a strip in the minimap or the switcher: the
    /// destination and its index at random, the desktop at times one not shown;
    /// dropped when the admission allows it, else the refusal explained.
    void laneDrop(const RandomStep& s) {
        // A quarter of them reorder strips, a quarter report a window taller than asked.
        if ((s.c >> 14) % 4 == 2) return stripReorder(s);
        if ((s.c >> 14) % 4 == 3) return refitReport(s);
        program.run([&](WindowManager& wm) {
            const auto current = wm.currentCanvases();
            if (current.empty()) return false;
            const auto& [canvas, display] = current[s.a % current.size()];
            const auto tiled = canvas->tiledWindows();
            const WindowNumber window = tiled.empty() || s.b % 7 == 0 ? 999'999 : tiled[s.b % tiled.size()]->windowID;
            const auto occupied = canvas->occupiedLanes();
            const auto lane = [&](std::uint32_t pick) {
                return occupied.empty() || pick % 9 == 0 ? LaneID("gone") : occupied[pick % occupied.size()];
            };
            LaneLayout::Destination destination;
            switch (s.c % 4) {
            case 0: destination = LaneLayout::ToLane{lane(s.c >> 4), 0}; break;
            case 1: destination = LaneLayout::NewLane{(s.c >> 4) % 2 ? std::optional(lane(s.c >> 5)) : std::nullopt}; break;
            case 2: destination = LaneLayout::NewLaneBelow{}; break;
            default: destination = LaneLayout::NewLaneAbove{}; break;
            }
            const auto index = static_cast<std::int64_t>((s.c >> 12) % 6) - 1;
            const bool minimap = (s.b >> 8) % 2 == 0;
            const SpaceId space = canvas->key.spaceID + ((s.b >> 9) % 4 == 0 ? 1 : 0);
            if (wm.laneDragPreview(display.uuid, space, minimap, window, destination, index)) {
                // The switcher's drop moves the strip's focus to the window and
                // leaves raising it to the switcher's own close, like a scroll.
                const auto key = program.world.keyWindow();
                if (wm.dropWindowInLane(display.uuid, space, minimap, window, destination, index, minimap) &&
                    !minimap)
                    scrolledAwayFrom = key;
            } else
                wm.explainLaneDropRefusal(display.uuid, window, destination, index);
            return true;
        });
    }

    /// A strip reorder by command, or by a request made now or from a snapshot
    /// that a move of the same strip made stale, dragged or from the menu.
    void stripReorder(const RandomStep& s) {
        program.run([&](WindowManager& wm) {
            const auto current = wm.currentCanvases();
            if (current.empty()) return false;
            const auto& [canvas, display] = current[s.a % current.size()];
            const auto up = (s.b >> 3) % 2 == 0;
            if (s.b % 3 == 0) {
                const std::vector<LaneID> before = canvas->laneOrder;
                if (!wm.moveFocusedStrip(up ? LaneDirection::up : LaneDirection::down) || canvas->laneOrder == before)
                    return true;
            } else {
                StripReorderRequest request;
                request.key = canvas->key;
                const auto occupied = canvas->occupiedLanes();
                for (const LaneID& lane : occupied) {
                    request.visible.push_back(lane.raw);
                    for (const auto& window : canvas->windowsInLane(lane)) request.members[lane.raw].push_back(window->windowID);
                }
                if (occupied.empty()) return false;
                request.source = occupied[s.c % occupied.size()].raw;
                const auto stepped = request.stepped(!up);
                if (!stepped) return false;
                const bool dragged = (s.b >> 4) % 2 == 0;
                if (s.b % 3 == 2) wm.applyStripReorder(*stepped, dragged);
                const std::vector<LaneID> before = canvas->laneOrder;
                if (wm.applyStripReorder(*stepped, dragged) && s.b % 3 == 2)
                    reorderProblem = "a stale reorder request was applied on space " + std::to_string(canvas->key.spaceID);
                if (canvas->laneOrder == before) return true;
            }
            const double tileCross = LaneMoves::tileCross(display, currentLayoutConfiguration(wm.settings()));
            std::vector<LaneID> kept;
            for (const LaneID& lane : canvas->laneOrder)
                if (!canvas->windowsInLane(lane).empty()) kept.push_back(lane);
            for (std::size_t i = 1; i + 1 < kept.size(); ++i)
                for (const auto& window : canvas->windowsInLane(kept[i]))
                    if (window->minCross && *window->minCross > tileCross + 1 && reorderProblem.empty())
                        reorderProblem = "window " + std::to_string(window->windowID) + " taller than the display in middle strip " +
                                         kept[i].raw;
            return true;
        });
    }

    /// A tile placement's report of a window taller than asked, now and then not a number.
    void refitReport(const RandomStep& s) {
        program.run([&](WindowManager& wm) {
            const auto current = wm.currentCanvases();
            if (current.empty()) return false;
            const auto& [canvas, display] = current[s.a % current.size()];
            const auto tiled = canvas->tiledWindows();
            if (tiled.empty()) return false;
            const double heights[] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                      200.0 + s.c % 1200, display.visibleFrame.height() + s.c % 300};
            wm.refitLaneForWindowHeight(tiled[s.b % tiled.size()]->windowID, display, heights[(s.b >> 5) % 4]);
            return true;
        });
    }

    /// One window from the minimap or its menu: float to tile at a slot, tile
    /// to float, minimize, the menu's toggle, close and quit (of the
    /// applications the run launched), and a float rule for its title.
    /// Windows and displays are at times ones that are not there.
    /// A minimap selection click, select all or clear, a group menu action, a block reorder or an arrange.
    void selectionEdit(const RandomStep& s, std::optional<WindowNumber> picked) {
        const WindowNumber window = picked && s.b % 6 ? *picked : 999'999;
        const auto& displays = program.world.state().displays;
        const std::string uuid = displays[s.c % displays.size()].uuid;
        program.run([&](WindowManager& wm) {
            const auto current = wm.currentCanvas(uuid);
            const auto located = wm.locateWindow(window);
            switch (s.a % 10) {
            case 0:
            case 1:
            case 2:
                if (current)
                    wm.applySelection(*current->first, window, static_cast<SelectionIntent>(s.a % 10), current->second);
                break;
            case 3: wm.selectAllOnDesktop(uuid); break;
            case 4: wm.clearDesktopSelection(uuid); break;
            case 5:
                if (located) {
                    const auto targets = wm.menuSelectionTargets(window);
                    wm.lockAsGroup(located->canvas, located->display, std::set<WindowNumber>(targets.begin(), targets.end()));
                }
                break;
            case 6:
                if (located) wm.removeFromGroup(*located->canvas, located->display, window);
                break;
            case 7:
                if (located) wm.ungroup(*located->canvas, located->display, window);
                break;
            case 8: {
                if (!located) break;
                const auto members = wm.groupMemberMap(*located->canvas);
                const auto member = members.find(window);
                const auto at = wm.groupLocation(window);
                if (member != members.end() && member->second.nextColumn && at)
                    wm.splitGroup({member->second.group, member->second.column, *member->second.nextColumn, *at});
                break;
            }
            case 9:
                if (s.b % 2 && current)
                    wm.arrangeStrip(*current->first, current->second);
                else
                    wm.minimapReorderBlock(uuid, static_cast<std::int64_t>(s.b % 6));
                break;
            }
            return true;
        });
    }

    /// A batch on a selection of a few tiled windows of the picked window's
    /// canvas (or on the one there already): float or tile, minimize, close
    /// with a scripted answer, quit of the applications the run launched,
    /// sends to a display and a desktop, a drop on another display's desktop,
    /// the switcher's drop, and grouping into a stack.
    void batchAction(const RandomStep& s, std::optional<WindowNumber> picked) {
        const WindowNumber window = picked && s.b % 6 ? *picked : 999'999;
        const auto& displays = program.world.state().displays;
        const std::string uuid = displays[s.c % displays.size()].uuid;
        const auto spaces = [&] {
            std::vector<SpaceId> out;
            for (const auto& display : displays)
                for (const auto& desktop : display.desktops) out.push_back(desktop.id);
            return out;
        }();
        const SpaceId space = spaces.empty() ? 0 : spaces[(s.c >> 3) % spaces.size()];
        const bool asks = program.run([&](WindowManager& wm) {
            const auto located = wm.locateWindow(window);
            if (located && (s.b >> 1) % 2) {
                Canvas& canvas = *located->canvas;
                canvas.selection.clear();
                const auto tiled = canvas.tiledWindows();
                for (std::size_t i = 0; i < tiled.size() && i < 2 + (s.c >> 6) % 3; ++i)
                    canvas.selection.toggle(tiled[(i + s.b) % tiled.size()]->windowID);
                if (canvas.containsWindow(window) && !canvas.selection.contains(window)) canvas.selection.toggle(window);
            }
            return wm.batchTargets(window).size() > 1;
        });
        // Only a close or quit of several asks; an answer left over would answer another step's alert.
        if (asks && s.a % 10 == 3) program.world.scriptAlertAnswer((s.b >> 4) % 2);
        program.run([&](WindowManager& wm) {
            switch (s.a % 10) {
            case 0:
            case 1: wm.batchFloat(window); break;
            case 2: wm.batchMinimize(window); break;
            case 3: wm.batchClose(window); break;
            case 4: {
                bool launched = true;
                for (const WindowNumber id : wm.batchTargets(window)) {
                    const auto target = wm.locateWindow(id);
                    const auto bundle = target ? target->window->app.bundleIdentifier : std::nullopt;
                    launched = launched && bundle && bundle->rfind("com.example.app", 0) == 0;
                }
                if (launched) wm.batchQuit(window);
                break;
            }
            case 5: wm.batchMoveToAdjacentDisplay(window, s.c % 2 ? 1 : -1); break;
            case 6:
                if (MinimapModel* model = minimapModel(uuid))
                    model->onSendToDesktop(window, space);
                else
                    wm.batchSendToSpace(window, space);
                break;
            case 7: wm.batchSendToDisplay(window, space, uuid, s.c % 3 == 0); break;
            case 8: (void)wm.switcherDropOnSpace(wm.batchTargets(window), space, {}); break;
            default: (void)wm.groupSelectedVerticalSplit(window, s.c % 2 ? std::optional(uuid) : std::nullopt); break;
            }
            // No batch leaves a float in a held set.
            for (const auto& [key, canvas] : wm.model.canvases) {
                std::set<WindowNumber> held;
                for (const auto& [lane, ids] : canvas->laneHeld) held.insert(ids.begin(), ids.end());
                if (const auto single = canvas->heldGroup()) held.insert(single->begin(), single->end());
                for (const auto& w : canvas->windows)
                    if (w->isFloating() && held.count(w->windowID))
                        batchProblem = "window " + std::to_string(w->windowID) + " floats in a held set of space " +
                                       std::to_string(key.spaceID) + " after a batch";
            }
            return true;
        });
    }

    /// The queue of batch sends stood still longer than its busy attempts allow.
    std::string batchQueueProblem() {
        const auto [queued, now] = program.run([&](WindowManager& wm) {
            return std::pair(wm.notes.pendingBatchSends.size(), program.world.now());
        });
        if (queued != queuedSends || queued == 0) {
            queuedSends = queued;
            queueChangedAt = now;
            return {};
        }
        if (now - queueChangedAt > 13 * BatchSendQueue::drainDelay + 0.05)
            return std::to_string(queued) + " batch sends queued unchanged for " + std::to_string(now - queueChangedAt) +
                   " s";
        return {};
    }

    /// The user opens the switcher through the dispatcher (search or jump
    /// mode, now and then the canvas, or the card turned into it, with a
    /// scroll, Command-scroll or pinch on the board and perhaps a toggle that
    /// cancels it), types a prefix of a window's title, or a label it shows
    /// (or one it does not), then Return or Escape; what is still shown then
    /// is closed with Escape. While it shows it holds the keyboard on the
    /// pointer's display, and once every key is up nothing waits for a release.
    void switcherKeys(const RandomStep& s) {
        auto& world = program.world;
        const bool jump = s.a % 2 == 1;
        const std::uint32_t canvasWay = (s.a >> 1) % 8;
        switcherCommitted.reset();
        // A switcher a command step left open, perhaps behind another application, closes first.
        program.run([this](WindowManager&) {
            if (switcher->visible) switcher->hide(true, true);
            return true;
        });
        const auto perform = [&](CommandIdentity::Kind kind) {
            program.run([&](WindowManager& wm) { return wm.performCommand(CommandIdentity(kind), CommandOrigin::hotkey); });
            world.advance(0.05);
        };
        using Kind = CommandIdentity::Kind;
        perform(canvasWay == 0 ? Kind::toggleInfiniteCanvas : jump ? Kind::openJump : Kind::toggleSwitcher);
        if (canvasWay == 1) perform(Kind::toggleInfiniteCanvas);
        if (canvasWay <= 1) {
            switch ((s.a >> 4) % 4) {
                case 0:
                    world.holdModifiers(KeyModifiers::commandBit);
                    world.scroll((s.a >> 6) % 2 ? 1 : -1, 0, false);
                    world.holdModifiers(0);
                    break;
                case 1: world.scroll(static_cast<double>((s.a >> 6) % 41) - 20, 7, true); break;
                // Any magnification a trackpad may report, a collapsing one included.
                default: world.magnify(static_cast<double>((s.a >> 6) % 31) / 10 - 1.5); break;
            }
            world.advance(0.05);
            if ((s.a >> 11) % 4 == 0) perform(Kind::toggleInfiniteCanvas);
        }
        if (!program.run([this](WindowManager&) { return switcher->visible; })) return;
        switcherMonitor = program.run([this](WindowManager&) { return switcher->mouseDownMonitor; });
        const auto shownProblem = [&](const char* when) {
            if (!switcherProblem.empty()) return;
            switcherProblem = program.run([this](WindowManager& wm) -> std::string {
                if (!switcher->visible) return {};
                const auto pointer = DisplayInfo::underPointer(wm.context().displayModel());
                std::size_t keys = 0;
                std::string keyDisplay;
                for (const auto& [uuid, panel] : switcher->panels)
                    if (panel->panels().isKey(panel->id())) {
                        ++keys;
                        keyDisplay = uuid;
                    }
                if (keys != 1) return std::to_string(keys) + " key switcher panels";
                if (pointer && keyDisplay != pointer->uuid)
                    return "the key switcher panel is on " + keyDisplay + ", the pointer on " + pointer->uuid;
                if (!switcher->mouseDownMonitor) return "a shown switcher without its monitor";
                return {};
            });
            if (!switcherProblem.empty()) switcherProblem = std::string("switcher ") + when + ": " + switcherProblem;
        };
        shownProblem("opened");

        // What to type: a title's prefix, or a label (one in ten not one it shows).
        const std::string text = program.run([&](WindowManager&) -> std::string {
            SwitcherModel& model = switcher->model;
            if (jump) {
                std::vector<std::string> labels;
                for (const auto& [window, label] : model.jumpLabels())
                    if (label != "Unavailable") labels.push_back(label);
                if (labels.empty() || s.b % 10 == 0) return "9z";
                std::string label = labels[s.b % labels.size()];
                for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return label;
            }
            if (model.targets.empty()) return {};
            const std::string& title = model.targets[s.b % model.targets.size()].window.title;
            return title.substr(0, 1 + s.c % std::max<std::size_t>(title.size(), 1));
        });
        const sim::KeyboardState& keyboard = world.state().keyboard;
        const auto layout = keyboard.layouts.find(keyboard.layout);
        if (layout != keyboard.layouts.end())
            for (std::size_t at = 0; at < text.size(); ++at) {
                // A character the layout cannot type is left out.
                const auto typed = sim::LayoutTyping::presses(layout->second, text.substr(at, 1));
                if (const auto* presses = std::get_if<std::vector<sim::LayoutTyping::Press>>(&typed))
                    for (const auto& press : *presses) {
                        world.pressKey(press.keyCode, press.carbonModifiers);
                        world.advance(0.02);
                    }
            }
        shownProblem("typed into");
        const auto waiting = [this](WindowManager&) {
            return switcher->visible &&
                   (switcher->pendingReleaseAction || switcher->pendingJumpID || switcher->pendingJumpCancel);
        };
        if (switcherProblem.empty() && program.run(waiting))
            switcherProblem = "the switcher waits for a release with every key up";
        world.pressKey(s.c % 2 == 0 ? 36 : 53, 0);  // Return or Escape
        world.advance(0.05);
        for (int escapes = 0; escapes < 3 && program.run([this](WindowManager&) { return switcher->visible; }); ++escapes) {
            world.pressKey(53, 0);
            world.advance(0.05);
        }
        program.settle();
        if (switcherProblem.empty() && switcherCommitted) {
            const WindowNumber committed = *switcherCommitted;
            const bool managed = program.run([&](WindowManager& wm) {
                for (const auto& window : wm.allManagedWindows())
                    if (window->windowID == committed) return !window->minimized && !window->nativeFullscreenSuspended;
                return false;
            });
            if (managed && world.keyWindow() != committed)
                switcherProblem = "the switcher committed " + std::to_string(committed) + ", the key window is " +
                                  (world.keyWindow() ? std::to_string(*world.keyWindow()) : std::string("none"));
        }
        switcherCommitted.reset();
    }

    /// A hidden switcher shows no panel, watches no event and is back to its
    /// card with every canvas announcement answered (the pointer resumed).
    std::string hiddenSwitcherProblem() {
        if (!switcher) return {};
        std::string problem = program.run([this](WindowManager&) -> std::string {
            if (switcher->visible) return {};
            for (const auto& [uuid, panel] : switcher->panels)
                if (panel->panels().isVisible(panel->id())) return "a hidden switcher's panel is visible on " + uuid;
            if (switcher->mouseDownMonitor) return "a hidden switcher keeps its monitor";
            if (switcherCanvasesShown != 0)
                return "a hidden switcher left " + std::to_string(switcherCanvasesShown) + " canvas announcements unanswered";
            if (switcher->model.presentation() != SwitcherPresentation::card) return "a hidden switcher presents its canvas";
            return {};
        });
        if (problem.empty() && switcherMonitor && !switcher->visible) {
            // The monitor it had while shown is gone from the Mac too.
            const auto watching = program.world.monitors().localWatching(program.host->pid(), 1);
            if (std::find(watching.begin(), watching.end(), *switcherMonitor) != watching.end())
                problem = "a hidden switcher's local monitor still watches presses";
        }
        return problem;
    }

    /// The user edits a rule on the Rules tab for one of the applications:
    /// adds one, removes one, turns Float or Ignore over, or sets a width.
    /// The pane is built afresh over the running manager's rules store,
    /// whose change the manager takes up 0.25 s later.
    void ruleEdit(const RandomStep& s) {
        program.run([&](WindowManager& wm) {
            WindowManager* manager = &wm;
            RulesEditorView pane(wm.rules, [manager] { manager->retile(); }, [manager] { manager->relayoutAllCanvases(); },
                                 program.context.get());
            pane.isVisible = true;
            ViewHost view(program.context->textSystem(), [] { return 0.0; });
            view.setRoot([&pane] { return pane.node(ViewEnvironment{}); }, RulesEditorView::minimumWidth);
            constexpr const char* bundles[] = {"com.example.editor", "com.example.terminal"};
            const std::string bundle = bundles[s.c % 2];
            const auto ruleOf = [&]() -> std::optional<UUID> {
                for (const AppRule& rule : wm.rules->rules())
                    if (rule.bundleID == bundle && !rule.titleRegex) return rule.id;
                return std::nullopt;
            };
            std::optional<UUID> id = ruleOf();
            if (!id || s.a % 5 == 0) {
                pane.addRule();
                id = wm.rules->rules().back().id;
                AppSelector::type(pane.ruleBinding(*id), bundle);
                view.rebuild();
            }
            const auto toggle = [&](const char* cell) {
                if (!view.performAccessibilityAction(RulesEditorView::cellID(*id, cell), "toggle") && settingProblem.empty())
                    settingProblem = std::string("the Rules tab has no ") + cell + " box to toggle";
            };
            switch (s.a % 5) {
            case 1:
                pane.selection = id;
                pane.removeSelectedRule();
                break;
            case 2: toggle("float"); break;
            case 3: toggle("ignore"); break;
            case 4:
                toggle("width.box");
                // On, the slider moves to one of its steps.
                if (const auto rule = pane.ruleBinding(*id); rule.value().widthFraction)
                    rule.write(RuleEdit::widthFraction(rule.value(), 0.05 * (1 + s.b % 20)));
                break;
            }
            return true;
        });
        // The manager takes the rules up once they rest.
        program.world.advance(0.3);
    }

    /// With only application rules, no managed window is one they ignore
    /// once the manager took the rules up.
    std::string ignoredProblem(WindowManager& wm) {
        const auto& rules = wm.rules->rules();
        if (wm.refreshing.rulesChangeWork || wm.tileHosting.tilingPaused ||
            std::ranges::any_of(rules, [](const AppRule& rule) { return rule.titleRegex.has_value(); }))
            return {};
        for (const auto& [key, canvas] : wm.model.canvases)
            for (const auto& window : canvas->windows)
                if (RuleResolver::resolvedIsIgnored(rules, window->app.bundleIdentifier, std::string_view()) == true)
                    return "window " + std::to_string(window->windowID) + " of an ignored application is managed";
        return {};
    }

    /// What a Layout tab step could not do (a control missing); empty when nothing.
    std::string settingProblem;

    /// The user works the Layout tab: a gap stepper click, Maximize solo
    /// window, a placement picker or an orientation picker (Auto among its
    /// choices). The pane is built afresh over the running manager, whose
    /// settings-changed callback re-lays out every canvas as the
    /// application's does.
    void layoutSetting(const RandomStep& s) {
        program.run([&](WindowManager& wm) {
            PreferencesModel model;
            model.setTab(PreferencesWindowController::Tab::layout);
            WindowManager* manager = &wm;
            GeneralSettingsView pane([manager] { manager->relayoutAllCanvases(); }, PreferenceHooks{}, model,
                                     program.context.get());
            ViewHost view(program.context->textSystem(), [] { return 0.0; });
            view.setRoot([&pane] { return pane.node(ViewEnvironment{}); }, GeneralSettingsView::defaultPaneWidth);
            std::string id = "settings.layout.";
            std::string action;
            switch (s.a % 4) {
            case 0: {
                constexpr const char* gaps[] = {"inner", "outerHorizontal", "outerVertical"};
                id += std::string("gap.") + gaps[s.b % 3] + ".stepper";
                action = s.c % 3 == 0 ? "decrement" : "increment";
                break;
            }
            case 1:
                id += "maximizeSolo";
                action = "toggle";
                break;
            case 2:
                id += s.b % 2 == 0 ? "newWindowPlacement" : "movedWindowPlacement";
                action = "select:" + std::to_string(s.c % 2);
                break;
            case 3: {
                const auto displays = DisplayInfo::all(wm.context().displayModel());
                if (displays.empty()) return true;
                id += "display." + displays[s.b % displays.size()].uuid;
                // -1 is Auto.
                action = "select:" + std::to_string(static_cast<int>(s.c % 3) - 1);
                break;
            }
            }
            if (!view.performAccessibilityAction(id, action) && settingProblem.empty())
                settingProblem = "the Layout tab has no " + id + " to " + action;
            return true;
        });
    }

    /// The stored gaps and each display's stored axis are what every canvas
    /// of a current Desktop was last laid out with; a canvas whose layout is
    /// deferred (tiling paused, Mission Control, a Desktop transition, the
    /// zoom overview, a tab drag, a held display) is laid out once that ends.
    std::string relayoutProblem(WindowManager& wm) {
        const ConfigStore& store = *wm.context().sharedConfigStore();
        const auto stored = [&](const std::string& key) -> std::optional<JSONValue> {
            const auto reply = store.value(key);
            if (!reply || !reply->explicit_) return std::nullopt;
            return reply->value;
        };
        const auto gap = [&](const char* key, double fallback) {
            const auto value = stored(key);
            return value ? value->doubleValue().value_or(fallback) : fallback;
        };
        const double inner = gap("layout.inner-gap", 8);
        const double outerH = gap("layout.outer-gap-horizontal", 0);
        const double outerV = gap("layout.outer-gap-vertical", 0);
        if (wm.tileHosting.tilingPaused) return {};
        for (const auto& [canvas, display] : wm.currentCanvases()) {
            const std::string space = std::to_string(canvas->key.spaceID);
            const auto axisValue = stored("displays." + display.uuid + ".axis");
            const std::string axisName = axisValue ? axisValue->stringValue().value_or("") : "";
            const Axis axis = axisName == "vertical"     ? Axis::vertical
                              : axisName == "horizontal" ? Axis::horizontal
                              : display.frameFull.width() < display.frameFull.height() ? Axis::vertical
                                                                                       : Axis::horizontal;
            if (canvas->lastAxis && *canvas->lastAxis != axis)
                return "canvas of space " + space + " laid out along the other axis than display " + display.uuid +
                       " stores";
            const bool deferred =
                wm.tileHosting.tileOverviewHeld || wm.desktopTransition().isRunning(display.uuid) ||
                wm.zoomShowsDesktop(canvas->key) ||
                (wm.tileHosting.tabDrag && wm.tileHosting.tabDrag->keys.count(canvas->key)) ||
                wm.recovery.recoveryReadiness.held().count(display.uuid);
            const auto& applied = canvas->appliedLayoutConfiguration;
            if (deferred || !applied) continue;
            if (applied->innerGap != inner || applied->outerGapHorizontal != outerH ||
                applied->outerGapVertical != outerV)
                return "canvas of space " + space + " laid out with gaps " + std::to_string(applied->innerGap) + "/" +
                       std::to_string(applied->outerGapHorizontal) + "/" + std::to_string(applied->outerGapVertical) +
                       ", stored " + std::to_string(inner) + "/" + std::to_string(outerH) + "/" +
                       std::to_string(outerV);
        }
        return {};
    }

    /// A developer's tuning switch through the diagnostics commands: hosting
    /// off hands every window back, on hosts them again. Not in hosted runs,
    /// whose checks hold every tile to a host the switches may take away.
    void benchSwitch(const RandomStep& s) {
        if (stackChrome) return;
        constexpr const char* names[] = {"hostall", "hosting", "snapshot", "dragsettle", "focusdesktop"};
        const std::string text = std::string("bench:") + names[s.a % std::size(names)] + (s.b % 2 ? ":on" : ":off");
        program.run([&](WindowManager& wm) {
            performDiagnosticsCommand(text, wm);
            return true;
        });
    }

    /// A layout-changing bridge form with arguments that may not read, through
    /// hooks that call what the delegate's do.
    void bridgeCommand(const RandomStep& s, std::optional<WindowNumber> picked) {
        const WindowNumber window = picked && s.b % 6 ? *picked : 999'999;
        const auto& displays = program.world.state().displays;
        const std::string uuid = displays[s.c % displays.size()].uuid;
        const std::string id = s.b % 9 == 0 ? "x" : std::to_string(window);
        const auto small = [&](std::uint32_t bits) { return std::to_string(static_cast<std::int64_t>(bits % 9) - 3); };
        std::string command;
        switch (s.a % 7) {
        case 0: command = "reorder:" + small(s.b >> 4) + ":" + small(s.b >> 8); break;
        case 1: command = "simDragWin:" + small(s.b >> 4); break;
        case 2: command = "windowSend:" + id + ":" + (s.b >> 4 & 1 ? "1" : "-1"); break;
        case 3: command = "windowToggleFloat:" + id; break;
        case 4: command = "focusWid:" + id; break;
        case 5: command = "scrollTo:" + std::to_string(static_cast<int>(s.b >> 4) % 3000 - 500) + (s.b % 5 ? "" : "x"); break;
        default:
            command = "select:" + uuid + ":" + id + (s.b >> 4 & 1 ? ":toggle" : s.b >> 5 & 1 ? ":extend" : "");
            break;
        }
        program.run([&](WindowManager& wm) {
            CommandBridge bridge;
            bridge.onReorder = [&](std::int64_t from, std::int64_t to) { wm.simulateReorder(from, to); };
            bridge.onSimDragWin = [&](std::int64_t index) { wm.simulateDragToSlot(index); };
            bridge.onWindowSend = [&](WindowNumber w, std::int64_t offset) { wm.sendToAdjacentDisplay(w, offset); };
            bridge.onWindowToggleFloat = [&](WindowNumber w) { wm.menuToggleFloat(w); };
            bridge.onFocusWid = [&](WindowNumber w) { (void)wm.focusWindow(w); };
            bridge.onScrollTo = [&](double offset) {
                const auto display = DisplayInfo::underPointer(wm.context().displayModel());
                if (!display) return;
                const auto current = wm.currentCanvas(*display);
                if (current && current->first) wm.scrollCanvas(*current->first, current->second, offset);
            };
            bridge.onSelect = [&](const std::string& d, WindowNumber w, const std::string& intent) {
                wm.bridgeSelect(d, w, intent);
            };
            bridge.start(false, wm.context().host().workspace(), wm.context().logger(), {});
            bridge.handle(std::string_view(command));
            return true;
        });
    }

    void windowAction(const RandomStep& s, std::optional<WindowNumber> picked) {
        const WindowNumber window = picked && s.b % 6 ? *picked : 999'999;
        const auto& displays = program.world.state().displays;
        const std::string uuid = displays[s.c % displays.size()].uuid;
        program.run([&](WindowManager& wm) {
            const auto slot = static_cast<std::int64_t>(s.b % 7) - 2;
            switch (s.a % 7) {
            case 0:
                if (MinimapModel* model = minimapModel(uuid))
                    model->onFloatToTile(window, slot);
                else
                    wm.minimapFloatToTile(uuid, window, slot);
                break;
            case 1: wm.minimapTileToFloat(uuid, window); break;
            case 2: wm.minimapMinimize(uuid, window); break;
            case 3: wm.menuToggleFloat(window); break;
            case 4: wm.menuCloseWindow(window); break;
            case 5: {
                const auto located = wm.locateWindow(window);
                const auto bundle = located ? located->window->app.bundleIdentifier : std::nullopt;
                if (bundle && bundle->rfind("com.example.app", 0) == 0) wm.menuQuitApp(window);
                break;
            }
            default: {
                const auto located = wm.locateWindow(window);
                if (!located || !located->window->app.bundleIdentifier) break;
                const ManagedWindow& w = *located->window;
                wm.applyRuleOverride({w.windowID, *w.app.bundleIdentifier, w.app.localizedName.value_or(""),
                                      w.lastKnownTitle, RuleLevel::window, RuleOverride::Dimension::float_,
                                      s.b % 3 != 0});
                break;
            }
            }
            // The focused tile is in view: the layout parks only tiles out of it.
            if (const auto located = wm.locateWindow(window);
                located && located->window->parked && located->canvas->focusedWindow() == located->window)
                switchProblem = "window " + std::to_string(window) + " is a tile still flagged parked after a switch";
            return true;
        });
    }

    /// A float shown behind a shown tile of its own strip for longer than the
    /// float poll needs to raise it, while nothing holds the poll back.
    std::string floatProblem(WindowManager& wm, double now) {
        return floatAboveStrip.problem(wm, program.world, now);
    }

    /// Strips: lanes on exactly where they are available, every tiled window
    /// in a listed strip, the order free of repeats and of planning
    /// placeholders, no re-home left waiting, and each group in one strip,
    /// its members side by side.
    static std::string laneProblem(WindowManager& wm) {
        for (const auto& [canvas, display] : wm.currentCanvases()) {
            const std::string where = " on space " + std::to_string(canvas->key.spaceID);
            // A deferred pass (tiling paused, the overview held, a Desktop transition, the zoom
            // overview on this desktop) lays nothing out, so nothing brings the mode in step: a
            // checkpoint restored meanwhile brings back the strips it saved until the next pass.
            const bool deferred = wm.tileHosting.tilingPaused || wm.tileHosting.tileOverviewHeld ||
                                  wm.desktopTransition().isRunning(display.uuid) || wm.zoomShowsDesktop(canvas->key);
            if (!deferred && canvas->lanesEnabled != wm.lanesAvailable(display))
                return std::string("lanes ") + (canvas->lanesEnabled ? "on" : "off") + where + " where strips are " +
                       (canvas->lanesEnabled ? "not " : "") + "available";
            if (!canvas->lanesEnabled) continue;
            // A re-home waits for the next normalisation, which the refresh it schedules brings at once.
            if (!wm.tileHosting.tilingPaused && !canvas->pendingRehome.empty())
                return "window " + std::to_string(*canvas->pendingRehome.begin()) + " still waiting to re-home" + where;
            const std::set<LaneID> listed(canvas->laneOrder.begin(), canvas->laneOrder.end());
            if (listed.size() != canvas->laneOrder.size()) return "a strip listed twice" + where;
            for (const auto& window : canvas->windows)
                if (window->minCross && !std::isfinite(*window->minCross))
                    return "window " + std::to_string(window->windowID) + " with a minimum height that is not a number" + where;
            for (const char* placeholder : {"drag-preview", "drag-preflight", "refused"})
                if (listed.contains(LaneID(placeholder))) return std::string("placeholder strip ") + placeholder + where;
            const auto tiled = canvas->tiledWindows();
            for (const auto& window : tiled) {
                const auto lane = canvas->laneOf.find(window->windowID);
                if (lane == canvas->laneOf.end() || !listed.contains(lane->second))
                    return "tiled window " + std::to_string(window->windowID) + " in no listed strip" + where;
            }
            std::map<GroupID, std::vector<std::size_t>> places;
            for (std::size_t i = 0; i < tiled.size(); ++i)
                if (const auto group = canvas->groupOf.find(tiled[i]->windowID); group != canvas->groupOf.end())
                    places[group->second].push_back(i);
            for (const auto& [group, at] : places) {
                std::set<LaneID> lanes;
                for (std::size_t i : at) lanes.insert(canvas->lane(tiled[i]->windowID));
                if (lanes.size() > 1) return "group " + group.raw + " across strips" + where;
                if (at.back() - at.front() + 1 != at.size()) return "group " + group.raw + " not side by side" + where;
            }
        }
        return {};
    }

    /// A minimap reorder or resize, or a switcher reorder; indices, widths,
    /// windows, Desktops and displays are at times ones that are not there
    /// (the panel's snapshot older than an unplug), and a switcher's order
    /// at times names a window twice.
    template <class Pick>
    void stripEdit(const RandomStep& s, const Pick& pickWindow) {
        const auto& displays = program.world.state().displays;
        const auto& display = displays[s.c % displays.size()];
        const std::string uuid = s.c % 11 == 5 ? std::string("PLUGGED-UNPLUGGED") : display.uuid;
        const auto picked = pickWindow();
        const WindowNumber window = picked && s.b % 5 ? *picked : 999'999;
        if (s.a % 4 == 3 && (s.a / 4) % 2 == 1) return stripMenuEdit(s, window);
        switch (s.a % 4) {
        case 3: return stripHeightEdit(s, window);
        case 0: {
            const auto key = program.world.keyWindow();
            const bool refocused = program.run([&](WindowManager& wm) {
                const auto focusedOf = [&]() -> std::optional<WindowNumber> {
                    // Looked up, never made: the reorder makes the canvas itself.
                    const auto space = wm.context().skyLight().managedDisplayCurrentSpace(uuid);
                    const auto canvas = space ? wm.model.canvases.find(SpaceKey{uuid, *space}) : wm.model.canvases.end();
                    if (canvas == wm.model.canvases.end()) return std::nullopt;
                    const auto focused = canvas->second->focusedWindow();
                    return focused ? std::optional(focused->windowID) : std::nullopt;
                };
                const auto before = focusedOf();
                const std::int64_t from = static_cast<std::int64_t>(s.b % 7) - 1;
                const std::int64_t to = static_cast<std::int64_t>((s.b / 8) % 7) - 1;
                if (MinimapModel* model = minimapModel(uuid))
                    model->onReorder(from, to);
                else
                    wm.minimapReorder(uuid, from, to);
                return focusedOf() != before;
            });
            // Like the switcher's, the minimap's reorder focuses the moved tile
            // in its strip without raising it, so the Mac's focus stays where
            // it was until it moves again.
            if (refocused) scrolledAwayFrom = key;
            break;
        }
        case 1: {
            const double widths[] = {std::numeric_limits<double>::quiet_NaN(), 100, 3000,
                                     static_cast<double>(200 + s.b % 1200)};
            program.run([&](WindowManager& wm) {
                if (MinimapModel* model = minimapModel(uuid))
                    model->onResize(window, widths[(s.b / 4) % 4], s.b % 2 == 0);
                else
                    wm.minimapResizeWindow(uuid, window, widths[(s.b / 4) % 4], s.b % 2 == 0);
                return true;
            });
            break;
        }
        case 2: {
            // Now and then a Desktop of the display after this one, under this one's name.
            const auto& owner = s.c % 11 == 7 ? displays[(s.c + 1) % displays.size()] : display;
            const SpaceId space = owner.desktops[s.b % owner.desktops.size()].id;
            const auto key = program.world.keyWindow();
            const bool refocused = program.run([&](WindowManager& wm) {
                const auto focusedOf = [&]() -> std::optional<WindowNumber> {
                    const auto canvas = wm.model.canvases.find(SpaceKey{uuid, space});
                    if (canvas == wm.model.canvases.end()) return std::nullopt;
                    const auto focused = canvas->second->focusedWindow();
                    return focused ? std::optional(focused->windowID) : std::nullopt;
                };
                const auto before = focusedOf();
                // Most reorders come as a user makes them: a card dragged in
                // a switcher model rebuilt from a fresh capture.
                if (s.b % 7 != 0 && s.b % 13 != 1 && s.c % 11 != 7 && s.c % 11 != 5) {
                    switcherModelReorder(wm, s);
                    return focusedOf() != before;
                }
                std::vector<WindowNumber> order = wm.canvasOrder(SpaceKey{owner.uuid, space});
                if (s.b % 7 == 0) order.push_back(window);
                if (s.b % 13 == 1 && !order.empty()) order.push_back(order.front());
                std::mt19937 shuffle(s.b);
                std::shuffle(order.begin(), order.end(), shuffle);
                const WindowNumber moved = order.empty() ? window : order.front();
                wm.reorderFromSwitcher(SwitcherReorder{uuid, space, moved, std::nullopt, order});
                return focusedOf() != before;
            });
            // The reorder focuses the moved window in its strip without raising
            // it (the switcher's own choice does that), so the Mac's focus stays
            // where it was until it moves again, as after a canvas scroll.
            if (refocused) scrolledAwayFrom = key;
            break;
        }
        }
    }

    /// A switcher reorder through the model: a random desktop of two or more
    /// windows in a fresh capture, a random selection, a card dropped before
    /// another or at the end. A reorder the model reports leaves the
    /// manager's order of its tiled windows as the model's resulting order.
    void switcherModelReorder(WindowManager& wm, const RandomStep& s) {
        SwitcherSnapshot::Inputs inputs;
        inputs.isManagedWindow = [&wm](WindowNumber id) {
            return std::any_of(wm.model.canvases.begin(), wm.model.canvases.end(),
                               [&](const auto& entry) { return entry.second->containsWindow(id); });
        };
        inputs.hostedHome = [&wm](WindowNumber id) { return wm.hostedHome(id); };
        const SwitcherSnapshot snapshot = SwitcherSnapshot::capture(wm.context(), inputs);
        std::vector<std::pair<std::string, const SwitcherDesktop*>> desktops;
        for (const SwitcherMonitor& monitor : snapshot.monitors)
            for (const SwitcherDesktop& desktop : monitor.desktops)
                if (desktop.windows.size() >= 2) desktops.emplace_back(monitor.display.uuid, &desktop);
        if (desktops.empty()) return;
        const auto& [uuid, desktop] = desktops[s.c % desktops.size()];
        const SpaceId space = desktop->spaceID;
        std::vector<WindowNumber> ids;
        for (const SwitcherWindow& w : desktop->windows) ids.push_back(w.windowID);

        SwitcherModel model;
        model.loadSnapshot(snapshot);
        std::vector<WindowNumber> selected;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if ((s.b >> (i % 16)) & 1u) selected.push_back(ids[i]);
        model.replaceSelection(selected);
        std::optional<SwitcherReorder> told;
        model.onReorder = [&](const SwitcherReorder& reorder) {
            told = reorder;
            wm.reorderFromSwitcher(reorder);
        };
        const WindowNumber dragged = ids[s.b % ids.size()];
        const std::size_t beforeAt = (s.b / 16) % (ids.size() + 1);
        const std::optional<WindowNumber> beforeWindow =
            beforeAt < ids.size() ? std::optional(ids[beforeAt]) : std::nullopt;
        model.reorderWindow(dragged, uuid, space, beforeWindow);
        if (!told) return;
        const std::vector<WindowNumber> managed = wm.canvasOrder(SpaceKey{uuid, space});
        const auto among = [](const std::vector<WindowNumber>& order, const std::vector<WindowNumber>& within) {
            std::vector<WindowNumber> out;
            for (WindowNumber id : order)
                if (std::find(within.begin(), within.end(), id) != within.end()) out.push_back(id);
            return out;
        };
        EXPECT_EQ(among(managed, told->resultingOrder), among(told->resultingOrder, managed))
            << "the manager's order after a switcher reorder on space " << space;
    }

    /// A strip's height from its menu, a strip-edge drag released at a
    /// fraction (some with the overview asked for meanwhile), or a strip's
    /// own centring; fractions at times ones no strip can have.
    /// A strip menu action on the window's strip: renames (blanks, quotes,
    /// backslashes, controls and long texts among them), icons (offered or
    /// not), making a Smart Strip, assigning applications (some stale) and
    /// sorting; now and then config.toml is reseeded with a Smart Strip and
    /// a route holding keys it must keep, or reloaded.
    void stripMenuEdit(const RandomStep& s, WindowNumber window) {
        const std::string texts[] = {"", "   ", "Work", " Mail \n", "say \"hi\"", "back\\slash", std::string("n\0l", 3),
                                     "del\x7f", std::string(10'000, 'x'), "[[smart-strips]]", "\"\"\"", "Strip " + std::to_string(s.c % 9)};
        const std::string& text = texts[(s.b / 3) % std::size(texts)];
        program.run([&](WindowManager& wm) {
            ConfigStore& store = wm.context().configStore();
            if (s.c % 17 == 3) {
                std::ofstream(store.path()) << "[[smart-strips]]\nid = \"0f9e8d7c-1111-4222-8333-4444555566aa\"\n"
                                               "name = \"Seeded\"\n[[smart-strip-routes]]\nstrip = "
                                               "\"0f9e8d7c-1111-4222-8333-4444555566aa\"\nkept-key = 7\n"
                                               "[[smart-strip-routes.match]]\nbundle-id = \"com.example.random\"\n";
                seededPreserved = true;
                // The file no longer defines what was promoted: those lanes are plain ones now.
                promotedStrips.clear();
            }
            if (s.c % 17 == 3 || s.c % 13 == 5) store.reload();
            const auto menu = wm.stripMenuState(window);
            if (!menu) return true;
            const auto app = [&](std::uint32_t pick) {
                return menu->apps.empty() || pick % 7 == 0 ? std::string("com.example.stale")
                                                           : menu->apps[pick % menu->apps.size()].bundleID;
            };
            const auto& icons = SmartStripIcon::choices();
            switch (s.b % 6) {
            case 0: menu->perform(MinimapLaneAction::rename(text)); break;
            case 1: {
                const std::string name = s.c % 5 == 0 ? text : "Smart " + std::to_string(s.c % 100);
                const auto located = wm.locateWindow(window);
                const auto before = located ? located->canvas->laneOrder : std::vector<LaneID>{};
                menu->perform(MinimapLaneAction::makeSmart(name, app(s.c)));
                if (located)
                    for (const LaneID& lane : located->canvas->laneOrder)
                        if (std::find(before.begin(), before.end(), lane) == before.end()) promotedStrips.insert(lane.raw);
                break;
            }
            case 2: menu->perform(MinimapLaneAction::changeIcon(s.c % 9 == 0 ? std::string("no.such.symbol")
                                                                             : icons[s.c % icons.size()]));
                break;
            case 3: menu->perform(MinimapLaneAction::assignApp(app(s.c))); break;
            case 4: menu->perform(MinimapLaneAction::sort()); break;
            default: {
                const auto located = wm.locateWindow(window);
                if (!located || !located->canvas) break;
                (void)wm.assignApp(app(s.c), std::nullopt, located->canvas->key);
                break;
            }
            }
            return true;
        });
    }

    /// After every step: config.toml parses and keeps the kept keys of its
    /// Smart Strips tables, and every lane a promotion made is still defined.
    /// config.toml as last decoded: whether it parsed, and whether a Smart
    /// Strips route kept the key the seed gave it.
    struct ConfigReading {
        std::string text;
        bool parseFailed = false;
        bool keptKey = false;
    };
    std::optional<ConfigReading> configRead;
    std::string smartStripsProblem(WindowManager& wm) {
        ConfigStore& store = wm.context().configStore();
        std::ifstream file(store.path());
        if (!file) return {};
        std::stringstream text;
        text << file.rdbuf();
        // Most steps leave the file as it was: its text is decoded once.
        if (!configRead || configRead->text != text.view()) {
            const ConfigDecodeResult read = ConfigDocument::decode(text.str());
            const auto& routes = read.config.smartStripRoutes;
            configRead = ConfigReading{text.str(), read.parseFailed,
                                       routes && std::any_of(routes->begin(), routes->end(), [](const SmartStripRouteEntry& route) {
                                           return route.unknown && route.unknown->contains("kept-key");
                                       })};
        }
        if (configRead->parseFailed) return "config.toml does not parse";
        if (seededPreserved && !configRead->keptKey) return "a Smart Strips route lost its kept key";
        const auto defined = SmartStripConfig::definitionIDs(store.config);
        if (!defined) return {};
        for (const auto& [canvas, display] : wm.currentCanvases())
            for (const LaneID& lane : canvas->laneOrder)
                if (promotedStrips.contains(lane.raw) && !defined->contains(lane.raw))
                    return "lane " + lane.raw + " names a Smart Strip that is not defined";
        return {};
    }

    void stripHeightEdit(const RandomStep& s, WindowNumber window) {
        const double fractions[] = {std::numeric_limits<double>::quiet_NaN(), 0, 1.7, 1, 0.5,
                                    0.2 + static_cast<double>(s.c % 80) / 100};
        const double fraction = fractions[(s.b / 2) % std::size(fractions)];
        program.run([&](WindowManager& wm) {
            const auto located = wm.locateWindow(window);
            std::optional<LaneID> lane;
            if (located)
                if (const auto found = located->canvas->laneOf.find(window); found != located->canvas->laneOf.end())
                    lane = found->second;
            switch (s.b % 3) {
            case 0: {
                const StripHeightMenuState menu = wm.stripHeightMenuState(window);
                if (menu.commit) menu.commit(fraction);
                if (s.c % 5 == 0 && menu.makeAllFullHeight) menu.makeAllFullHeight();
                break;
            }
            case 1: {
                if (!lane) break;
                const SpaceKey key = located->canvas->key;
                located->canvas->laneHeightDragOffset = located->canvas->verticalOffset;
                wm.resizeLane(*lane, key, std::nullopt, false, fraction, 1);
                if (s.c % 3 == 0) wm.zoomOverview.activation.pendingZoomActivation = ZoomActivationRequest{};
                wm.resizeLane(*lane, key, static_cast<double>(s.c % 20), true, fraction, 1);
                wm.zoomOverview.activation.pendingZoomActivation.reset();
                break;
            }
            default: {
                if (!lane) break;
                const std::optional<CenteringMode> modes[] = {std::nullopt, CenteringMode::alwaysCenter,
                                                              CenteringMode::fillToEdges, CenteringMode::edgePacked};
                wm.setStripCentering(modes[s.c % 4], *lane, window, located->canvas->key);
                break;
            }
            }
            return true;
        });
    }

    /// Mission Control opened by the Dock's notification, the overview-key
    /// tap or a vertical swipe; now and then a window dragged onto a Desktop
    /// tile; closed by Escape or by a click on a window. The tap (its
    /// shortcut handler, the replay at the HID location, the trigger, Escape
    /// and click reports, a drag's press and release) and the label overlay's
    /// detector are stood in for.
    template <class Pick>
    void missionControl(const RandomStep& s, const Pick& pickWindow) {
        auto& world = program.world;
        const auto overlay = [&] {
            const bool open = world.shieldShown();
            // As the application delegate hands the detector's change on.
            program.run([open](WindowManager& wm) {
                wm.noteMissionControl(open);
                wm.handleMissionControlOpened(open);
                return true;
            });
        };
        switch (s.a % 3) {
        case 0: world.exposeAwake(); break;
        case 1: {
            const std::uint64_t attempt = ++tapAttempts;
            program.run([attempt](WindowManager& wm) {
                std::weak_ptr<WindowManager> weak = wm.weak_from_this();
                wm.handlePhysicalOverviewShortcut(
                    false, attempt,
                    [weak, attempt](PhysicalOverviewReply outcome) {
                        auto self = weak.lock();
                        if (!self || outcome == PhysicalOverviewReply::cancel) return;
                        Event down;
                        down.type = cgEventType::keyDown;
                        down.keyCode = 126;
                        down.flags = modifierFlag::control | modifierFlag::function;
                        Event up = down;
                        up.type = cgEventType::keyUp;
                        self->context().host().graphics().post(EventTapLocation::hid, down);
                        self->context().host().graphics().post(EventTapLocation::hid, up);
                        self->handlePhysicalTriggerPosted(attempt);
                    },
                    [] { return true; });
                return true;
            });
            break;
        }
        default: {
            Event swipe;
            swipe.location = Point{400, 300};
            swipe.integerFields[eventField::gestureEventType] = 30;
            swipe.integerFields[eventField::gestureHIDType] = 23;
            swipe.integerFields[eventField::gestureSwipeMotion] = 2;
            swipe.integerFields[eventField::gesturePhase] = 4;
            world.postEvent(program.host->pid(), EventTapLocation::hid, swipe);
            break;
        }
        }
        world.advance(0.3);
        overlay();
        world.advance(0.1);
        if (world.shieldShown() && s.b % 3 == 0)
            if (auto n = pickWindow()) {
                std::vector<SpaceId> desktops;
                for (const auto& display : world.state().displays)
                    for (const auto& desktop : display.desktops)
                        if (desktop.type == sim::SpaceType::user) desktops.push_back(desktop.id);
                if (!desktops.empty()) {
                    // The user's drag: the tap reports its press on the window
                    // and its release 20 points on, past the drop on the tile.
                    const Rect at = world.window(*n).window->frame;
                    const Point from{at.midX(), at.midY()};
                    program.run([from](WindowManager& wm) {
                        wm.noteLeftPress(from);
                        return true;
                    });
                    world.missionControlDrag(*n, desktops[s.c % desktops.size()]);
                    program.run([from](WindowManager& wm) {
                        wm.noteLeftRelease(Point{from.x + 20, from.y});
                        return true;
                    });
                }
            }
        if (world.shieldShown() && s.c % 2 == 0)
            if (auto n = pickWindow()) {
                const Rect at = world.window(*n).window->frame;
                const Point point{at.midX(), at.midY()};
                program.run([point](WindowManager& wm) {
                    wm.handlePhysicalWindowClick(point, wm.context().host().processInfo().uptime());
                    return true;
                });
                world.click(point);
            }
        if (world.shieldShown()) {
            program.run([](WindowManager& wm) {
                wm.handlePhysicalEscape();
                return true;
            });
            world.pressKey(53, 0);
        }
        overlay();
        world.advance(2.0);
    }
    std::uint64_t tapAttempts = 0;

    /// The user's Mission Control or App Exposé shortcut (b picks: pressed
    /// and released; another key pressed while it is prepared; held 6 s, past
    /// the tap's watchdog) through the real overview-key tap, started for the
    /// step as tiling on starts it; then Escape. No key may be left down and
    /// the press may open the overview once at most.
    void overviewShortcut(const RandomStep& s) {
        auto& world = program.world;
        constexpr std::uint16_t controlKey = 59, upArrow = 126, downArrow = 125, otherKey = 0, escapeKey = 53;
        const bool granted = world.state().trust.inputMonitoring.insert("org.kestrune.Kestrune").second;
        std::shared_ptr<JQX246PhysicalOverviewTap> tap = program.run([](WindowManager& wm) {
            auto created = JQX246PhysicalOverviewTap::create(wm);
            created->start();
            return created;
        });
        world.advance(0.05);
        const auto overlay = [&] {
            const bool open = world.shieldShown();
            program.run([open](WindowManager& wm) {
                wm.noteMissionControl(open);
                wm.handleMissionControlOpened(open);
                return true;
            });
        };
        const std::uint64_t openings = world.overviewOpenings();
        const std::uint16_t trigger = s.a % 2 == 0 ? upArrow : downArrow;
        world.keyDown(controlKey);
        world.advance(0.02);
        world.keyDown(trigger);
        if (s.b % 3 == 1) {
            world.keyDown(otherKey);
            world.keyUp(otherKey);
        }
        world.advance(s.b % 3 == 2 ? 6.0 : 0.05);
        world.keyUp(trigger);
        world.advance(0.02);
        world.keyUp(controlKey);
        world.advance(0.5);
        overlay();
        world.advance(0.3);
        if (world.overviewOpenings() > openings + 1)
            overviewKeyProblem = "one press of the overview shortcut opened the overview " +
                                 std::to_string(world.overviewOpenings() - openings) + " times";
        if (world.shieldShown()) {
            world.pressKey(escapeKey, 0);
            world.advance(0.1);
        }
        overlay();
        world.advance(2.0);
        if (!world.pressedKeys().empty() && overviewKeyProblem.empty())
            overviewKeyProblem = "key " + std::to_string(*world.pressedKeys().begin()) +
                                 " left down after the overview shortcut";
        const bool stopped = program.run([&tap](WindowManager&) { return !tap->threadStarted || tap->engine->stop(); });
        if (!stopped && overviewKeyProblem.empty()) overviewKeyProblem = "the overview-key tap did not stop";
        program.run([&tap](WindowManager&) {
            tap.reset();
            return true;
        });
        if (granted) world.state().trust.inputMonitoring.erase("org.kestrune.Kestrune");
        world.advance(0.05);
    }
    std::string overviewKeyProblem;

    static inline const std::set<StepKind> focusSteps{StepKind::click, StepKind::stealFocus, StepKind::activate,
                                                      StepKind::open, StepKind::openElsewhere,
                                                      StepKind::switchDesktop, StepKind::chordDrag};
    /// The Mac's focused window when a canvas was last scrolled, while it stays so.
    std::optional<std::optional<WindowNumber>> scrolledAwayFrom;
    /// The window that exemption let its canvas hold focused and parked, once
    /// the Mac's focus went to no tiled window: the canvas keeps it so, as it
    /// was, until focus comes to a tiled window again or the canvas moves on.
    std::optional<WindowNumber> parkedFocusLeftBehind;
    /// The worker's deliveries so far, which only grow.
    std::uint64_t deliveredThrough = 0;

    /// The test's item source: every stack of each current canvas, as the
    /// layout last placed it, handed to the chrome of its display. The steps
    /// form no stacks (stacking needs strips, which these runs leave off), so
    /// a canvas without one offers its focused window's column as a stand-in
    /// stack, and the chrome comes and goes with focus, Desktops and displays.
    void feedStackChrome() {
        program.run([this](WindowManager& wm) {
            for (const auto& [canvas, display] : wm.currentCanvases()) {
                std::vector<StackBackdropItem> items;
                for (const auto& [stack, frame] : canvas->stackFrames) {
                    if (canvas->windowsInStack(stack).empty()) continue;
                    items.push_back(overflowingStackItem(stack.raw, display.uuid, frame.box, display.frameFull,
                                                         frame.offset, frame.content, frame.viewport.height()));
                }
                if (const auto focused = canvas->focusedWindow();
                    items.empty() && focused && focused->lastManagedRect && !focused->lastManagedRect->isEmpty())
                    items.push_back(overflowingStackItem("column-" + std::to_string(focused->windowID), display.uuid,
                                                         *focused->lastManagedRect, display.frameFull));
                stackItemsFed += items.size();
                wm.stackBackdrops().update(items, display.uuid);
            }
            return true;
        });
    }

    /// The stack chrome's containers and panels: every chrome container is
    /// one an entry holds, every chrome panel sits in its own entry's
    /// container or in none, and the program's chrome panels are exactly
    /// one or two per entry. Empty when all hold.
    std::string stackChromeProblem(WindowManager& wm) {
        auto& world = program.world;
        StackBackdropController& chrome = wm.stackBackdrops();
        std::map<SpaceId, WindowNumber> holder;
        std::size_t expected = 0;
        for (const auto& [id, entry] : chrome.entries) {
            expected += entry.scrollbar ? 2 : 1;
            if (entry.card) holder[entry.card->space] = entry.backdrop->windowNumber();
            if (entry.bar && entry.scrollbar) holder[entry.bar->space] = entry.scrollbar->windowNumber();
        }
        for (const auto& [space, container] : world.state().containers)
            if (!container.destroying && container.name.find(".stack-chrome.") != std::string::npos &&
                !holder.count(space))
                return "chrome container " + std::to_string(space) + " outlived its entry";
        // The chrome panels are the program's panels made as the chrome's two kinds are.
        const auto isChrome = [&](const sim::PanelState& panel) {
            for (StackChromeKind kind : {StackChromeKind::backdrop, StackChromeKind::scrollbar})
                for (bool transient : {true, false}) {
                    const PanelOptions made = StackChromePanel::configuration(kind, transient);
                    if (panel.window.layer == made.level && panel.ignoresMouse == made.ignoresMouse &&
                        panel.collection == made.collection && panel.nonActivating && !panel.joinsAllSpaces)
                        return true;
                }
            return false;
        };
        const std::set<WindowNumber> windows = chrome.chromeWindowNumbers();
        std::size_t seen = 0;
        for (const auto& [number, panel] : world.state().panels) {
            if (panel.owner != program.host->pid() || !isChrome(panel)) continue;
            ++seen;
            if (!windows.count(number)) return "chrome panel " + std::to_string(number) + " belongs to no entry";
            for (SpaceId space : panel.window.spaces) {
                if (!world.container(space)) continue;
                const auto own = holder.find(space);
                if (own == holder.end() || own->second != number)
                    return "chrome panel " + std::to_string(number) + " sits in container " + std::to_string(space) +
                           " that is not its own";
            }
        }
        if (seen != expected)
            return std::to_string(seen) + " chrome panels open for " + std::to_string(chrome.entries.size()) +
                   " entries that hold " + std::to_string(expected);
        // With no glide under way, one follower frame rests every stack's chrome, which then heals to nothing.
        if (!wm.context().hostGlide().isActive()) {
            chrome.followerTick();
            if (!chrome.following.empty() || !chrome.riding.empty())
                return std::string("stack chrome still follows or rides after the glides and a follower frame");
            const auto healed = chrome.heal("randomised");
            if (!healed) return std::string("stack chrome is unreadable at rest");
            if (!healed->empty()) return "stack chrome healed " + std::to_string(healed->size()) + " problems at rest";
        }
        return {};
    }

    /// The containers and hosts of a hosted run: every container holds only
    /// windows of its host's process and is named by a host; every tiled
    /// window of a current hosted canvas is admitted alone in its own
    /// container and drawn where its host presents it, or is in a placement
    /// back-off and placed natively. Empty when all hold.
    std::string hostedProblem(WindowManager& wm) {
        auto& world = program.world;
        std::map<SpaceId, const TileHost*> hostOf;
        for (const auto& [wid, host] : wm.model.tileHosts.all()) hostOf[host.space] = &host;
        std::map<SpaceId, std::vector<WindowNumber>> members;
        for (auto& app : world.state().apps)
            for (auto& window : app.windows)
                for (SpaceId space : window.spaces) {
                    const auto* container = world.container(space);
                    if (!container || container->destroying) continue;
                    // The float host holds floats only; it is no tile's host.
                    if (space == wm.floats.floatHostSpace) {
                        const auto located = wm.locateWindow(window.id);
                        if (located && located->window && !located->window->isFloating())
                            return "tiled window " + std::to_string(window.id) + " sits in the float host";
                        continue;
                    }
                    members[space].push_back(window.id);
                    const auto host = hostOf.find(space);
                    if (host == hostOf.end())
                        return "window " + std::to_string(window.id) + " sits in container " +
                               std::to_string(space) + " that no host names";
                    if (host->second->pid != app.pid)
                        return "container " + std::to_string(space) + " of process " +
                               std::to_string(host->second->pid) + " holds window " + std::to_string(window.id) +
                               " of process " + std::to_string(app.pid);
                }

        const TileHostingState& state = wm.tileHosting;
        if (state.tilingPaused || state.tabDrag || state.tileOverviewHeld) return {};
        // An open zoom overview scales every container on purpose (the zoom sequence checks it).
        if (wm.zoom) return {};
        const double now = wm.context().host().processInfo().uptime();
        for (const auto& [canvas, display] : wm.currentCanvases()) {
            if (wm.tileSpaceSwitches().count(display.uuid) || wm.desktopTransition().isRunning(display.uuid) ||
                !wm.isHostedCanvas(*canvas))
                continue;
            for (const auto& window : canvas->tiledWindows()) {
                const WindowNumber wid = window->windowID;
                const auto ref = world.window(wid);
                if (!ref.window || !window->lastManagedRect || ref.app->hidden) continue;
                // Waiting for its admission, within the second the placement allows.
                if (state.tileAdmissionPoll.count(wid)) continue;
                // A move its application made within the echo time of our own
                // write is looked at again once that time is over.
                if (state.resizeRechecks.count(wid)) continue;
                // Layout recovery holds it until it has verified its Desktop.
                if (wm.recoveryHoldsWindow(canvas->key.displayUUID, canvas->key.spaceID, wid)) continue;
                // Recovery takes it to another Desktop: not hosted here meanwhile.
                if (recoveryTakesElsewhere(wm, *canvas, wid)) continue;
                const std::string named = "tiled window " + std::to_string(wid);
                if (const auto cooldown = state.tileWindowCooldown.find(wid);
                    cooldown != state.tileWindowCooldown.end() && cooldown->second.until > now) {
                    if (const auto host = wm.model.tileHosts.host(wid); host && host->admitted)
                        return named + " is backed off but admitted to its host";
                    continue;
                }
                const auto host = wm.model.tileHosts.host(wid);
                if (!host || !host->admitted) return named + " of a hosted canvas has no admitted host";
                if (members[host->space] != std::vector<WindowNumber>{wid})
                    return named + " is not alone in its container " + std::to_string(host->space);
                if (host->hidden || host->stackHidden) continue;
                const auto drawing = world.drawing(ref);
                // Parked off its own display behind an empty clip: drawn nowhere,
                // by design, also where another display now lies.
                const auto* container = world.container(host->space);
                if (!drawing && container && container->shape && container->shape->isEmpty() &&
                    std::none_of(world.state().displays.begin(), world.state().displays.end(), [&](const auto& d) {
                        return d.uuid == host->key.displayUUID && d.frame.intersects(host->presented);
                    }))
                    continue;
                if (!drawing || drawing->container != std::optional(host->space))
                    return named + " is not drawn through its container " + std::to_string(host->space) +
                           (drawing ? " but through " + std::to_string(drawing->container.value_or(0))
                                    : std::string(" but not at all")) +
                           " (presented at " + std::to_string(host->presented.minX()) + ", " +
                           std::to_string(host->presented.minY()) + ")";
                const Rect at = drawing->bounds, planned = host->presented;
                if (std::abs(at.minX() - planned.minX()) > 1 || std::abs(at.minY() - planned.minY()) > 1 ||
                    std::abs(at.width() - planned.width()) > 1 || std::abs(at.height() - planned.height()) > 1)
                    return named + " is not drawn where its host presents it (drawn at " + toString(at) +
                           ", presented at " + toString(planned) + ")";
            }
        }
        return {};
    }

    /// The window the user types into, when it is tiled on a current Desktop, is
    /// the one its canvas holds focused. Empty when that holds.
    std::string focusProblem(WindowManager& wm) {
        // Focus changes are not followed while a tab drag holds the hosts; the
        // release catches up with them.
        if (wm.tileHosting.tabDrag) return {};
        const auto key = program.world.keyWindow();
        // A canvas scroll moves the canvas's focus to the window in the middle
        // of the view without raising it, so the Mac's focus stays where it was
        // until it moves again.
        if (scrolledAwayFrom && *scrolledAwayFrom == key) return {};
        scrolledAwayFrom.reset();
        if (!key) return {};
        for (const auto& [canvas, display] : wm.currentCanvases()) {
            const auto tiled = canvas->tiledWindows();
            if (std::none_of(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == *key; })) continue;
            const auto focused = canvas->focusedWindow();
            if (!focused || focused->windowID != *key)
                return "frontmost focused window " + std::to_string(*key) + " is not its canvas's focused window (" +
                       (focused ? std::to_string(focused->windowID) : std::string("none")) + ")";
        }
        return {};
    }

    /// Where a window a violation names stands: its canvas, the frame the check
    /// took, where the Mac draws it and the displays' bounds.
    std::string violationContext(WindowNumber wid) {
        auto& world = program.world;
        return program.run([&](WindowManager& wm) -> std::string {
            std::string out = " (";
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& window : canvas->windows) {
                    if (window->windowID != wid) continue;
                    out += "canvas " + key.text() + (window->isTiled() ? ", tiled" : ", not tiled") +
                           (window->parked ? ", parked" : "") + (window->minimized ? ", minimized" : "");
                    if (window->lastManagedRect) out += ", last placed at " + toString(*window->lastManagedRect);
                    if (const auto host = wm.model.tileHosts.host(wid))
                        out += ", host " + std::string(host->admitted ? "admitted" : "not admitted") + " on " +
                               host->key.text() + " presenting " + toString(host->presented);
                }
            if (const auto ref = world.window(wid); ref.window)
                out += "; the Mac has it at " + toString(ref.window->frame) + (ref.app->hidden ? ", its app hidden" : "");
            for (const auto& display : DisplayInfo::all(wm.context().displayModel()))
                out += "; display " + std::to_string(display.displayID) + " " + display.uuid + " " +
                       toString(display.frameFull);
            return out + ")";
        });
    }

    /// What a recovery instance must leave: no window in a container, every
    /// window the dead instance managed on one user Desktop inside its
    /// display's visible frame or on its full-screen Space, no frame record
    /// of a live window, and status 0. An application hidden at the crash
    /// keeps its hosted windows, and a fault set may keep anything; the
    /// status then says so, as the clean-up and the recovery give it.
    std::string recoveryProblemOf(const RandomisedProgram::Recovery& recovery) {
        auto& world = program.world;
        if (recovery.exits.empty()) return "the recovery instance did not end";
        bool hidden = false;
        for (const auto& app : world.state().apps) hidden = hidden || (!app.terminated && app.hidden);
        if (hidden || !world.faults().empty()) return {};
        if (recovery.exits != std::vector<std::string>{"exit 0"}) {
            std::string status;
            for (const auto& line : recovery.log)
                if (line.find("recover-only: exit") != std::string::npos || line.find("WARN") != std::string::npos)
                    status += line;
            return "the recovery instance ended with " + recovery.exits.front() + ": " + status;
        }
        const auto& state = world.state();
        for (const auto& app : state.apps) {
            if (app.terminated) continue;
            for (const auto& window : app.windows) {
                const std::string named = "window " + std::to_string(window.id);
                for (SpaceId space : window.spaces)
                    if (state.containers.count(space)) return named + " still in a container after the recovery";
                if (recovery.recorded.count(window.id)) return named + " keeps a frame recovery record";
                if (!recovery.managed.count(window.id) || window.minimized || recovery.outsideUnrecorded.count(window.id))
                    continue;
                const WindowPlaces places = placesOf(state, window);
                if (places.fullScreen) continue;
                if (places.userDisplays.size() != 1)
                    return named + " is on " + std::to_string(places.userDisplays.size()) + " user Desktops";
                for (const DisplayInfo& display : recovery.displays)
                    if (display.uuid == places.userDisplays.front()->uuid && !display.visibleFrame.contains(window.frame))
                        return named + " is outside its display after the recovery";
            }
        }
        return {};
    }

    /// What the hand-back of tiling off or of a quit left wrong; empty when nothing.
    std::string handBackProblem;
    /// Right after a hand-back: no window in a container but those it kept
    /// (and reported in `lastHandBack`), and, when it reports the frames
    /// confirmed, every managed window on one user Desktop inside its
    /// display's visible frame or on its full-screen Space. A fault set may
    /// keep anything, as it says.
    std::string handBackProblemOf(WindowManager& wm, std::string_view after) {
        const auto& state = program.world.state();
        if (!program.world.faults().empty()) return {};
        const auto& last = wm.tileHosting.lastHandBack;
        std::set<WindowNumber> managed;
        for (const auto& [key, canvas] : wm.model.canvases)
            for (const auto& window : canvas->windows)
                if (!window->isFloating()) managed.insert(window->windowID);
        const auto displays = DisplayInfo::all(wm.context().displayModel());
        for (const auto& app : state.apps) {
            if (app.terminated) continue;
            for (const auto& window : app.windows) {
                const std::string named = "window " + std::to_string(window.id) + " after " + std::string(after);
                for (SpaceId space : window.spaces)
                    if (state.containers.count(space) && (last.hostsReleased || !wm.model.tileHosts.count(window.id)))
                        return named + " is in a container the hand-back did not report";
                if (!managed.count(window.id) || window.minimized || app.hidden || !last.framesRecovered) continue;
                const WindowPlaces places = placesOf(state, window);
                if (places.fullScreen || places.contained) continue;
                if (places.userDisplays.size() != 1)
                    return named + " is on " + std::to_string(places.userDisplays.size()) + " user Desktops";
                for (const DisplayInfo& display : displays)
                    if (display.uuid == places.userDisplays.front()->uuid && !display.visibleFrame.contains(window.frame))
                        return named + " is outside its display";
            }
        }
        return {};
    }

    /// The first broken promise, described; empty when all hold.
    /// The highest checkpoint generation seen so far.
    std::uint64_t checkpointGeneration = 0;
    /// Runs a recovery pass, then checks the session checkpoint it leaves:
    /// what it stored decodes for this session, one Desktop records each
    /// window, every pending window is recorded and the generation never falls.
    std::string checkpointProblem() {
        return program.run([&](WindowManager& wm) -> std::string {
            wm.runRecoveryPass();
            const LayoutRecovery::Checkpoint& saved = wm.sessionLayout().checkpoint;
            if (saved.generation < checkpointGeneration) return "the checkpoint's generation fell";
            checkpointGeneration = saved.generation;
            std::map<std::uint32_t, std::string> recordedIn;
            for (const auto& [key, canvas] : saved.canvases)
                for (const auto& window : canvas.windows)
                    if (!recordedIn.emplace(window.id, key).second)
                        return "window " + std::to_string(window.id) + " in checkpoint canvases " +
                               recordedIn.at(window.id) + " and " + key;
            for (std::uint32_t window : saved.pendingWindows)
                if (!recordedIn.contains(window))
                    return "pending window " + std::to_string(window) + " in no checkpoint canvas";
            const std::string epoch = wm.context().currentSessionEpoch();
            const auto& stored = wm.sessionLayout().saved();
            if (!LaunchRecovery::sessionKnown(epoch)) return stored ? "the checkpoint was written with no session" : "";
            if (!stored) return "";
            // The checkpoint grows with every Desktop the session saw: only what
            // changed since the text last read is decoded again.
            const auto generation = storedReading.generation(*stored, epoch);
            if (!generation) return "the stored checkpoint does not decode for this session";
            // A pass that stops early (the session inactive, asleep) leaves an older write.
            if (*generation > saved.generation) return "the stored checkpoint is ahead of the session's";
            return "";
        });
    }
    StoredCheckpointReading storedReading;

    std::string check() {
        auto& world = program.world;
        if (!recoveryProblem.empty()) return recoveryProblem;
        if (!switchProblem.empty()) return switchProblem;
        if (!reorderProblem.empty()) return reorderProblem;
        if (auto problem = batchQueueProblem(); !problem.empty()) return problem;
        if (!batchProblem.empty()) return batchProblem;
        if (!handBackProblem.empty()) return handBackProblem;
        if (!switcherProblem.empty()) return switcherProblem;
        if (auto problem = hiddenSwitcherProblem(); !problem.empty()) return problem;
        if (!dragProblem.empty()) return dragProblem;
        if (!warpProblem.empty()) return warpProblem;
        if (!overviewKeyProblem.empty()) return overviewKeyProblem;
        if (!settingProblem.empty()) return settingProblem;
        const bool refreshPending = program.run([](WindowManager& wm) { return wm.refreshing.refreshWork.has_value(); });
        if (auto problem = checkpointProblem(); !problem.empty()) return problem;
        // A display the pass let go of is laid out by the refresh it asked for;
        // a window a send of the program's carries (a recovery pass on the
        // Desktop poll's timer sends one back, say) is adopted once the send lets go.
        if ((!refreshPending && program.run([](WindowManager& wm) { return wm.refreshing.refreshWork.has_value(); })) ||
            program.run([](WindowManager& wm) { return wm.desktops.isSendingWindow; }))
            program.settle();
        auto violations = program.violations();
        // A canvas scroll leaves the Mac's focus on the window it scrolled
        // away; a command then takes that window as its target and the canvas
        // focus with it, parked or in a strip out of view where the scroll
        // left it, until focus moves.
        const auto key = world.keyWindow();
        const auto [keyTiled, leftBehindFocused] = program.run([&](WindowManager& wm) {
            bool tiled = false;
            bool focused = false;
            for (const auto& [canvas, display] : wm.currentCanvases()) {
                for (const auto& window : canvas->tiledWindows()) tiled = tiled || window->windowID == key;
                const auto focusedWindow = canvas->focusedWindow();
                focused = focused || (focusedWindow && focusedWindow->windowID == parkedFocusLeftBehind);
            }
            return std::pair{tiled, focused};
        });
        // Focus leaving for a window no canvas tiles changes nothing in the
        // canvas, which keeps the focus the exemption below allowed it.
        if (keyTiled || !leftBehindFocused) parkedFocusLeftBehind.reset();
        if (!keyTiled && scrolledAwayFrom && *scrolledAwayFrom && *scrolledAwayFrom != key)
            parkedFocusLeftBehind = **scrolledAwayFrom;
        // The zoom overview holds the layout of the Desktop it shows, drawing
        // every strip scaled: a strip edit meanwhile can focus a window whose
        // strip the display's own layout has not brought into view. The
        // overview's exit lays the Desktop out again.
        const auto underZoom = program.run([](WindowManager& wm) {
            std::set<WindowNumber> shown;
            for (const auto& [canvas, display] : wm.currentCanvases())
                if (wm.zoomShowsDesktop(canvas->key))
                    for (const auto& window : canvas->windows) shown.insert(window->windowID);
            return shown;
        });
        std::erase_if(violations, [&](const auto& violation) {
            using Kind = LayoutInvariant::Violation::Kind;
            return (violation.kind == Kind::focusedParked || violation.kind == Kind::focusedLaneOffscreen) &&
                   ((scrolledAwayFrom && *scrolledAwayFrom == key && key && violation.windowID == *key) ||
                    violation.windowID == parkedFocusLeftBehind || underZoom.contains(violation.windowID));
        });
        if (!violations.empty())
            return std::string("layout violation ") + std::string(toString(violations.front().kind)) + " of " +
                   std::to_string(violations.front().windowID) + violationContext(violations.front().windowID);

        return program.run([&](WindowManager& wm) -> std::string {
            const double now = world.now();
            std::map<WindowNumber, int> managed;
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& window : canvas->windows) ++managed[window->windowID];
            for (const auto& [id, count] : managed)
                if (count > 1) return "window " + std::to_string(id) + " managed " + std::to_string(count) + " times";
            for (const auto& [key, canvas] : wm.model.canvases) {
                for (const WindowNumber id : canvas->selection.ids())
                    if (!canvas->containsWindow(id))
                        return "space " + std::to_string(key.spaceID) + " selects window " + std::to_string(id) +
                               " it does not hold";
                if (const auto anchor = canvas->selection.anchorID(); anchor && !canvas->selection.contains(*anchor))
                    return "space " + std::to_string(key.spaceID) + " anchors an unselected window";
            }
            for (const auto& [key, canvas] : wm.model.canvases)
                if (!std::isfinite(canvas->scrollOffset()))
                    return "canvas of space " + std::to_string(key.spaceID) + " scrolled to a non-finite offset";
            for (const auto& [key, canvas] : wm.model.canvases) {
                const std::string space = std::to_string(key.spaceID);
                for (const auto& [lane, height] : canvas->laneHeight)
                    if (!(height > 0 && height <= 1))
                        return "strip " + lane.raw + " of space " + space + " at height " + std::to_string(height);
                for (const auto& [lane, saved] : canvas->laneSavedHeight)
                    if (const auto height = canvas->laneHeight.find(lane);
                        height != canvas->laneHeight.end() && std::abs(height->second - 1) > 1e-4)
                        return "strip " + lane.raw + " of space " + space + " keeps a saved height below full";
                if (canvas->laneHeightDragOffset && !(wm.chordDrag() && wm.chordDrag()->key == key))
                    return "the strip-height drag offset of space " + space + " outlived its drag";
            }

            // Only canvases of current Desktops: another canvas is reconciled, and
            // its closed windows forgotten, when its Desktop comes back.
            std::map<WindowNumber, Pid> onCurrent;
            for (const auto& [key, canvas] : wm.model.canvases)
                if (world.isCurrentSpace(key.spaceID))
                    for (const auto& window : canvas->windows) onCurrent.emplace(window->windowID, window->pid);
            for (const auto& [id, pid] : onCurrent) {
                // A hidden application's windows are out of every list, so one it
                // closed while hidden is known gone only once it shows again.
                const sim::AppState* app = world.app(pid);
                if (world.window(id).window || (app && app->hidden && !app->terminated)) {
                    missingSince.erase(id);
                    continue;
                }
                const double since = missingSince.emplace(id, now).first->second;
                if (now - since > retentionGrace) return "window " + std::to_string(id) + " managed but gone";
            }

            std::map<WindowNumber, std::vector<SpaceId>> behind;
            std::map<WindowNumber, double> unwatched;
            for (const auto& ref : liveWindows()) {
                const auto& w = *ref.window;
                const std::vector<SpaceId> spaces = world.spacesOfWindow(ref);
                const bool current = std::ranges::any_of(spaces, [&](SpaceId space) { return world.isCurrentSpace(space); });
                if (!current) behind.emplace(w.id, spaces);
                if (ref.app->hidden || ref.app->policy != ActivationPolicy::regular || w.minimized ||
                    w.subrole != "AXStandardWindow")
                    continue;
                // Released because the window rules ignore it: not managed by design.
                if (RuleResolver::resolvedIsIgnored(wm.rules->rules(), ref.app->bundle, std::string_view(w.title)) == true)
                    continue;
                // A window left out of "AXWindows" that discovery set aside (while
                // its application was hidden, say) is looked for again when the
                // entry runs out, up to 300 s later, by design.
                const auto skip = wm.refreshing.unvendedSkip.find(w.id);
                if (skip != wm.refreshing.unvendedSkip.end() && skip->second.pid == ref.app->pid &&
                    world.uptime() < skip->second.until)
                    continue;
                // The application dragging a tab has its new windows adopted once
                // the user lets go, by design.
                if (wm.tileHosting.tabDrag && wm.tileHosting.tabDrag->pid == ref.app->pid) continue;
                // Without hosting no hold marks it: the tab is still in the user's hand.
                if (tearingOff && tearingOff->first == ref.app->pid && now <= tearingOff->second &&
                    (world.state().mouseButtons & 1U) != 0)
                    continue;
                if (!current || managed.contains(w.id)) continue;
                // A window on a Desktop not shown that this instance never
                // watched ("AXWindows" leaves it out there) and that its
                // application moves onto another display's shown Desktop sends
                // no notice of it: the next pass over that Desktop adopts it.
                const auto wasBehind = behindAtLastCheck.find(w.id);
                if (!wm.observers().observedWindows().count(w.id) &&
                    ((wasBehind != behindAtLastCheck.end() && wasBehind->second != spaces) ||
                     unwatchedSince.contains(w.id))) {
                    const auto found = unwatchedSince.find(w.id);
                    const double since = found != unwatchedSince.end() ? found->second : world.uptime();
                    bool passed = false;
                    for (const auto& [key, canvas] : wm.model.canvases)
                        passed = passed || (world.isCurrentSpace(key.spaceID) &&
                                            std::ranges::count(spaces, key.spaceID) &&
                                            canvas->lastReconciledAt && *canvas->lastReconciledAt > since);
                    if (!passed) {
                        unwatched.emplace(w.id, since);
                        continue;
                    }
                }
                return "window " + std::to_string(w.id) + " lost";
            }
            behindAtLastCheck = std::move(behind);
            unwatchedSince = std::move(unwatched);

            // The pointer zones name only admitted, shown hosts of current Desktops.
            const auto zoneProblem = [&](WindowNumber wid) -> std::string {
                const auto host = wm.model.tileHosts.host(wid);
                const std::string why = !host                          ? "no host"
                                        : !host->admitted               ? "not admitted"
                                        : host->hidden                  ? "hidden"
                                        : host->exclusive               ? "exclusive"
                                        : host->retainedForSpaceSwitch  ? "retained for a switch"
                                        : !world.isCurrentSpace(host->key.spaceID)
                                            ? "on Space " + std::to_string(host->key.spaceID) + ", not shown"
                                            : "";
                if (!why.empty())
                    return "pointer zone of window " + std::to_string(wid) + " without an admitted, shown host (" +
                           why + ")";
                return {};
            };
            for (const auto& zone : wm.tileHosting.edgeZones)
                if (auto problem = zoneProblem(zone.wid); !problem.empty()) return problem;
            for (const auto& zone : wm.tileHosting.titleZones)
                if (auto problem = zoneProblem(zone.wid); !problem.empty()) return problem;
            for (const auto& [wid, rect] : wm.tileHosting.edgeChordWindows)
                if (auto problem = zoneProblem(wid); !problem.empty()) return problem;

            // The focus-raise worker: idle between steps, one request at most
            // waiting, no completion owed or delivered for a cancelled raise.
            const FocusRaiseWorker::Snapshot worker = wm.context().focusRaiseWorker().snapshot();
            if (worker.running || worker.active || worker.pending)
                return std::string("the focus-raise worker is not idle after the step");
            const auto& result = worker.latestResult;
            if (result && !result->cancelled && worker.latestCompletionID == std::optional(result->id) &&
                worker.deliveredThrough < result->id)
                return "the completion of raise " + std::to_string(result->id) + " is still owed";
            if (worker.deliveredThrough < deliveredThrough || worker.deliveredThrough > worker.latestID)
                return std::string("raise results delivered out of order");
            deliveredThrough = worker.deliveredThrough;

            if (auto problem = focusProblem(wm); !problem.empty()) return problem;
            if (auto problem = laneProblem(wm); !problem.empty()) return problem;
            if (auto problem = smartStripsProblem(wm); !problem.empty()) return problem;
            if (auto problem = floatProblem(wm, now); !problem.empty()) return problem;

            // Once Mission Control has closed and the restore has run, the hosts are the program's again.
            if (wm.tileHosting.tileOverviewHeld && !world.shieldShown() && !wm.missionControl.tileRecoveryTask &&
                !wm.missionControl.reactiveOverviewEntryTask)
                return std::string("the overview is still held with Mission Control closed");

            if (auto problem = relayoutProblem(wm); !problem.empty()) return problem;
            if (auto problem = ignoredProblem(wm); !problem.empty()) return problem;
            if (containerChecks)
                if (auto problem = hostedProblem(wm); !problem.empty()) return problem;
            // A hidden stack child stays off screen; one whose hide was refused
            // has been released from hosting and is no longer one.
            if (containerChecks && (world.state().mouseButtons & 1) == 0)
                for (const auto& [canvas, display] : wm.currentCanvases())
                    for (const auto& child : wm.hiddenStackAuditCandidates(canvas, display))
                        if (const auto ref = world.window(child.window->windowID); ref.window && world.isOnScreen(ref))
                            return "hidden stack child " + std::to_string(child.window->windowID) + " is on screen";
            if (stackChrome)
                if (auto problem = stackChromeProblem(wm); !problem.empty()) return problem;

            // A tab torn off may still be dragged when its step ends: the user's
            // hand, not the layout, places windows until the drop.
            if ((world.state().mouseButtons & 1) != 0) return {};
            for (const auto& [canvas, display] : wm.currentCanvases()) {
                // Layout recovery holds a held display's layout, and the windows of a
                // frozen Desktop or an uncertain display, until it has verified them.
                if (wm.recovery.recoveryReadiness.held().contains(canvas->key.displayUUID)) continue;
                for (const auto& window : canvas->tiledWindows()) {
                    const auto ref = world.window(window->windowID);
                    if (!ref.window || window->parked || !window->lastManagedRect) continue;
                    if (wm.recoveryHoldsWindow(canvas->key.displayUUID, canvas->key.spaceID, window->windowID)) continue;
                    if (recoveryTakesElsewhere(wm, *canvas, window->windowID)) continue;
                    // A hosted window is shown by its container, away from its own frame.
                    if (wm.model.tileHosts.contains(window->windowID)) continue;
                    const Rect at = ref.window->frame;
                    const Rect planned = *window->lastManagedRect;
                    if (std::abs(at.origin.x - planned.origin.x) > 1 || std::abs(at.origin.y - planned.origin.y) > 1)
                        return "window " + std::to_string(window->windowID) + " not at its planned place (at " +
                               std::to_string(int(at.origin.x)) + "," + std::to_string(int(at.origin.y)) +
                               ", planned " + std::to_string(int(planned.origin.x)) + "," +
                               std::to_string(int(planned.origin.y)) + ")";
                }
            }
            return {};
        });
    }
};

std::vector<RandomStep> randomSteps(std::uint64_t seed, std::size_t count, bool hostingFaults = false) {
    std::mt19937_64 rng(seed);
    std::vector<RandomStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        // Commands are half the steps; events and waits share the rest.
        const auto roll = rng() % 20;
        StepKind kind = roll < 10 ? StepKind::command
                                  : static_cast<StepKind>(1 + rng() % static_cast<int>(StepKind::wait));
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng()),
                         static_cast<std::uint32_t>(rng())});
        // A quarter of the waits of a hosted run become hosting faults, so a
        // seed's other steps stay those of the run without hosting; a quarter
        // of the waits of every run become chord scrolls.
        if (hostingFaults && kind == StepKind::wait && steps.back().c % 4 == 0) steps.back().kind = StepKind::hostingFault;
        if (kind == StepKind::wait && steps.back().c % 4 == 2) steps.back().kind = StepKind::chordScroll;
        // And half of the canvas scrolls are the user's own, through the tap.
        if (kind == StepKind::scrollCanvas && (steps.back().b >> 7) % 2 == 0) steps.back().kind = StepKind::chordScroll;
        // A quarter of the waits open Mission Control.
        if (kind == StepKind::wait && steps.back().c % 4 == 1) steps.back().kind = StepKind::missionControl;
        // Half of the rest edit a strip from the minimap or the switcher, and
        // so do half the minimap clicks: waits alone gave a run of 300 steps
        // less than one edit.
        if ((kind == StepKind::wait && steps.back().c % 8 == 3) ||
            (kind == StepKind::minimap && (steps.back().c >> 8) % 2 == 0))
            steps.back().kind = StepKind::stripEdit;
        // And half of what is left, and half of the clicks, drag a window with the chord.
        if ((kind == StepKind::wait && steps.back().c % 8 == 7) || (kind == StepKind::click && steps.back().c % 2 == 0))
            steps.back().kind = StepKind::chordDrag;
        if (steps.back().kind == StepKind::chordDrag && steps.back().b % 4 == 1) steps.back().kind = StepKind::edgeResize;
        if (kind == StepKind::selfMove && steps.back().b % 2 == 1) steps.back().kind = StepKind::appTitleDrag;
        if (kind == StepKind::selfMove && steps.back().b % 4 == 2) steps.back().kind = StepKind::noteExpiry;
        // Half of the Desktop switches are the user's swipe across the Desktops.
        if (kind == StepKind::switchDesktop && (steps.back().c >> 13) % 2 == 0)
            steps.back().kind = StepKind::desktopSwipe;
        // A quarter of the tiling switches are a crash, its recovery and a fresh start.
        if (kind == StepKind::tilingOffAndOn && steps.back().b % 4 == 3) steps.back().kind = StepKind::crashAndRecover;
        // And another quarter an orderly quit and a fresh start.
        if (kind == StepKind::tilingOffAndOn && steps.back().b % 4 == 1) steps.back().kind = StepKind::orderlyQuit;
        // Half the waits a hosted run gives to faults (in a run without hosting,
        // half the waits left), and half the clicks left, push the pointer into
        // a display edge.
        if ((kind == StepKind::wait && steps.back().c % 8 == 0) || (kind == StepKind::click && steps.back().c % 4 == 1))
            steps.back().kind = StepKind::edgeWarp;
        // Half of the minimap clicks left drop a window into a strip.
        if (steps.back().kind == StepKind::minimap && (steps.back().c >> 9) % 2 == 0) steps.back().kind = StepKind::laneDrop;
        // And half of the rest act on one window from the minimap or its menu.
        if (steps.back().kind == StepKind::minimap && (steps.back().c >> 10) % 2 == 0)
            steps.back().kind = StepKind::windowAction;
        // A quarter of them arrive as a developer's command text instead.
        if (steps.back().kind == StepKind::windowAction && (steps.back().c >> 14) % 4 == 0)
            steps.back().kind = StepKind::bridgeCommand;
        // And half of the rest edit the selection or the groups.
        if (steps.back().kind == StepKind::minimap && (steps.back().c >> 11) % 2 == 0)
            steps.back().kind = StepKind::selectionEdit;
        // And half of the rest act on a selection as a whole.
        if (steps.back().kind == StepKind::minimap && (steps.back().c >> 12) % 2 == 0)
            steps.back().kind = StepKind::batchAction;
        // Half of the switcher choices are the user's, typed on the keyboard.
        if (kind == StepKind::switcherChoice && (steps.back().c >> 15) % 2 == 0) steps.back().kind = StepKind::switcherKeys;
        // One command in 32 is a developer's tuning switch.
        if (kind == StepKind::command && (steps.back().c >> 16) % 32 == 5) steps.back().kind = StepKind::benchSwitch;
        // A hosted run's Mission Control through the overview-key tap is the
        // user's shortcut through the real tap, and so is one command in 16.
        if (hostingFaults && ((steps.back().kind == StepKind::missionControl && steps.back().a % 3 == 1) ||
                              (steps.back().kind == StepKind::command && (steps.back().c >> 20) % 16 == 9)))
            steps.back().kind = StepKind::overviewShortcut;
        // One command in 8 left is a choice on the Layout tab.
        if (steps.back().kind == StepKind::command && (steps.back().c >> 24) % 8 == 3)
            steps.back().kind = StepKind::layoutSetting;
        // One command in 8 left is an edit on the Rules tab.
        if (steps.back().kind == StepKind::command && (steps.back().c >> 27) % 8 == 5)
            steps.back().kind = StepKind::ruleEdit;
    }
    return steps;
}

// The sequences: commands and window events on the plain scenario, or on the
// hosted one of the seed with hosting faults among the waits, where `check`
// may also hold the containers to their promises (`Run::hostedProblem`).
RandomisedSequence<Run, StepKind> randomSequence(bool hosted = false, bool containerChecks = false) {
    return {
        .kinds = stepNames,
        .generate = [hosted](std::uint64_t seed, std::size_t count) { return randomSteps(seed, count, hosted); },
        .seeds = hosted ? std::vector<std::uint64_t>{1, 2} : std::vector<std::uint64_t>{1, 2, 3},
        .steps = hosted ? 120u : 150u,
        .seedSteps = 300,
        .start =
            [hosted, containerChecks](std::uint64_t seed) {
                return std::make_unique<Run>(hosted ? randomisedHostedScenario(seed) : std::string(randomisedScenario),
                                             containerChecks);
            },
        .note = [](const RandomStep& step) -> std::string {
            return step.kind == StepKind::command ? CommandIdentity::all()[step.a % CommandIdentity::all().size()].id()
                                                  : "";
        },
    };
}

/// Plays steps written as a failure prints them on a run of its own.
void playRandomText(class Run& run, std::string_view text) {
    for (const RandomStep& step : readSequence(randomSequence(), text)) run.apply(step);
}

TEST(RandomSequence, CommandsAndWindowEventsKeepTheLayoutSound) { playSequence(randomSequence()); }

// Displays plugged in and out again leave their Desktops on the primary one,
// named as a Mac names them: its reading stays certain, so the windows there
// are not held from the layout for the rest of the session.
TEST(RandomSequence, DesktopsOfUnpluggedDisplaysLeaveThePrimaryCertain) {
    class Run run(randomisedScenario);
    const char* steps = "plugDisplay(0,0,0) plugDisplay(0,1,0) unplugDisplay(0,0,0) unplugDisplay(0,0,0)";
    for (const RandomStep& step : readSequence(randomSequence(), steps)) {
        run.apply(step);
        ASSERT_EQ(run.check(), "");
    }
    const auto& displays = run.program.world.state().displays;
    ASSERT_EQ(displays.size(), 1u);
    ASSERT_EQ(displays.front().desktops.size(), 4u) << "both displays' Desktops moved to the primary";
    const std::string primary = displays.front().uuid;
    EXPECT_FALSE(run.program.run([&](WindowManager& wm) {
        wm.runRecoveryPass();
        const auto& observation = wm.recovery.recoveryObservation;
        return observation && observation->uncertain.contains(primary);
    }));
}

// A window that comes back under a new number after a gap is placed and raised
// late in its step; its application then gives the focus to a sibling window.
// Taken inside the raise's echo window, that report is the raise's own by
// design; the next step starts past it, and the stolen focus is followed.
TEST(RandomSequence, FocusStolenAfterALateRaiseIsFollowed) {
    playSequenceText(randomSequence(),
                     "hide(0,0,0) tearOff(0,1,0) openElsewhere(0,21,1) reincarnate(1,3,0) stealFocus(3,1,0)",
                     "focus stolen after a late raise");
}

// The terminal's "logs" is on Desktop 2, not shown, from before the start, so
// this instance never watched it. Its application moving it onto a display
// plugged in meanwhile makes it join that display's Desktop with no notice to
// the program: it is not lost until a pass over that Desktop, which adopts it.
TEST(RandomSequence, AWindowNeverWatchedThatItsApplicationMovesOntoAShownDesktopIsAdoptedByTheNextPass) {
    class Run run(randomisedScenario);
    playRandomText(run, "plugDisplay(0,0,0)");
    ASSERT_EQ(run.check(), "");
    const auto watched = [&] {
        return run.program.run([](WindowManager& wm) { return wm.observers().observedWindows().count(202) != 0; });
    };
    ASSERT_FALSE(watched());

    ASSERT_TRUE(run.program.world.selfMove(202, Rect(1500, 60, 600, 400)));
    const SpaceId joined = run.program.world.state().displays.back().current;
    ASSERT_EQ(run.program.world.window(202).window->spaces, std::vector<SpaceId>{joined});
    run.program.settle();
    EXPECT_EQ(run.check(), "");

    run.program.run([](WindowManager& wm) {
        wm.refresh(false, false, std::nullopt);
        return true;
    });
    run.program.settle();
    EXPECT_TRUE(run.program.run([&](WindowManager& wm) {
        for (const auto& [key, canvas] : wm.model.canvases)
            if (key.spaceID == joined && canvas->containsWindow(202)) return true;
        return false;
    }));
    EXPECT_EQ(run.check(), "");
}

// "one.md" dragged onto Desktop 2's tile in Mission Control, then a Desktop
// added, which freezes the display's checkpoint: the drag reached the program
// as a press and a release, so layout recovery keeps the window where it was
// dropped instead of sending it back to Desktop 1.
TEST(RandomSequence, AWindowDraggedInMissionControlStaysOnItsDesktopThroughAFreeze) {
    class Run run(randomisedScenario);
    playRandomText(run, "missionControl(0,0,1)");
    ASSERT_EQ(run.program.world.window(101).window->spaces, std::vector<SpaceId>{2});
    ASSERT_EQ(run.check(), "");
    playRandomText(run, "addDesktop(0,0,0)");
    run.program.world.advance(3);
    run.program.settle();
    EXPECT_EQ(run.program.world.window(101).window->spaces, std::vector<SpaceId>{2});
    EXPECT_EQ(run.check(), "");
}

// A fresh instance restores the strip and keeps focus reports off it for a
// moment; an application activated meanwhile has its report read again once
// that hold is over, and the strip's focus follows it then.
TEST(RandomSequence, ApplicationActivatedWhileARestoredStripHoldsItsFocusIsFollowed) {
    const char* steps = "hide(3404982144,366125865,513705819) orderlyQuit(2302199937,2335200729,2176857276) "
                        "addDesktop(579808258,1554847390,1511369192) activate(3579713052,2010092530,84559556)";
    playSequenceText(randomSequence(), steps, "application activated while a restored strip holds its focus");
}

// A minimised window chosen in the switcher is raised and focused at once, but
// its application takes it out of the Dock only a moment later: no focus report
// follows its return, and the strip's focus must still move to it.
TEST(RandomSequence, MinimisedWindowChosenInTheSwitcherTakesTheStripFocus) {
    const char* steps = "quit(755018834,2956844409,290159225) tearOff(1954762216,3674037036,3141059032) "
                        "close(3270826885,584812828,2687450145) tearOff(997524882,260023971,3245522414) "
                        "minimize(4273449751,1677705662,2479922142) switcherChoice(978190066,933072407,3444013553)";
    playSequenceText(randomSequence(), steps, "minimised window chosen in the switcher");
}

// A choice in the switcher of a window whose application is hidden: no
// element is found for it, so the application is only activated and shows its
// own focused window. That report is no echo of a raise; the strip follows it.
TEST(RandomSequence, HiddenApplicationActivatedByTheSwitcherKeepsTheStripFocusOnItsWindow) {
    const char* steps = "quit(755018834,2956844409,290159225) addDesktop(1759936793,1903302722,3700581832) "
                        "launch(4173887518,3714560856,3173766205) tearOff(1954762216,3674037036,3141059032) "
                        "tearOff(997524882,260023971,3245522414) minimize(4273449751,1677705662,2479922142) "
                        "quit(1716233339,1491799326,3893515542) command(3636784667,1388982068,2634233635) "
                        "hide(916770694,4293281478,1797469190) switcherChoice(978190066,933072407,3444013553)";
    playSequenceText(randomSequence(), steps, "hidden application activated by the switcher");
}

// A check made while a send of the program's still holds its lock finds the
// window on the shown Desktop but in no strip yet: it waits for the send to
// let go, and the window is then in the strip.
TEST(RandomSequence, AWindowStillBeingSentIsCheckedOnceTheSendLetsGo) {
    class Run run(randomisedScenario);
    ASSERT_TRUE(run.program.run([](WindowManager& wm) { return wm.sendToSpace(202, 1); }));
    ASSERT_TRUE(run.program.run([](WindowManager& wm) { return wm.desktops.isSendingWindow; }));
    EXPECT_EQ(run.check(), "");
    EXPECT_TRUE(run.program.run([](WindowManager& wm) {
        const auto canvas = wm.model.canvases.find(SpaceKey{"DDDDDDDD-7777", 1});
        return canvas != wm.model.canvases.end() && canvas->second->containsWindow(202);
    }));
}

// The shortest sequences found by the hosted seeds, each once a failure.
TEST(RandomSequence, HostedShortSequencesKeepTheLayoutSound) {
    const struct {
        std::uint64_t seed;
        const char* steps;
        /// Whether the containers are held to their promises too (`Run::hostedProblem`).
        bool containers = false;
    } cases[] = {
        // An application hidden takes the pointer zones of its windows with it,
        // also when its hosts were already hidden where nothing published again.
        {2, "hide(1755054727,2254289617,1895039969) command(2696668226,3148851139,4171367400) "
            "hide(3995208976,1331843428,1086232737)"},
        // A tab torn off a window parked out of sight behind its empty clip:
        // the new window opens on the Desktop, not in the source's container,
        // and is adopted into a container of its own after the release.
        {1, "tearOff(1131400168,989491151,2445655911) command(250397019,52638307,1822362906)", true},
        // An application moving its own hosted window: the host keeps the
        // native frame the window took, so the next scroll draws it at its slot.
        {2, "selfMove(2402784542,3196396460,2858434608) scrollCanvas(3185670884,1215838619,1862572572)", true},
        // A tab torn off a window whose container is hidden (its application
        // was hidden) opens on the Desktop, where it is seen and managed.
        {1, "hide(355109371,1844341348,20868964) tearOff(1685917553,2528810330,3771639721)"},
        // A torn-off tab its application focuses is adopted after the
        // release and followed as its canvas's focused window.
        {5, "tearOff(2643541333,3399596143,3875350803) rotateDisplay(4264041924,4160765479,1726393778)"},
        // An application moving its window while hidden: no move is observed,
        // so the host reads the native frame again when the application shows,
        // and the container is translated from where the window really is.
        {2, "hide(1755054727,2254289617,1895039969) selfMove(973687063,3486360400,477327483) "
            "activate(876537929,1993437185,282873499)", true},
        // A display plugged where a parked column is presented, beyond its own
        // display's edge: the column stays drawn nowhere, not on the new display.
        {1, "plugDisplay(961535303,62768171,175635223)", true},
        // A tab torn off onto a new Desktop where nothing is hosted: no hold
        // engages, the tab is hosted while the user still drags it, and its
        // application's last moves come within the echo time of our own
        // writes. They are looked at again after it (the wait), so the host
        // keeps the frame the window really has and draws it where it
        // presents it.
        {2, "addDesktop(3024681446,2284715295,740485851) command(1394905592,151944995,4166844950) "
            "tearOff(1013279042,1934060796,3202406528) wait(10,0,0)", true},
        // A chord press right after a tab is torn off with the button held a
        // while: the press waits for the drop, so the tab adopted at the drop
        // is not taken for a layout the given-back press moved.
        {101, "tearOff(1903079324,2894917637,3671528530) chordDrag(243019084,402202415,718434694)"},
        // The zoom overview left by a command hands focus back to the editor;
        // later the editor's minimised window is restored: the strip follows
        // it, the hand-back being over.
        {1, "minimize(0,0,0) command(3245764694,358298520,1832573233) command(746664935,2907832921,264051744) "
            "restore(0,0,0)"},
    };
    for (const auto& c : cases)
        playSequenceText(randomSequence(true, c.containers), c.steps, "seed " + std::to_string(c.seed) + " sequence",
                         c.seed);
}

// The same sequences with the strip hosted.
TEST(RandomSequence, HostedWindowsKeepTheLayoutSound) {
    {
        class Run run(randomisedHostedScenario(1));
        EXPECT_TRUE(run.program.run([](WindowManager& wm) { return !wm.model.tileHosts.empty(); }))
            << "the strip is hosted";
    }
    playSequence(randomSequence(true));
}

// The hosted sequences, holding the containers to their promises after every
// step too. Seeds 3 to 7 hold as well at the same step count (run one with
// KESTRUNE_RANDOM_SEED).
TEST(RandomSequence, HostedContainersHoldTheirOwnWindows) { playSequence(randomSequence(true, true)); }

// The switcher's drop into a new strip scrolls to that strip without raising,
// so the Mac's focus stays on the window the view left. A command then takes
// that window as its target, and the canvas focus with it, in a strip out of
// view; refused, it moves nothing, as the scroll it follows moved no focus.
TEST(RandomSequence, ACommandAfterTheSwitchersDropTakesTheKeyWindowInAStripOutOfView) {
    class Run run(randomisedHostedScenario(1), true);
    const auto key = run.program.world.keyWindow();
    ASSERT_TRUE(key);
    ASSERT_TRUE(run.program.run([&](WindowManager& wm) {
        const auto current = wm.currentCanvases();
        if (current.empty()) return false;
        const auto& [canvas, display] = current.front();
        for (const auto& window : canvas->tiledWindows()) {
            if (window->windowID == *key) continue;
            const LaneLayout::Destination above = LaneLayout::NewLaneAbove{};
            return wm.laneDragPreview(display.uuid, canvas->key.spaceID, false, window->windowID, above, 0) &&
                   wm.dropWindowInLane(display.uuid, canvas->key.spaceID, false, window->windowID, above, 0, false);
        }
        return false;
    }));
    run.scrolledAwayFrom = key;
    run.program.settle();
    ASSERT_EQ(run.check(), "");

    const auto& all = CommandIdentity::all();
    const auto preset = std::find_if(all.begin(), all.end(), [](const CommandIdentity& command) {
        return command.kind() == CommandIdentity::Kind::cycleStackPresetUp;
    });
    ASSERT_NE(preset, all.end());
    EXPECT_FALSE(run.program.run([&](WindowManager& wm) { return wm.performCommand(*preset, CommandOrigin::hotkey); }));
    run.program.settle();
    const auto violations = run.program.violations();
    EXPECT_TRUE(std::any_of(violations.begin(), violations.end(), [&](const auto& violation) {
        return violation.kind == LayoutInvariant::Violation::Kind::focusedLaneOffscreen && violation.windowID == *key;
    })) << "the canvas focus is the key window, in the strip the drop scrolled away from";
    EXPECT_EQ(run.check(), "");
}

// A minimap reorder made while the zoom overview shows the Desktop moves the
// strip's focus into the strip below the display. The overview holds the
// Desktop's layout, so nothing brings that strip into view while it is open;
// its exit hands the focus back and lays the Desktop out again, with the
// focused strip in view.
TEST(RandomSequence, AReorderUnderTheZoomOverviewShowsTheFocusedStripOnceTheOverviewCloses) {
    class Run run(randomisedHostedScenario(1), true);
    const WindowNumber key = run.program.world.keyWindow().value_or(0);
    // Two windows the strip does not focus go to a strip of their own below it.
    const auto made = run.program.run([&](WindowManager& wm) -> std::optional<std::pair<std::string, std::size_t>> {
        const auto current = wm.currentCanvases();
        if (current.empty()) return std::nullopt;
        const auto& [canvas, display] = current.front();
        std::vector<WindowNumber> moving;
        Canvas::WindowRef keyed;
        for (const auto& window : canvas->tiledWindows())
            if (window->windowID == key) keyed = window;
            else if (moving.size() < 2) moving.push_back(window->windowID);
        if (moving.size() < 2 || !keyed) return std::nullopt;
        const SpaceId space = canvas->key.spaceID;
        if (!wm.dropWindowInLane(display.uuid, space, false, moving[0], LaneLayout::NewLaneBelow{}, 0, false))
            return std::nullopt;
        const LaneLayout::Destination below = LaneLayout::ToLane{canvas->laneOf.at(moving[0]), 1};
        if (!wm.dropWindowInLane(display.uuid, space, false, moving[1], below, 1, false)) return std::nullopt;
        // The strip's focus on the Mac's key window, in the upper strip, shown.
        const auto index = canvas->tiledIndex(keyed);
        if (!index) return std::nullopt;
        canvas->focusedIndex = *index;
        canvas->recordFocusSelection();
        wm.applyLayout(*canvas, display, {}, false, true, std::nullopt);
        return std::pair{display.uuid, canvas->windowsInLane(canvas->activeLane()).size()};
    });
    ASSERT_TRUE(made);
    const auto& [uuid, above] = *made;
    run.program.settle();
    ASSERT_EQ(run.check(), "");

    const auto& all = CommandIdentity::all();
    const auto zoomOut = std::find_if(all.begin(), all.end(), [](const CommandIdentity& command) {
        return command.kind() == CommandIdentity::Kind::zoomOut;
    });
    ASSERT_NE(zoomOut, all.end());
    run.program.run([&](WindowManager& wm) { return wm.performCommand(*zoomOut, CommandOrigin::hotkey); });
    run.program.settle();
    ASSERT_TRUE(run.program.run([](WindowManager& wm) { return wm.zoom.has_value(); }));

    // The first window of the lower strip moves one place on: the strip's focus goes with it.
    const auto offscreen = [&] {
        const auto violations = run.program.violations();
        return std::any_of(violations.begin(), violations.end(), [](const auto& violation) {
            return violation.kind == LayoutInvariant::Violation::Kind::focusedLaneOffscreen;
        });
    };
    const auto moved = run.program.run([&](WindowManager& wm) {
        wm.minimapReorder(uuid, static_cast<std::int64_t>(above), static_cast<std::int64_t>(above) + 1);
        const auto focused = wm.currentCanvases().front().first->focusedWindow();
        return std::pair{wm.zoom.has_value(), focused ? focused->windowID : key};
    });
    ASSERT_TRUE(moved.first) << "a reorder keeps the overview open";
    ASSERT_NE(moved.second, key);
    run.program.settle();
    EXPECT_TRUE(offscreen()) << "the overview holds the layout";
    EXPECT_EQ(run.check(), "");

    run.program.run([](WindowManager& wm) {
        wm.exitZoom("toggle");
        return true;
    });
    run.program.settle();
    EXPECT_FALSE(offscreen());
    EXPECT_EQ(run.check(), "");
}

}  // namespace
}  // namespace kestrune
