/*
 * Draws the minimap's chip groups and compares the result with stored golden pictures, once in a
 * row and once stacked on a narrow rail. fillChips supplies the same windows and apps to both, and
 * chipsPicture builds the view, lets its animations finish and renders it. The clock, the icons
 * and the host's time are fixed, so that a picture depends on the drawing alone.
 */
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace kestrune {
namespace {

using namespace std::chrono_literals;

const auto pictureNow = std::chrono::system_clock::time_point{} + 1'798'538'400s;

/// A 26-pixel icon: a disc of one colour on clear.
Image chipPictureIcon(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int side = 26;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(side * side * 4), 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Half a pixel is added to measure from pixel centres, which makes the disc symmetric:
            // columns 12 and 13 lie at -0.5 and 0.5.
            const double dx = x - side / 2.0 + 0.5, dy = y - side / 2.0 + 0.5;
            // Pixels outside the radius keep their zero bytes and stay clear. In the middle rows
            // the disc covers columns 2 to 23.
            if (dx * dx + dy * dy > 11.5 * 11.5) continue;
            auto* p = &bytes[static_cast<std::size_t>((y * side + x) * 4)];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return Image::rgba(side, side, std::move(bytes));
}

void fillChips(MinimapState& state) {
    const Image icons[] = {chipPictureIcon(240, 90, 70), chipPictureIcon(70, 160, 240), chipPictureIcon(90, 200, 110),
                           chipPictureIcon(230, 200, 60)};
    // Seven are more than the five an inline group can show, so the row ends in an overflow chip.
    // The id ranges of the groups are kept apart.
    for (WindowNumber i = 1; i <= 7; ++i) {
        MinimapFloat f;
        f.id = i;
        f.title = "Float " + std::to_string(i);
        f.icon = icons[i % 4];
        f.isFocused = i == 2;
        state.floats.push_back(f);
    }
    for (WindowNumber i = 11; i <= 15; ++i) {
        MinimapMinimized m;
        m.id = i;
        m.title = "Minimized " + std::to_string(i);
        m.icon = icons[i % 4];
        state.minimized.push_back(m);
    }
    for (WindowNumber i = 21; i <= 22; ++i) {
        MinimapMinimized m;
        m.id = i;
        m.title = "Snoozed " + std::to_string(i);
        m.icon = icons[i % 4];
        // Snoozed windows share the minimized list and differ by having a deadline, here two and
        // three hours ahead.
        m.snoozedUntil = pictureNow + std::chrono::hours(i - 19);
        state.minimized.push_back(m);
    }
    for (Pid p = 31; p <= 35; ++p) {
        MinimapHiddenApp app;
        app.id = p;
        app.name = "App " + std::to_string(p);
        app.icon = icons[p % 4];
        // One to five windows, so the count badges differ.
        app.windowCount = p - 30;
        state.hiddenApps.push_back(app);
    }
    state.jumpLabels = {{2, "A"}, {12, "S"}};
    MinimapDesktop d;
    d.index = 0;
    d.number = 1;
    d.spaceID = 3;
    d.isCurrent = true;
    d.windowCount = 2;
    state.desktops = {d};
}

std::unique_ptr<ViewSurface> chipsPicture(MinimapModel& model, Size size, const std::function<void(MinimapView&)>& set) {
    // Shared by the calls and alive longer than any host that refers to it.
    static const TextSystem text;
    MinimapView view(model);
    view.clock = [] { return pictureNow; };
    set(view);
    // The host reads this variable through a reference, so changing it later moves the host's
    // time.
    double now = 0;
    ViewHost host(text, [&now] { return now; });
    host.onPreferences = [&](const ViewPreferences& found, bool initial) { return view.preferencesChanged(found, initial); };
    host.setRoot([&] { return view.body(size); }, size.width);
    // Chips that came with the settled frames have grown in.
    now = 1;
    host.rebuild();
    // Two pixels to the point, matching the @2x in the golden names: 1000 by 60 becomes 2000 by
    // 120.
    auto surface = std::make_unique<ViewSurface>(size, 2);
    host.render(*surface);
    return surface;
}

std::filesystem::path chipsGolden(const char* name) {
    return std::filesystem::path(testSourceDir()) / "tests/Kestrune/MinimapView/golden" / name;
}

TEST(MinimapChipsPicture, AllFourGroupsInlineDuringATileDragOverTheFloatingZone) {
    MinimapModel model;
    model.editState([](MinimapState& state) { fillChips(state); });
    // The index alone marks a tile drag; the state has no strip items. The zone set below then
    // lights the Floating group.
    model.setDraggingIndex(0);
    const auto picture = chipsPicture(model, {1000, 60}, [](MinimapView& view) {
        view.state.boxZone = MinimapView::DragZone::Float{};
    });
    expectLikeGolden(*picture, chipsGolden("minimap-chips-inline@2x.png"));
}

TEST(MinimapChipsPicture, TheGroupsStackedOnA150WideRail) {
    MinimapModel model;
    model.editState([](MinimapState& state) {
        fillChips(state);
        // Two floats keep the Floating row inside the rail.
        state.floats.resize(2);
        state.axis = Axis::vertical;
    });
    const auto picture = chipsPicture(model, {150, 420}, [](MinimapView&) {});
    expectLikeGolden(*picture, chipsGolden("minimap-chips-stacked@2x.png"));
}

}  // namespace
}  // namespace kestrune
