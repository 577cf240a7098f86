#include "tests/Kestrune/DesktopLifecycle/DesktopLifecycleFixture.hpp"

#include <tuple>

namespace kestrune {
namespace {

// Desktop 4 has cached contents; Desktops are numbered 4 → 1, 9 → 2 on the
// left display and 7 → 3 on the right one.
TEST(DesktopListQueries, TheMenuBarPreviewOfEachDesktop) {
    DesktopProgram program;
    SwitcherWindow cached;
    cached.windowID = 301;
    cached.title = "inbox";
    cached.appName = "Mail";
    program.run([&](WindowManager& wm) {
        // Only Desktop 4's contents are cached here.
        wm.model.spaceContent.clear();
        wm.model.spaceContent[4].windows = {cached};
        return true;
    });
    MinimapPreviewWindow preview;
    preview.id = 301;
    preview.title = "inbox";
    preview.appName = "Mail";
    preview.width = 800;
    preview.height = 600;
    struct Case {
        const char* display;
        std::int64_t number;
        std::optional<MenuBarDesktopPreviewData> expected;
    };
    const Case cases[] = {
        {leftDisplay, 1, MenuBarDesktopPreviewData{1, 4, false, {preview}}},
        {leftDisplay, 2, MenuBarDesktopPreviewData{2, 9, true, {}}},
        {rightDisplay, 1, MenuBarDesktopPreviewData{3, 7, true, {}}},
        {leftDisplay, 0, std::nullopt},
        {leftDisplay, 3, std::nullopt},
        {rightDisplay, 2, std::nullopt},
        {"CCCCCCCC-0000", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + " #" + std::to_string(c.number));
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.desktopPreview(c.display, c.number); }), c.expected);
    }
}

// The pills are built from each display's own Desktops with the global
// numbering, and the current Desktop's tiled and floating windows.
TEST(DesktopListQueries, TheMinimapListOfEachDisplay) {
    DesktopProgram program;
    // (index, number, current, space, window count) of each pill.
    using Pill = std::tuple<std::int64_t, std::int64_t, bool, SpaceId, std::int64_t>;
    const auto pills = [](const std::vector<MinimapDesktop>& desktops) {
        std::vector<Pill> out;
        for (const auto& d : desktops) out.emplace_back(d.index, d.number, d.isCurrent, d.spaceID, d.windowCount);
        return out;
    };
    program.run([&](WindowManager& wm) {
        const auto left = displayInfoForUUID(wm.context().displayModel(), leftDisplay);
        const auto& windows = wm.currentCanvas(*left)->first->windows;
        EXPECT_EQ(windows.size(), 3u);
        windows[1]->setFloating(true);
        windows[2]->minimized = true;
        EXPECT_EQ(pills(wm.minimapDesktopList(leftDisplay)), (std::vector<Pill>{{1, 1, false, 4, 0}, {2, 2, true, 9, 2}}));
        EXPECT_EQ(pills(wm.minimapDesktopList(rightDisplay)), (std::vector<Pill>{{1, 3, true, 7, 1}}));
        return true;
    });
}

// A full-screen Space is current: no canvas, no list, though the display has Desktops.
TEST(DesktopListQueries, WithoutACurrentCanvasTheMinimapListIsEmpty) {
    DesktopProgram program;
    ASSERT_TRUE(program.world.switchDesktop(6));
    program.run([](WindowManager& wm) {
        wm.model.spaceContent.clear();
        EXPECT_TRUE(wm.minimapDesktopList(leftDisplay).empty());
        EXPECT_TRUE(wm.minimapDesktopList("CCCCCCCC-0000").empty());
        EXPECT_EQ(wm.desktopPreview(leftDisplay, 2), (MenuBarDesktopPreviewData{2, 9, false, {}}));
        return true;
    });
    EXPECT_TRUE(program.steps.empty());
}

}  // namespace
}  // namespace kestrune
