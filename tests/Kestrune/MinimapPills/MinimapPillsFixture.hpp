#pragma once

// A minimap model with its panel's root view hosted on a clock the test
// moves, the callbacks the pills call recorded as text, and a window dragged
// over the pills as a tile drag does it: the drop pill found, admitted and
// sent to through the root's drop-target operations.

#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {

inline MinimapDesktop pillsDesktop(std::int64_t index, std::int64_t number, std::int64_t windows, bool current = false,
                                   std::optional<std::string> name = std::nullopt) {
    MinimapDesktop d;
    d.index = index;
    d.number = number;
    d.isCurrent = current;
    d.spaceID = static_cast<SpaceId>(100 + number);
    d.windowCount = windows;
    d.closableWindowCount = windows;
    d.customName = std::move(name);
    return d;
}

struct PillsScene {
    TextSystem text;
    double now = 10;
    MinimapModel model;
    std::vector<std::string> calls;
    /// The panel: the controller's horizontal one, or a vertical one whose header offers the pills `width`.
    Size size{600, 104};
    std::unique_ptr<MinimapView> root;
    std::unique_ptr<ViewHost> host;

    explicit PillsScene(std::vector<MinimapDesktop> desktops, std::optional<double> width = std::nullopt) {
        if (width) size = Size{*width + 24, 400};
        model.editState([&](MinimapState& edited) { edited.desktops = std::move(desktops); });
        model.onSelectDesktop = [this](std::int64_t i) { calls.push_back("select " + std::to_string(i)); };
        model.onSelectFullscreen = [this](SpaceId s) { calls.push_back("fullscreen " + std::to_string(s)); };
        model.onCreateDesktop = [this] { calls.push_back("create"); };
        model.onRenameDesktop = [this](SpaceId s, const std::string& n) { calls.push_back("rename " + std::to_string(s) + " " + n); };
        model.onClearDesktopName = [this](SpaceId s) { calls.push_back("clear name " + std::to_string(s)); };
        model.onSuggestName = [this](SpaceId s) { calls.push_back("suggest " + std::to_string(s)); };
        model.onCloseAllWindows = [this](SpaceId s) { calls.push_back("close all " + std::to_string(s)); };
        model.onRemoveDesktop = [this](SpaceId s) { calls.push_back("remove " + std::to_string(s)); };
        model.onSendToDesktop = [this](WindowNumber w, SpaceId s) { calls.push_back("send " + std::to_string(w) + " " + std::to_string(s)); };
        model.onShowPreview = [this](std::int64_t i, Rect) { calls.push_back("preview " + std::to_string(i)); };
        model.onHidePreview = [this] { calls.push_back("hide preview"); };
        model.askDesktopName = [](SpaceId, const std::optional<std::string>&) { return std::optional<std::string>("Mail"); };
        root = std::make_unique<MinimapView>(model);
        host = std::make_unique<ViewHost>(text, [this] { return now; });
        host->onPreferences = [this](const ViewPreferences& found, bool initial) {
            return root->preferencesChanged(found, initial);
        };
        host->setRoot([this] { return root->body(size); }, size.width);
    }

    MinimapView& view() { return *root; }
    /// Rebuilds after the model published a new state or collapsed flag.
    void modelChanged() { host->rebuild(); }
    std::optional<ViewMenu> handle(const PanelPointerEvent& event) { return host->handle(event); }
    /// The admitted drop pill under a point.
    std::optional<MinimapView::PillKey::Value> dropTarget(Point p) const { return root->admittedDropZone(root->dropTarget(p)); }
    /// A tile of the strip dragged there: the pill it would drop on is highlighted.
    void windowDragged(WindowNumber window, Point p) {
        root->prepareDragTargets(window);
        root->state.dragPillHit = dropTarget(p);
        const auto* own = root->state.dragPillHit ? std::get_if<MinimapView::PillKey::Own>(&*root->state.dragPillHit) : nullptr;
        root->state.boxZone = own ? MinimapView::DragZone::Value{MinimapView::DragZone::Desktop{own->index}}
                                  : MinimapView::DragZone::Value{MinimapView::DragZone::Reorder{}};
        host->rebuild();
    }
    /// The tile dropped there: sent to that pill's desktop, and the drag at rest.
    void windowDropped(WindowNumber window, Point p) {
        if (const auto pill = dropTarget(p)) root->performDrop(window, *pill);
        root->resetDragState();
        root->state.boxZone = MinimapView::DragZone::Reorder{};
        host->rebuild();
    }
    void render(ViewSurface& surface) const { host->render(surface); }
    /// The header's pill arrangement: a row, column or grid, or a collapsed header's one pill.
    const PlacedNode& header() const {
        const auto* placed = host->find(MinimapView::pillAreaID);
        if (!placed) placed = host->find("minimap-pills");
        if (!placed) throw std::runtime_error("no header");
        return *placed;
    }

    const PlacedNode& pill(std::int64_t index) const {
        const auto* placed = host->find(MinimapView::desktopPillID(index));
        if (!placed) throw std::runtime_error("no pill " + std::to_string(index));
        return *placed;
    }
    Point centre(const std::string& id) const {
        const auto* placed = host->find(id);
        if (!placed) throw std::runtime_error("no node " + id);
        return {placed->frame.midX(), placed->frame.midY()};
    }
    Point centre(std::int64_t index) const { return centre(MinimapView::desktopPillID(index)); }
    void click(Point p) {
        host->handle({PanelPointerEvent::Kind::leftDown, p});
        host->handle({PanelPointerEvent::Kind::leftUp, p});
    }
    /// The texts of a node's text children, each its runs joined by "|".
    static std::vector<std::string> texts(const PlacedNode& placed) {
        std::vector<std::string> out;
        for (const auto& child : placed.children)
            if (child.node->text) {
                std::string joined;
                for (const auto& run : child.node->text->runs) joined += (joined.empty() ? "" : "|") + run.text;
                out.push_back(joined);
            }
        return out;
    }
};

}  // namespace kestrune
