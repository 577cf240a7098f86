#pragma once

// A minimap of three lanes ("a" active over "b" and "c", two windows each,
// every row named so it has a tag) with the settings of a real store, the
// model's edit callbacks recorded as text, and one pointer: the test moves it
// through the panel's events, and the lanes area's pointer reads the same
// place the views were told.

#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Platform/Defaults/DefaultsBackend.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Queue/VirtualMainQueue.hpp"
#include "tests/Kestrune/MinimapView/MinimapBoardFixture.hpp"

#include <sstream>
#include <vector>

namespace kestrune {

inline std::string laneEditNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

struct MinimapLaneScene : MinimapViewScene {
    VirtualMainQueue queue;
    NotificationCenter notifications;
    FixedProcessEnvironment process;
    std::shared_ptr<ConfigStore> store;
    std::shared_ptr<UserDefaults> defaults =
        std::make_shared<UserDefaults>("org.kestrune.Kestrune", std::make_shared<MemoryDefaultsBackend>());
    /// The pointer in the panel's points; none: off every shown panel.
    std::optional<Point> pointer;
    /// The modifier flags held now.
    std::uint64_t held = 0;
    /// What `canStripReorder` answers; none: the callback is unset.
    std::optional<bool> reorderAllowed = true;
    std::optional<bool> heightEditable = true;
    static constexpr std::uint64_t chord = modifierFlag::command | modifierFlag::option;

    MinimapLaneScene() {
        size = {600, 240};
        process.variables["KESTRUNE_CONFIG"] = "/nonexistent/kestrune-minimap-lanes/config.toml";
        store = ConfigStore::create(ConfigStoreServices{queue, logger, notifications, process, {}});
        view->settings = std::make_shared<Settings>(store, defaults);
        view->modifierFlags = [this] { return held; };
        view->hostPanel = 7;
        view->readLanePointer = [this](const LaneDragPointer& lanes) -> std::optional<Point> {
            if (!pointer || !lanes.view || lanes.panel != std::optional<PanelId>(7)) return std::nullopt;
            return Point{pointer->x - lanes.view->minX(), pointer->y - lanes.view->minY()};
        };
        const auto note = [this](std::string text) { calls.push_back(std::move(text)); };
        model.onStripReorder = [note](const StripReorderRequest& r, bool dragged) {
            note("reorder " + r.source + " before " + r.before.value_or("end") + (dragged ? " drag" : " step"));
            return true;
        };
        model.canStripReorder = [this](const StripReorderRequest&, bool) { return reorderAllowed.value_or(false); };
        model.canEditLaneHeight = [this](const SpaceKey&) { return heightEditable.value_or(false); };
        model.onLaneHeight = [note](const SpaceKey& key, const LaneID& lane, double raw, double stored) {
            note("height " + std::to_string(key.spaceID) + " " + lane.raw + " " + laneEditNumber(raw) + " " +
                 laneEditNumber(stored));
        };
        model.onLaneFullHeight = [note](const SpaceKey&, const LaneID& lane) { note("full " + lane.raw); };
        model.onResize = [note](WindowNumber id, double width, bool leading) {
            note("resize " + std::to_string(id) + " " + laneEditNumber(width) + (leading ? " leading" : " trailing"));
        };
        model.onHideWindowPreview = [note] { note("hide window preview"); };
        model.editState([](MinimapState& s) {
            s.spaceKey = SpaceKey{"D1", 100};
            s.contentOrigin = 0;
            s.contentExtent = 576;
            s.viewportWidth = 576;
            s.lanesEnabled = true;
            const char* ids[] = {"a", "b", "c"};
            WindowNumber next = 1;
            for (int i = 0; i < 3; ++i) {
                MinimapLane lane = boardLane(ids[i], {boardItem(next, 0, 288), boardItem(next + 1, 288, 288)}, 50, i == 0);
                next += 2;
                lane.heightFraction = 0.5;
                lane.tagMode = LaneName::TagMode::nameOnly;
                lane.accessibleName = "Strip " + lane.id;
                s.lanes.push_back(lane);
                for (const auto& item : lane.items) s.items.push_back(item);
            }
        });
        rebuild();
    }

    Rect board() const { return node(MinimapView::boardID).frame; }
    /// A point `x`, `y` from the board's top-left corner, in the panel.
    Point at(double x, double y) const { return {board().minX() + x, board().minY() + y}; }
    std::vector<MinimapLanes::RowSpan> spans() const { return minimapLaneRowSpans(model.state().lanes); }

    void event(PanelPointerEvent::Kind kind, Point p, std::uint64_t modifiers = 0, std::int64_t clicks = 1) {
        pointer = p;
        host.handle({kind, p, modifiers, clicks});
    }
    /// A press, moves through `path`, and the release at its last point.
    void dragAlong(Point from, const std::vector<Point>& path, std::uint64_t modifiers = 0) {
        model.dragEndedForPress = false;
        model.mouseDownModifiers = modifiers;
        held = modifiers;
        event(PanelPointerEvent::Kind::leftDown, from, modifiers);
        for (const Point& p : path) event(PanelPointerEvent::Kind::leftDragged, p, modifiers);
        event(PanelPointerEvent::Kind::leftUp, path.empty() ? from : path.back(), modifiers);
    }
    std::vector<std::string> callsLike(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }
};

// Takes a scene's lanes away for one build and hands them back unbuilt, so
// that its next build makes every tile afresh: the reference a kept tile is
// compared with.
template <class Scene>
void forgetKeptTiles(Scene& scene) {
    const std::vector<MinimapLane> lanes = scene.model.state().lanes;
    const std::vector<MinimapItem> items = scene.model.state().items;
    scene.model.editState([](MinimapState& st) {
        st.lanes.clear();
        st.items.clear();
    });
    scene.rebuild();
    scene.model.editState([&](MinimapState& st) {
        st.lanes = lanes;
        st.items = items;
    });
}

}  // namespace kestrune
