/*
 * Runs the frame-writing code against a simulated desktop and lets a test compare three views of
 * the result: the frames the world holds, the state kept in the managed windows, and the program's
 * journal of calls. The recovery store is built on the program's lane with a probe that captures
 * the fixture, and is destroyed on that lane before the base class goes. Tests take windows and a
 * service bundle from here, run a pass, then read frames or count journal entries from an index
 * noted beforehand.
 */
#pragma once

// The program's writing half on a simulated Mac: two side-by-side 1600 × 1000
// displays (menu bar 25, no Dock), an editor with ordinary windows, a
// "narrow" application whose windows stop at 560 pt wide and a "wide" one
// whose windows are at least 760 pt wide. The recovery store's remote tokens
// are this fixture's own: the element's pid and id, read back the same way.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/LayoutEngine/FrameWriteServices.hpp"
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"

#include <cstring>
#include <memory>
#include <string>

namespace kestrune {

// The second display starts at x = 1600, where the first one ends, so a window pushed off the
// right edge of the first shows up on the second. Parking tests depend on that neighbour.
inline constexpr const char* placementScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [2], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600] },
        { "id": 12, "element": 2, "title": "todo.md", "frame": [800, 60, 700, 600] },
        { "id": 13, "element": 3, "title": "a very long title that goes on and on", "frame": [100, 100, 500, 500] } ] },
    { "pid": 502, "bundle": "com.example.narrow", "name": "Narrow",
      "windows": [ { "id": 21, "element": 1, "title": "Narrow", "frame": [40, 60, 500, 600], "max": [560, 2000] } ] },
    { "pid": 503, "bundle": "com.example.wide", "name": "Wide",
      "windows": [ { "id": 31, "element": 1, "title": "Wide", "frame": [40, 60, 800, 600], "min": [760, 100] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// Packs the pid into bytes 0 to 3 and the id into bytes 4 to 11 in native byte order, enough for a
// round trip within one process. The element's remaining member is not carried.
inline Bytes fixtureToken(const AXElement& element) {
    Bytes token(12);
    std::memcpy(token.data(), &element.pid, 4);
    std::memcpy(token.data() + 4, &element.id, 8);
    return token;
}

class PlacementProgram : public ProgramOnWorld {
public:
    explicit PlacementProgram(std::string_view scenario = placementScenario, bool tokens = true)
        : ProgramOnWorld(scenario) {
        onLane([&] {
            recovery = std::make_unique<WindowFrameRecovery>(host->defaults().userDefaults().standard(),
                                                             context->logger(), probe(tokens));
            return true;
        });
    }
    // The store is dropped on the lane it was made on, while the base class's host and logger
    // still exist; left to member destruction, it would go on the caller's thread.
    ~PlacementProgram() {
        onLane([&] {
            recovery.reset();
            return true;
        });
    }

    // Without tokens the context's own probe is returned unchanged, which is how a test gets
    // windows that have no recovery identity.
    RecoveryIdentityProbe probe(bool tokens) {
        RecoveryIdentityProbe p = context->recoveryIdentityProbe();
        if (!tokens) return p;
        p.remoteToken = [this](const AXElement& element) -> std::optional<Bytes> {
            ++tokenCalls;
            return fixtureToken(element);
        };
        p.elementForToken = [this](const Bytes& token) -> std::optional<AXElement> {
            // Both copies below read a fixed 12 bytes, so a token of another length is turned down
            // before they run.
            if (token.size() != 12) return std::nullopt;
            AXElement element{};
            std::memcpy(&element.pid, token.data(), 4);
            std::memcpy(&element.id, token.data() + 4, 8);
            (void)this;
            return element;
        };
        return p;
    }

    // Put together anew at each call, so a pass that runs after a test has replaced `recovery`
    // works with the new store.
    FrameWriteServices services() {
        return FrameWriteServices{client(),           host->accessibility(), host->processInfo(), context->logger(),
                                  *recovery,          context->phaseTimes(), context->frameWriteState()};
    }

    // The id must exist in the scenario, since the title is read from the world by it. Element and
    // id are not checked against each other; the caller has to keep them in step.
    std::shared_ptr<ManagedWindow> window(Pid pid, std::uint64_t element, WindowNumber id, double width = 700) {
        return onLane([&] {
            auto app = host->workspace().application(pid);
            auto w = ManagedWindow::create(*app, AXElement{pid, element, 0}, id, "", width);
            w->lastKnownTitle = world.window(id).window->title;
            return w;
        });
    }

    Rect frameOf(WindowNumber id) { return world.window(id).window->frame; }
    double now() const { return world.now(); }

    /// Position and size writes of the program from `first` on.
    std::size_t frameWrites(std::size_t first) const {
        std::size_t n = 0;
        auto entries = world.journal().entries(host->pid());
        for (std::size_t i = first; i < entries.size(); ++i) {
            if (entries[i].method != "ax.setAttribute") continue;
            const std::string text = entries[i].text();
            n += text.find("\"AXPosition\"") != std::string::npos || text.find("\"AXSize\"") != std::string::npos;
        }
        return n;
    }
    std::size_t positionWrites(std::size_t first) const {
        std::size_t n = 0;
        auto entries = world.journal().entries(host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            n += entries[i].method == "ax.setAttribute" && entries[i].text().find("\"AXPosition\"") != std::string::npos;
        return n;
    }

    std::unique_ptr<WindowFrameRecovery> recovery;
    int tokenCalls = 0;
};

/// The primary display as the layout engine sees it; `neighbour` the other one.
inline DisplayInfo placementDisplay(bool primary = true) {
    DisplayInfo d;
    d.displayID = primary ? 1 : 2;
    d.uuid = primary ? "AAAAAAAA-1111" : "BBBBBBBB-2222";
    const double x = primary ? 0 : 1600;
    d.frameFull = Rect{x, 0, 1600, 1000};
    // The menu bar takes 25 of the 1000 points, which leaves 975 from y = 25 down. These values
    // repeat the scenario's and have to change with it.
    d.visibleFrame = Rect{x, 25, 1600, 975};
    d.nativeVisibleFrame = d.visibleFrame;
    d.mainAxis = Axis::horizontal;
    return d;
}

inline StripLayout::Configuration placementConfiguration() {
    return StripLayout::Configuration{.innerGap = 8,
                                      .minVisibleMain = 40,
                                      .neighborMinHomeFraction = 0.6,
                                      .neighborHysteresis = 0.05,
                                      .parkSliver = 1,
                                      .minLaneCross = 360};
}

}  // namespace kestrune
