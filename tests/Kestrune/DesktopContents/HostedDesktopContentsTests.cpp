#include "tests/Kestrune/DesktopLifecycle/DesktopLifecycleFixture.hpp"
#include "tests/TestPaths.hpp"

#include <fstream>
#include <iterator>
#include <set>

namespace kestrune {
namespace {

using WindowSet = std::set<WindowNumber>;

// The Run command's Mac (macOS 27): every tiled window lives in its own tile
// host, and a host whose window is scrolled out of view shows nothing, so
// Accessibility does not list that window.
class HostedMac : public DesktopProgram {
public:
    HostedMac() : DesktopProgram(runCommandsMac(), true) { world.advance(2); }

    static std::string runCommandsMac() {
        std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void publish() {
        run([](WindowManager& wm) {
            wm.publishDesktopContents();
            return true;
        });
    }
    /// For each display's current Desktop: its tiled windows, the published
    /// contents and the desktop card's windows.
    struct Desktop {
        SpaceId space = 0;
        WindowSet tiled, contents, card, parked;
    };
    std::vector<Desktop> currentDesktops() {
        std::vector<Desktop> out = run([](WindowManager& wm) {
            std::vector<Desktop> desktops;
            for (const auto& [canvas, display] : wm.currentCanvases()) {
                Desktop desktop{canvas->key.spaceID, {}, {}, {}, {}};
                for (const auto& window : canvas->tiledWindows()) desktop.tiled.insert(window->windowID);
                if (auto content = wm.model.spaceContent.find(desktop.space); content != wm.model.spaceContent.end())
                    for (const SwitcherWindow& window : content->second.windows) desktop.contents.insert(window.windowID);
                for (const MinimapDesktop& pill : wm.minimapDesktops(display, 0))
                    if (pill.spaceID == desktop.space)
                        for (const MinimapPreviewWindow& window : pill.previewWindows) desktop.card.insert(window.id);
                desktops.push_back(std::move(desktop));
            }
            return desktops;
        });
        for (Desktop& desktop : out)
            for (WindowNumber id : desktop.tiled)
                if (!world.isOnScreen(world.window(id))) desktop.parked.insert(id);
        return out;
    }
};

// Windows parked out of view are on their Desktop as much as those in view,
// wherever the strip has scrolled.
TEST(HostedDesktopContents, EveryTiledWindowOfACurrentDesktopIsListedWhereverItsHostParksIt) {
    HostedMac program;
    for (WindowNumber focused : {WindowNumber{0}, WindowNumber{402}}) {
        SCOPED_TRACE("focused " + std::to_string(focused));
        if (focused) {
            ASSERT_TRUE(program.run([&](WindowManager& wm) { return wm.focusWindow(focused).ok(); }));
        }
        program.world.advance(2);
        program.publish();
        const auto desktops = program.currentDesktops();
        ASSERT_EQ(desktops.size(), 2u);
        for (const auto& desktop : desktops) {
            SCOPED_TRACE("Space " + std::to_string(desktop.space));
            EXPECT_FALSE(desktop.parked.empty()) << "the case needs a window out of view";
            EXPECT_EQ(desktop.contents, desktop.tiled);
            EXPECT_EQ(desktop.card, desktop.tiled);
        }
    }
}

}  // namespace
}  // namespace kestrune
