/*
 * Renders a three-lane minimap with two previews showing at once, a strip drag and a lane-height
 * drag, and compares the picture with a stored golden image. The model is filled first, then both
 * drags are set on it directly, without pointer events. A host whose clock stays at zero lays out
 * the view body and draws it into a surface. The surface's height is worked out from the lanes as
 * they stand during the height preview.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrune {
namespace {

MinimapItem editItem(WindowNumber id, double canvasX, double width, std::string title) {
    MinimapItem item;
    item.id = id;
    item.canvasX = canvasX;
    item.width = width;
    item.title = std::move(title);
    item.appName = "Editor";
    return item;
}

// Three named lanes: "c" dragged up over "a" with the insertion line above
// "a", while "b" previews a shorter height.
TEST(MinimapStripEditPicture, AStripDraggedOverTheBoardBesideALaneHeightPreview) {
    MinimapModel model;
    model.editState([](MinimapState& state) {
        state.spaceKey = SpaceKey{"D", 3};
        const auto lane = [](std::string id, std::string name, std::vector<MinimapItem> items, bool active) {
            MinimapLane made;
            made.id = std::move(id);
            made.name = std::move(name);
            made.accessibleName = made.name;
            made.items = std::move(items);
            made.rowHeight = 50;
            made.heightFraction = 1;
            made.isActive = active;
            made.tagMode = LaneName::TagMode::nameOnly;
            return made;
        };
        state.lanes = {lane("a", "Mail", {editItem(1, 0, 600, "Inbox"), editItem(2, 600, 600, "Calendar")}, true),
                       lane("b", "Work", {editItem(3, 0, 800, "Editor"), editItem(4, 800, 400, "Terminal")}, false),
                       lane("c", "Web", {editItem(5, 0, 1200, "Browser")}, false)};
        state.lanes[0].items[0].isFocused = true;
        state.lanes[1].scrollOffset = 300;
        // The flat list takes its copies after the focus flag is set, so both copies of window 1
        // carry it; the order is lane by lane, windows 1 to 5.
        for (const auto& each : state.lanes)
            for (const auto& item : each.items) state.items.push_back(item);
        state.contentExtent = 1500;
        state.viewportWidth = 900;
    });
    const auto spans = minimapLaneRowSpans(model.state().lanes);
    StripReorderRequest request;
    request.key = SpaceKey{"D", 3};
    request.visible = {"a", "b", "c"};
    request.source = "c";
    request.before = "a";
    // The offset would bring row "c" level with row "a"; the extra 10 leaves it 10 points lower,
    // so it covers most of "a" but not its top edge, where the caret is drawn.
    model.setStripDrag(StripReorderPreview{request, -(spans[2].minY - spans[0].minY) + 10, spans[0].minY});
    model.setLaneHeightDrag(MinimapLaneHeightDrag{SpaceKey{"D", 3}, "b", 1, 50, 0.6});

    static const TextSystem text;
    MinimapViewEnvironment environment;
    environment.osMajor = 15;
    MinimapView view(model, environment);
    ViewHost host(text, [] { return 0.0; });
    host.onPreferences = [&](const ViewPreferences& found, bool initial) { return view.preferencesChanged(found, initial); };
    std::vector<MinimapLane> shown = model.state().lanes;
    // Lane "b" previews at 0.6 of its 50-point row, which is 30 points. This copy serves the size
    // calculation below and is not written back to the model.
    shown[1].rowHeight = 30;
    const Size size{600, 54 + minimapLaneRowSpans(shown).back().endY + 30};
    host.setRoot([&] { return view.body(size); }, size.width);
    ViewSurface surface(size, 2);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) /
                                  "tests/Kestrune/MinimapView/golden/minimap-strip-drag-15@2x.png");
}

}  // namespace
}  // namespace kestrune
