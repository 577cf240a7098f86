#pragma once

// A hosted strip made by one full apply of a Desktop's canvas holding the
// windows named, with no reconcile after it: what the tests of holds,
// retained hosts and native rebases start from.

#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include <initializer_list>

namespace kestrune {

inline void hostStrip(HostedStripProgram& program, std::initializer_list<WindowNumber> ids = {11, 12, 13, 14},
                      SpaceId desktop = 1) {
    program.run([&](WindowManager& wm) {
        auto& canvas = wm.model.canvases[SpaceKey{hostDisplay, desktop}];
        if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{hostDisplay, desktop});
        for (WindowNumber id : ids) {
            if (canvas->containsWindow(id)) continue;
            const Pid pid = id >= 20 ? 502 : 501;
            const auto app = wm.context().host().workspace().application(pid);
            const std::uint64_t element = pid == 502 ? id - 20 : id - 10;
            canvas->windows.push_back(ManagedWindow::create(*app, AXElement{pid, element, 0}, id, "", 800));
        }
        return true;
    });
    program.apply(false);
}

}  // namespace kestrune
