#include "tests/Kestrune/SmartStrips/SmartStripsFixture.hpp"
#include "tests/Kestrune/Randomised/SequenceHarness.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Random sequences of Smart Strips on one lanes-on Desktop: windows of the
// routed mail application (and of the editor) opening and closing, the Smart
// Strips tables edited (strips and routes added and removed), config.toml
// made unparseable and mended, each followed by a reload, the Labs switch,
// and windows moved to the next strip by hand. After every step:
// `smartMembers` names managed windows only; no window is both pending and
// decided; with the switch on and the tables trusted, a member that is
// neither blocked, restored nor a full-screen return sits in its strip's lane
// unless the user moved it; while config.toml cannot be read, every
// membership of a window still managed survives.
//
// The sequence plays on the harness of this folder (SequenceHarness.hpp).

namespace kestrune {
namespace {

enum class SmartStepKind : std::uint8_t { open, close, editTables, breakFile, mendFile, labs, userMove, wait, count };

constexpr const char* smartStepNames[] = {"open", "close", "editTables", "breakFile", "mendFile", "labs", "userMove",
                                          "wait"};
static_assert(std::size(smartStepNames) == static_cast<std::size_t>(SmartStepKind::count));

using SmartStep = SequenceStep<SmartStepKind>;

/// S1 and S2 and routes A and B, each there when its bit of `bits` is set.
std::string smartTables(std::uint32_t bits) {
    std::string text;
    if (bits & 1) text += smartStripEntry(stripS1, "Inbox", bits & 16 ? "top" : "bottom");
    if (bits & 2) text += smartStripEntry(stripS2, "Mail");
    if (bits & 4) text += smartRouteEntry(stripS1, "com.example.mail", "Inbox");
    if (bits & 8) text += smartRouteEntry(stripS2, "com.example.mail");
    return text;
}

class SmartRun {
public:
    SmartRun() : program(smartConfig()) {
        program.strips({{"plain", {11, 12, 13, 14, 21, 22}}}, 11);
        program.world.advance(1);
    }

    SmartProgram program;
    std::string tables = smartConfig();
    bool broken = false;
    /// The memberships when config.toml last stopped being readable.
    std::map<WindowNumber, std::string> heldMembers;
    /// Windows the user moved between strips; they may sit anywhere.
    std::set<WindowNumber> movedByHand;
    std::vector<std::pair<Pid, WindowNumber>> opened;
    std::uint64_t nextElement = 1000;

    void apply(const SmartStep& s) {
        switch (s.kind) {
            case SmartStepKind::open: {
                static const char* const titles[] = {"Inbox", "Inbox — work", "Drafts 2", "Notes 3"};
                const bool mail = s.a % 5 != 0;
                const Pid pid = mail ? 601 : 501;
                sim::WindowState window;
                window.title = mail ? titles[(s.a / 5) % std::size(titles)] : "five.md";
                window.frame = Rect{300, 200, 700, 600};
                window.spaces = {1};
                // Well apart: a window's own parts take the element ids after it.
                window.element = nextElement += 100;
                const auto id = program.world.openWindow(pid, std::move(window));
                if (!id) break;
                opened.emplace_back(pid, *id);
                program.run([&](WindowManager& wm) {
                    wm.captureNewWindow(pid, AXElement{pid, program.world.window(*id).window->element, 0});
                    return true;
                });
                // At times checked while the window still waits for its metadata.
                program.world.advance(static_cast<double>((s.a / 20) % 3));
                break;
            }
            case SmartStepKind::close:
                if (!opened.empty()) {
                    const auto at = s.a % opened.size();
                    program.world.closeWindow(opened[at].second);
                    opened.erase(opened.begin() + static_cast<std::ptrdiff_t>(at));
                }
                break;
            case SmartStepKind::editTables:
                tables = smartTables(s.a);
                if (!broken) program.reconfigure(tables);
                break;
            case SmartStepKind::breakFile:
                if (!broken) heldMembers = program.smart().smartMembers;
                broken = true;
                program.reconfigure(tables + "\n[[smart-strips\n");
                break;
            case SmartStepKind::mendFile:
                broken = false;
                heldMembers.clear();
                program.reconfigure(tables);
                break;
            case SmartStepKind::labs: program.setLabs(s.a % 3 != 0); break;
            case SmartStepKind::userMove: {
                const auto tiled = program.canvas()->tiledWindows();
                if (tiled.empty()) break;
                const auto& window = tiled[s.a % tiled.size()];
                const WindowNumber id = window->windowID;
                program.world.setFocusedWindow(window->pid, id);
                program.world.activate(window->pid);
                program.world.advance(0.5);
                const bool moved =
                    program.run([&](WindowManager& wm) { return wm.moveFocusedWindowToAdjacentStrip(s.a % 2 ? 1 : -1); });
                if (moved) movedByHand.insert(id);
                break;
            }
            case SmartStepKind::wait: program.world.advance(static_cast<double>(s.a % 4)); break;
            case SmartStepKind::count: break;
        }
        program.world.advance(0.2);
    }

    std::string check() {
        return program.run([&](WindowManager& wm) -> std::string {
            const SmartStripState& state = wm.smartStrips;
            std::set<WindowNumber> managed;
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& window : canvas->windows) managed.insert(window->windowID);
            for (const auto& [id, strip] : state.smartMembers)
                if (!managed.contains(id)) return "member " + std::to_string(id) + " of " + strip + " is not managed";
            for (const auto& [id, pending] : state.smartRoutePending)
                if (state.smartRouteDecided.contains(id)) return "window " + std::to_string(id) + " pending and decided";
            if (broken) {
                for (const auto& [id, strip] : heldMembers) {
                    if (!managed.contains(id)) continue;
                    const auto now = state.smartMembers.find(id);
                    if (now == state.smartMembers.end() || now->second != strip)
                        return "member " + std::to_string(id) + " of " + strip + " lost while config.toml is unreadable";
                }
                return {};
            }
            if (!wm.settings().labsSmartStripsEnabled()) return {};
            const Canvas& canvas = *SmartProgram::canvasIn(wm);
            if (!canvas.lanesEnabled) return {};
            const auto tiled = canvas.tiledWindows();
            for (const auto& [id, strip] : state.smartMembers) {
                if (state.smartBlocked.contains(id) || state.smartRestoredMembers.contains(id) ||
                    state.smartFullscreenReturns.contains(id) || movedByHand.contains(id))
                    continue;
                const bool isTiled =
                    std::any_of(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == id; });
                if (!isTiled) continue;
                const auto lane = canvas.laneOf.find(id);
                if (lane == canvas.laneOf.end() || lane->second.raw != strip)
                    return "member " + std::to_string(id) + " of " + strip + " sits in lane " +
                           (lane == canvas.laneOf.end() ? std::string("none") : lane->second.raw);
            }
            return {};
        });
    }
};

std::vector<SmartStep> smartSteps(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    std::vector<SmartStep> steps;
    for (std::size_t i = 0; i < count; ++i) {
        const auto roll = rng() % 20;
        const SmartStepKind kind = roll < 7    ? SmartStepKind::open
                                   : roll < 9  ? SmartStepKind::close
                                   : roll < 11 ? SmartStepKind::editTables
                                   : roll < 12 ? SmartStepKind::breakFile
                                   : roll < 14 ? SmartStepKind::mendFile
                                   : roll < 15 ? SmartStepKind::labs
                                   : roll < 17 ? SmartStepKind::userMove
                                               : SmartStepKind::wait;
        steps.push_back({kind, static_cast<std::uint32_t>(rng())});
    }
    return steps;
}

const RandomisedSequence<SmartRun, SmartStepKind> smartSequence{
    .kinds = smartStepNames,
    .generate = smartSteps,
    .seeds = {1, 2, 3},
    .steps = 30,
    .covered =
        [](SmartRun& run, const std::string& label) {
            EXPECT_FALSE(run.program.logLines("smart-strips: wid=").empty()) << label << ": nothing was routed";
        },
};

TEST(SmartStripSequence, MembersStayManagedSeatedAndKeptWhileTheTablesCannotBeRead) { playSequence(smartSequence); }

}  // namespace
}  // namespace kestrune
