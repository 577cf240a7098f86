#pragma once

// A minimap model with its pills hosted on a clock the test moves, and the
// callbacks the pills call recorded as text.

#include "Kestrune/Minimap/MinimapPillsPanel.hpp"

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
    std::unique_ptr<MinimapPillsPanel> panel;

    explicit PillsScene(std::vector<MinimapDesktop> desktops, std::optional<double> width = std::nullopt) {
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
        panel = std::make_unique<MinimapPillsPanel>(model, text, [this] { return now; }, AccentColor(), width);
    }

    const PlacedNode& pill(std::int64_t index) const {
        const auto* placed = panel->host().find(MinimapView::desktopPillID(index));
        if (!placed) throw std::runtime_error("no pill " + std::to_string(index));
        return *placed;
    }
    Point centre(const std::string& id) const {
        const auto* placed = panel->host().find(id);
        if (!placed) throw std::runtime_error("no node " + id);
        return {placed->frame.midX(), placed->frame.midY()};
    }
    Point centre(std::int64_t index) const { return centre(MinimapView::desktopPillID(index)); }
    void click(Point p) {
        panel->handle({PanelPointerEvent::Kind::leftDown, p});
        panel->handle({PanelPointerEvent::Kind::leftUp, p});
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
