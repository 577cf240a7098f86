#pragma once

// A chord move or resize of the editor's hand-hosted windows: 11 to 14 shown
// at (400 + 708 i, 25), 700 × 600, on display "H" (1600 × 1000); a second
// display "Side" to the right when the scenario has it.

#include "tests/Kestrune/TileHosting/HostedByHandFixture.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <cstddef>
#include <string>

namespace kestrune {

inline constexpr const char* twoDisplayStripScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "HHHHHHHH-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 },
    { "id": 2, "uuid": "SSSSSSSS-8888", "frame": [1600, 0, 1600, 1000], "menuBar": 25, "desktops": [5],
      "current": 5, "name": "Side" } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] },
        { "id": 14, "element": 4, "title": "four.md", "frame": [160, 120, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

struct ChordDragStripProgram : HostedByHandProgram {
    explicit ChordDragStripProgram(std::string_view scenario = hostedStripScenario)
        : HostedByHandProgram({11, 12, 13, 14}, scenario) {
        run([](WindowManager& wm) {
            Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
            for (const auto& window : canvas.windows) {
                window->requestedWidth = 700;
                window->lastKnownTitle = "Title " + std::to_string(window->windowID);
            }
            const auto configuration = currentLayoutConfiguration(wm.settings());
            pack(canvas, configuration, wm.context().logger());
            // The strip scrolled so that each window's place in it is the slot it is drawn at.
            const DisplayInfo shown = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
            canvas.setScrollOffset(canvas.windows[0]->canvasX - (slotOf(11).minX() - shown.visibleFrame.minX()));
            return true;
        });
    }

    /// Starts a drag of `window` pressed at `point` (drawn at its slot).
    void start(WindowNumber window, Point point, ChordDragController::Kind kind = ChordDragController::Kind::move) {
        run([&](WindowManager& wm) {
            const auto canvas = wm.model.canvases.at(SpaceKey{hostDisplay, 1});
            std::shared_ptr<ManagedWindow> found;
            for (const auto& candidate : canvas->windows)
                if (candidate->windowID == window) found = candidate;
            const DisplayInfo shown = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
            wm.startChordDrag(kind, ChordDragHit{canvas, shown, found, slotOf(window)}, point);
            return true;
        });
    }
    /// Strips "a" (11, 12) and "b" (13, 14) on Desktop 1.
    void twoStrips() {
        run([](WindowManager& wm) {
            Canvas& canvas = *wm.model.canvases.at(SpaceKey{hostDisplay, 1});
            canvas.lanesEnabled = true;
            canvas.laneOrder = {LaneID("a"), LaneID("b")};
            for (WindowNumber id : {11, 12}) canvas.laneOf[id] = LaneID("a");
            for (WindowNumber id : {13, 14}) canvas.laneOf[id] = LaneID("b");
            return true;
        });
    }
    /// Two strips and a move of 12 with drop zones on; 13 is seen at (1816, 25, 700, 600).
    void startZonedMoveAcrossStrips() {
        twoStrips();
        start(12, {1200, 300});
        run([](WindowManager& wm) {
            wm.mutateChordDrag([](std::optional<ChordDragState>& drag) {
                drag->zones = true;
                return true;
            });
            return true;
        });
    }
    void moveTo(Point point) {
        run([&](WindowManager& wm) {
            wm.updateChordDragTarget(point);
            return true;
        });
    }
    std::optional<ChordDragState> drag() {
        return run([](WindowManager& wm) { return wm.chordDrag(); });
    }
    std::vector<WindowNumber> order() {
        return run([](WindowManager& wm) {
            std::vector<WindowNumber> out;
            for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->tiledWindows())
                out.push_back(window->windowID);
            return out;
        });
    }
    std::int32_t level(WindowNumber window) {
        return run([&](WindowManager& wm) {
            return wm.context().spaceMover().absoluteLevel(wm.model.tileHosts.at(window).space).value_or(-1);
        });
    }
    /// Live reflows of Desktop 1 from step `first` on (each refreshes the portrait peeks once).
    std::size_t reflows(std::size_t first = 0) const { return stepsStarting("refreshPortraitPeeks 1", first).size(); }
    /// Journalled calls from `first` on whose text holds `part`.
    std::size_t callsWith(std::size_t first, std::string_view part) {
        std::size_t n = 0;
        const auto entries = world.journal().entries(ProgramOnWorld::host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].text().find(part) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace kestrune
