#pragma once

// The hosted strip's editor windows on Desktop 1 of display "H", each of
// `hosted` put in a container of its own by hand and translated to its strip
// slot: window 11 + i shown at (400 + 708 i, 25), 700 × 600, while its own
// frame stays where the scenario put it. No layout pass runs.

#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

namespace kestrune {

inline Rect slotOf(WindowNumber window) { return Rect{400 + 708.0 * (window - 11), 25, 700, 600}; }

struct HostedByHandProgram : HostedStripProgram {
    explicit HostedByHandProgram(std::initializer_list<WindowNumber> hosted,
                                 std::string_view scenario = hostedStripScenario)
        : HostedStripProgram(scenario) {
        canvasWith({11, 12, 13, 14});
        run([&](WindowManager& wm) {
            SpaceMover& mover = wm.context().spaceMover();
            for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows) {
                window->lastManagedRect = slotOf(window->windowID);
                if (std::find(hosted.begin(), hosted.end(), window->windowID) == hosted.end()) continue;
                TileHost host;
                host.name = "com.example.editor.tile-host." + std::to_string(window->windowID);
                host.space = mover.createTileHostSpace(host.name, {0, 0, 1600, 1000}).value_or(0);
                mover.addWindowsToSpace(window->windowID, host.space);
                host.key = SpaceKey{hostDisplay, 1};
                host.clip = {0, 0, 1600, 1000};
                host.native = *wm.context().axClient().readFrame(window->element);
                host.presented = slotOf(window->windowID);
                mover.translate(host.space, host.presented.minX() - host.native.minX(),
                                host.presented.minY() - host.native.minY());
                host.windowID = window->windowID;
                host.pid = 501;
                host.element = window->element;
                host.admitted = true;
                wm.model.tileHosts.store(host);
            }
            return true;
        });
    }
};

}  // namespace kestrune
