/*
 * Plays seeded random hovers, Desktop switches, focus moves and closes with previews on, and
 * checks captures, kept pictures and peek panels between them. Steps act on a fixed list of
 * windows, through the manager for hovers and focus and through the World for the rest. The check
 * has two sources: the World's journal, which shows when captures were asked for, and the
 * manager's own canvases, thumbnail cache and peeks. Two records carry over from check to check:
 * how much of the journal was judged, and which windows a canvas has ever held.
 */
#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Previews/PreviewCaptures.hpp"
#include "Kestrune/Previews/WindowThumbnailCache.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

// Random sequences of window previews, previews on, over a landscape and a
// portrait display: hovers asking for a window's picture, a Desktop switch
// followed by 3 s of idle time, appearance changes, focus moves on the
// portrait strip, windows closing and time passing. After every step: no
// window's capture was asked for twice at once, no picture is kept for a
// window a canvas let go of, and no peek panel shows for a window that is not
// parked on the current Desktop of its display.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

// The order is shared with the names below, and the assertion there compares only how many there
// are. A new kind also needs a case in `apply` and a share in `previewSteps`.
enum class PreviewStepKind : std::uint8_t { hover, switchAndIdle, appearance, focus, close, wait, count };

constexpr const char* previewStepNames[] = {"hover", "switchAndIdle", "appearance", "focus", "close", "wait"};
static_assert(std::size(previewStepNames) == static_cast<std::size_t>(PreviewStepKind::count));

constexpr const char* previewLandscape = "LLLLLLLL-1111";
// Must equal the uuid of the scenario's second display: the `focus` steps and the exemption in
// `portraitFocused` are keyed by it.
constexpr const char* previewPortrait = "PPPPPPPP-2222";

// The three windows of Desktop 3 each refuse to be lower than 500 points. Together that is 1500,
// more than the 1440 of their display, so they cannot all be in view one above the other, and a
// peek is allowed only for a parked window. The capture latency here has to match
// `previewCaptureLatency`.
constexpr const char* previewScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "knobs": { "captureLatency": 0.3 },
  "displays": [
    { "id": 1, "uuid": "LLLLLLLL-1111", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 },
    { "id": 2, "uuid": "PPPPPPPP-2222", "frame": [1440, 0, 900, 1440], "menuBar": 25, "desktops": [3, 4], "current": 3 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [
        { "id": 301, "element": 1, "title": "shell", "frame": [1500, 60, 700, 600], "min": [100, 500], "spaces": [3] },
        { "id": 302, "element": 2, "title": "logs", "frame": [1500, 700, 700, 600], "min": [100, 500], "spaces": [3] },
        { "id": 303, "element": 3, "title": "top", "frame": [1520, 800, 700, 600], "min": [100, 500], "spaces": [3] },
        { "id": 401, "element": 4, "title": "build", "frame": [1500, 60, 700, 600], "spaces": [4] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"] } })";

// The ids of the scenario's windows, kept in step with it by hand. A closed window stays in the
// list, so later steps may still name one that is gone.
constexpr WindowNumber previewWindows[] = {101, 102, 103, 301, 302, 303, 401};
/// The World's capture latency: two asks of one window closer than this overlap.
constexpr double previewCaptureLatency = 0.3;

using PreviewStep = SequenceStep<PreviewStepKind>;

class PreviewRun {
public:
    explicit PreviewRun(std::uint64_t seed)
        : program(hostedOnEvenSeeds(previewScenario, seed), "[previews]\nenabled = true\n") {
        program.settle();
    }
    // Lookups that have not finished are let go through `program.run`, where they were also
    // started, while the manager still exists.
    ~PreviewRun() {
        program.run([&](WindowManager&) {
            hovers.clear();
            return true;
        });
    }

    RandomisedProgram program;
    // Keeps started lookups alive beyond the step that asked for them; `apply` drops the finished
    // ones.
    std::vector<std::shared_ptr<Task<WindowThumbnailCache::Lookup>>> hovers;
    // How many journal entries earlier checks have already judged.
    std::size_t journalChecked = 0;
    /// Every window a canvas has held.
    std::set<WindowNumber> managedOnce;
    bool dark = true;

    // Performs one step and settles the program, so that the check reads a state at rest. The
    // window is picked up front, though not all kinds use it.
    void apply(const PreviewStep& s) {
        const WindowNumber wid = previewWindows[s.a % std::size(previewWindows)];
        switch (s.kind) {
            case PreviewStepKind::hover:
                program.run([&](WindowManager& wm) {
                    // Two requesters at once share one capture.
                    for (int i = 0; i < 1 + static_cast<int>(s.b % 2); ++i) {
                        auto task = std::make_shared<Task<WindowThumbnailCache::Lookup>>(
                            wm.providePreviewImage(wid, s.c % 2 == 0));
                        task->start(wm.context().host().mainQueue());
                        hovers.push_back(task);
                    }
                    return true;
                });
                // Waits 0 to 0.3 s, never longer than the capture latency; c = 7 gives 0.3 s.
                program.world.advance(static_cast<double>(s.c % 4) * 0.1);
                break;
            case PreviewStepKind::switchAndIdle: {
                // An even number switches the landscape display, an odd one the portrait display,
                // in each case to the Desktop not shown, so the step is a real switch. With a = 5
                // and Desktop 3 current, the target is 4.
                const SpaceId to = s.a % 2 == 0 ? (currentOf(0) == 1 ? 2 : 1) : (currentOf(1) == 3 ? 4 : 3);
                program.world.switchDesktop(to);
                program.settle();
                // The idle time is set after the switch has settled, and the World then runs on
                // for 1 to 3 s with it.
                program.world.setIdle(3);
                program.world.advance(1 + static_cast<double>(s.b % 3));
                break;
            }
            case PreviewStepKind::appearance:
                // Turning the flag over makes each such step a real change; the first one goes to
                // the light appearance.
                dark = !dark;
                program.world.setDarkTheme(dark);
                program.world.advance(0.5);
                break;
            case PreviewStepKind::focus:
                // The window may belong to the landscape display or be closed by now. The answer
                // is not looked at, since a refusal is as good an outcome as a focus move.
                program.run([&](WindowManager& wm) { return wm.minimapFocusIndex(previewPortrait, wid, nullptr, true); });
                break;
            case PreviewStepKind::close:
                // Two of three `close` steps do nothing. With one step in 20 being a close, a run
                // of 30 steps closes a window about every second time, which leaves windows for
                // the other steps.
                if (s.b % 3 == 0) program.world.closeWindow(wid);
                break;
            case PreviewStepKind::wait: program.world.advance(static_cast<double>(s.a % 8) * 0.5); break;
            case PreviewStepKind::count: break;
        }
        program.settle();
        // Comes after the settling, so lookups that finished in it are released too.
        std::erase_if(hovers, [](const auto& task) { return task->isDone(); });
    }

    // Index 0 is the landscape display and 1 the portrait one, in the scenario's order.
    SpaceId currentOf(std::size_t display) const {
        return program.world.state().displays.at(display).current;
    }

    std::string check() {
        std::string problem = overlappingCaptures();
        if (problem.empty()) problem = program.run([&](WindowManager& wm) { return stateProblem(wm); });
        return problem;
    }

    /// Two asks of one window's picture within the capture latency of each other.
    std::string overlappingCaptures() {
        const auto entries = program.world.journal().entries(program.host->pid());
        // Built anew from the whole journal each time, so an ask made before the last check is
        // still compared with one made after it.
        std::map<std::string, double> last;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            if (entry.method != "capture.window" || entry.arguments.empty()) continue;
            const std::string window = entry.arguments[0].text();
            const auto before = last.find(window);
            // Only entries added since the last check are judged. The exemption depends on which
            // window is focused now, so judging an old pair again after the focus moved could
            // report one that was rightly let pass. Asks at 10.0 and 10.2 s are 0.2 s apart and
            // are reported; at 10.0 and 10.4 s they are not.
            if (i >= journalChecked && before != last.end() && entry.time - before->second < previewCaptureLatency &&
                !portraitFocused(window))
                return "window " + window + " captured twice at once";
            last[window] = entry.time;
        }
        journalChecked = entries.size();
        return {};
    }

    /// The portrait strip's focused window: its snapshot is a capture of its own.
    bool portraitFocused(const std::string& window) {
        // Canvases of both portrait Desktops count, not just the current one. The journal gives
        // the window as text, hence the comparison of strings.
        return program.run([&](WindowManager& wm) {
            for (const auto& [key, canvas] : wm.model.canvases)
                if (canvas && key.displayUUID == previewPortrait && canvas->focusedWindow() &&
                    std::to_string(canvas->focusedWindow()->windowID) == window)
                    return true;
            return false;
        });
    }

    // Takes stock of the windows all canvases hold, on shown Desktops or not, then compares the
    // cache and the peeks with it.
    std::string stateProblem(WindowManager& wm) {
        std::map<WindowNumber, std::pair<SpaceKey, std::shared_ptr<ManagedWindow>>> known;
        for (const auto& [key, canvas] : wm.model.canvases)
            if (canvas)
                for (const auto& window : canvas->windows) known[window->windowID] = {key, window};
        // A window a canvas held and lets go of leaves no picture behind; one
        // never managed (on a Desktop not yet shown) may have one.
        for (const auto& [window, entry] : wm.thumbnailCache().entries)
            if (!known.count(window) && managedOnce.count(window))
                return "a picture is kept for window " + std::to_string(window) + ", which no canvas knows any more";
        // The set only grows, so a window closed many steps ago is still recognised as one that
        // must have no picture.
        for (const auto& [window, held] : known) managedOnce.insert(window);
        for (const auto& [window, shown] : wm.portraitPeeks().panels) {
            const auto found = known.find(window);
            if (found == known.end()) return "a peek shows for unknown window " + std::to_string(window);
            const auto& [key, managed] = found->second;
            if (!managed->parked) return "a peek shows for window " + std::to_string(window) + ", which is not parked";
            const auto current = wm.context().skyLight().managedDisplayCurrentSpace(key.displayUUID);
            // The peek has to carry the key of the canvas that holds its window, and that canvas's
            // Space has to be the current one of its display. A current Space that cannot be read
            // counts as a problem as well.
            if (!(shown.key == key) || !current || *current != key.spaceID)
                return "a peek shows for window " + std::to_string(window) + " off the current Desktop";
        }
        return {};
    }
};

// Of 20 rolls 6 hover, 4 switch, 2 change the appearance, 4 move the focus, 1 closes and 3 wait.
// Each step uses four draws, so changing their number or order gives a seed another sequence.
std::vector<PreviewStep> previewSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<PreviewStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto roll = rng() % 20;
        const PreviewStepKind kind = roll < 6    ? PreviewStepKind::hover
                                     : roll < 10 ? PreviewStepKind::switchAndIdle
                                     : roll < 12 ? PreviewStepKind::appearance
                                     : roll < 16 ? PreviewStepKind::focus
                                     : roll < 17 ? PreviewStepKind::close
                                                 : PreviewStepKind::wait;
        steps.push_back({kind, static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng()),
                         static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<PreviewRun, PreviewStepKind> previewSequence{
    .kinds = previewStepNames,
    .generate = previewSteps,
    .seeds = {1, 2, 3, 4},
    .steps = 30,
    .checkFirst = true,
    .covered =
        [](PreviewRun& run, const std::string& label) {
            // The checks above also pass when nothing is ever captured or swept. These two log
            // lines show that the run reached both.
            EXPECT_GT(run.program.loggedCount("PREVIEWS hover-capture wid="), 0u) << label << ": a hover captured";
            EXPECT_GT(run.program.loggedCount("PREVIEWS leave-sweep space="), 0u) << label << ": a leave sweep ran";
        },
};

TEST(PreviewSequence, CapturesStayOnePerWindowAndPicturesAndPeeksEndWithTheirWindows) { playSequence(previewSequence); }

}  // namespace
}  // namespace kestrune
