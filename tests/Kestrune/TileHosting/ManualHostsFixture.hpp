#pragma once

// The hosted strip of HostedStripFixture with its hosts made by hand, without
// a refresh: the editor's windows 11 to 14 on the canvas of Desktop 1, each
// admitted into a shown container of its own, presented where the canvas's
// layout puts it with its own frame where the World has it.

#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <array>
#include <map>
#include <string>

namespace kestrune {

struct ManualHostsProgram : HostedStripProgram {
    explicit ManualHostsProgram(std::string_view scenario = hostedStripScenario,
                                const std::map<std::string, std::string>& environment = {})
        : HostedStripProgram(scenario, environment) {
        strip = canvasWith({11, 12, 13, 14});
        shown = display();
        run([&](WindowManager& wm) {
            SpaceMover& mover = wm.context().spaceMover();
            planned = layoutAllLanes(*strip, shown, currentLayoutConfiguration(wm.settings()));
            for (const auto& window : strip->windows) {
                TileHost made;
                made.space = *mover.createTileHostSpace(
                    "org.kestrune.Kestrune.tile-host.M" + std::to_string(window->windowID), shown.frameFull);
                mover.addWindowsToSpace(window->windowID, made.space);
                made.key = strip->key;
                made.clip = shown.frameFull;
                made.native = world.window(window->windowID).window->frame;
                made.presented = Rect(planned.at(window->windowID).origin, made.native.size);
                made.windowID = window->windowID;
                made.pid = window->pid;
                made.element = window->element;
                made.admitted = true;
                mover.translate(made.space, made.presented.minX() - made.native.minX(),
                                made.presented.minY() - made.native.minY());
                wm.model.tileHosts.store(made);
                window->lastManagedRect = made.native;
            }
            return true;
        });
    }
    std::shared_ptr<ManagedWindow> managed(WindowNumber id) {
        for (const auto& window : strip->windows)
            if (window->windowID == id) return window;
        return nullptr;
    }

    std::shared_ptr<Canvas> strip;
    DisplayInfo shown;
    /// The layout's frame of each window.
    std::map<WindowNumber, Rect> planned;
};

}  // namespace kestrune
