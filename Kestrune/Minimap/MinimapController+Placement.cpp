/*
 * Moves and resizes panels that already have a place: for a drag, a changed screen, collapsing,
 * the lane-height preview and stepping aside for the focused window. Origins are bottom-left
 * corners, so the resizing paths work from maxY to hold the top edge. dragAnchor marks a drag
 * under way, and homeOrigin the spot a panel left to step aside. A drag blocks the stepping aside,
 * and finishing one drops the old home.
 */
#include "Kestrune/Minimap/MinimapController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Minimap/MinimapPlacement.hpp"

#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

// Gaps between drag reports longer than this are logged as stalls; the
// allowance keeps a gap of exactly 40 ms on a clock in seconds quiet.
constexpr double minimapDragStallSeconds = 0.04 + 1e-9;
constexpr double minimapDodgeInset = 24;

bool panelMovedByAPoint(Point a, Point b) { return std::abs(a.x - b.x) >= 1 || std::abs(a.y - b.y) >= 1; }

// Toward zero, and 0 for what is no number.
long long logCoordinate(double value) {
    if (!std::isfinite(value)) return 0;
    // The clamp comes before the cast, as converting a double beyond the integer's range is
    // undefined. -12.7 gives -12.
    return static_cast<long long>(std::trunc(std::clamp(value, -1e15, 1e15)));
}

}  // namespace

// Works from the anchor and the whole travel since the press, not from the last report, so
// clamping at an edge adds up no error. With an anchor x of 100 and a press at 500, a mouse at 530
// puts the panel at 130, before clamping.
void MinimapController::dragPanel(const std::string& displayUUID, Point location) {
    Slot* slot = find(displayUUID);
    if (!slot || !slot->panel || slot->model->panelMoveAbandoned) return;
    const Rect frame = slot->panel->frame();
    if (!slot->dragAnchor) {
        slot->dragAnchor = frame.origin;
        // From the press: the panel does not jump by what the mouse travelled before the drag was seen.
        slot->dragStartMouse = slot->pressMouse.value_or(location);
    }
    const double now = uptime();
    if (slot->dragLastTick > 0 && now - slot->dragLastTick > minimapDragStallSeconds) {
        char line[64];
        std::snprintf(line, sizeof line, "minimap panel drag stall gap=%.0f ms", (now - slot->dragLastTick) * 1000);
        log(LogLevel::info, line);
    }
    slot->dragLastTick = now;
    const Point origin = MinimapPlacement::clamp(
        Point{slot->dragAnchor->x + location.x - slot->dragStartMouse->x,
              slot->dragAnchor->y + location.y - slot->dragStartMouse->y},
        frame.size, slot->displayFrame);
    slot->panel->setFrame(Rect{origin, frame.size}, true);
    slot->panelSize = frame.size;
    slot->userMoved = true;
}

// Reports the top-left corner, the form in which layoutPanel reads a saved anchor. Nothing is
// reported for a drag that never started or was abandoned.
void MinimapController::endPanelDrag(const std::string& displayUUID) {
    Slot* slot = find(displayUUID);
    if (!slot || !slot->dragAnchor || slot->model->panelMoveAbandoned) return;
    slot->homeOrigin.reset();
    if (slot->panel && slot->onMoved) {
        const Rect frame = slot->panel->frame();
        slot->onMoved(Point{frame.minX(), frame.maxY()});
    }
    slot->dragAnchor.reset();
    slot->dragStartMouse.reset();
    slot->dragLastTick = 0;
}

// Fits a panel to a screen while holding its top-left corner. A panel 792 wide stays so where the
// rule would allow 1000. Moves under a point at an unchanged size are skipped, yet the screen is
// recorded in any case.
void MinimapController::refitMovedPanel(Slot& slot, const Rect& screen) {
    if (slot.panel) {
        const MinimapModel& model = *slot.model;
        const Rect current = slot.panel->frame();
        const Size rule = panelSize(model.state().axis, model.collapsed(), model.state().panelContentHeight(), screen);
        // A moved panel shrinks to the rule but never grows.
        const Size size{std::min(rule.width, current.size.width), std::min(rule.height, current.size.height)};
        const Point origin =
            MinimapPlacement::clamp(Point{current.minX(), current.maxY() - size.height}, size, screen);
        if (!(size == current.size) || panelMovedByAPoint(origin, current.origin)) {
            slot.panel->setFrame(Rect{origin, size}, true);
            slot.panelSize = size;
            if (slot.view) slot.view->setSize(size);
        }
    }
    slot.lastDisplayFrame = screen;
}

void MinimapController::setCollapsed(bool collapsed, const std::string& displayUUID) {
    if (Slot* slot = find(displayUUID)) setCollapsed(collapsed, *slot);
}

// Only the height changes; the width stays, and so does the top edge unless the clamp shifts it. A
// horizontal panel with its top at 500 and content of 60 goes from 114 high at y 386 to 40 high at
// y 460. The tip offered at the end is refused by offerStripNamingTip while the model is
// collapsed.
void MinimapController::setCollapsed(bool collapsed, Slot& slot) {
    MinimapModel& model = *slot.model;
    if (collapsed) {
        endViewDrags(model);
        model.setShowStripNamingTip(false);
        hideWindowPreviewFrom(slot);
    }
    model.setCollapsed(collapsed);
    if (slot.panel) {
        const Rect current = slot.panel->frame();
        const double height =
            panelSize(model.state().axis, collapsed, model.state().panelContentHeight(), slot.displayFrame).height;
        const Size size{current.size.width, height};
        // The top edge stays.
        const Point origin =
            MinimapPlacement::clamp(Point{current.minX(), current.maxY() - height}, size, slot.displayFrame);
        slot.panel->setFrame(Rect{origin, size}, true);
        slot.panelSize = size;
        if (slot.view) slot.view->setSize(size);
    }
    offerStripNamingTip(slot);
}

void MinimapController::toggleCollapse(const std::string& displayUUID) {
    Slot* slot = find(displayUUID);
    if (!slot) return;
    // The display asked for decides the new state and the others follow it; they are not each
    // flipped.
    const bool collapse = !slot->model->collapsed();
    std::optional<Settings> settings;
    if (context_)
        settings.emplace(context_->sharedConfigStore(), context_->host().defaults().userDefaults().standard());
    const bool everywhere = !settings || settings->minimapMinimizeScope() == MinimapScope::all;
    if (!everywhere) {
        settings->defaults()->setBool("minimapCollapsed." + displayUUID, collapse);
        setCollapsed(collapse, *slot);
        return;
    }
    if (settings)
        for (const DisplayInfo& display : DisplayInfo::all(context_->displayModel()))
            settings->defaults()->setBool("minimapCollapsed." + display.uuid, collapse);
    std::vector<std::shared_ptr<Slot>> all;
    for (const auto& [display, each] : slots_) all.push_back(each);
    for (const std::shared_ptr<Slot>& each : all) setCollapsed(collapse, *each);
}

// delta counts from the frame saved at the first non-zero value, not from the previous call: with
// a saved height of 114, 20 and then 30 give 134 and 144. Zero puts the saved frame back and ends
// the preview; with no preview under way it does nothing.
void MinimapController::previewLaneHeight(const std::string& displayUUID, double delta) {
    Slot* slot = find(displayUUID);
    if (!slot || !slot->panel || slot->model->state().axis == Axis::vertical || slot->model->collapsed()) return;
    if (!std::isfinite(delta)) return;
    if (delta != 0 && !slot->lanePreviewFrame) slot->lanePreviewFrame = slot->panel->frame();
    if (slot->lanePreviewFrame) {
        const Rect saved = *slot->lanePreviewFrame;
        const Size size{saved.size.width, saved.size.height + delta};
        // The bottom edge moves; the top stays.
        const Point origin =
            MinimapPlacement::clamp(Point{saved.minX(), saved.maxY() - size.height}, size, slot->displayFrame);
        slot->panel->setFrame(Rect{origin, size}, true);
        slot->panelSize = size;
        if (slot->view) slot->view->setSize(size);
    }
    if (delta == 0) slot->lanePreviewFrame.reset();
}

// Returns true only if the panel was moved. Each call starts from the home origin, so a panel
// already aside is judged from its resting place and does not drift step by step. With no focused
// window it goes home.
bool MinimapController::avoidFocusedWindow(std::optional<Rect> focused, const std::string& displayUUID,
                                           const Rect& visibleFrame) {
    Slot* slot = find(displayUUID);
    if (!slot || !slot->panel || !context_ || slot->dragAnchor || slot->interacting) return false;
    const Rect frame = slot->panel->frame();
    const Point home = slot->homeOrigin.value_or(frame.origin);
    Point target = home;
    if (focused) {
        const double primary = primaryScreenHeight(context_->host().workspace());
        // Turns a top-left rectangle into a bottom-left one: on a 900-point primary screen, y 100
        // and height 200 become y 600.
        const auto flip = [primary](const Rect& r) {
            return Rect{r.origin.x, primary - r.origin.y - r.size.height, r.size.width, r.size.height};
        };
        target = MinimapPlacement::avoidOrigin(Rect{home, frame.size}, flip(*focused), flip(visibleFrame), minimapDodgeInset);
    }
    // homeOrigin stays set exactly while the panel is meant to be aside; the log line below reads
    // it to tell the two cases apart.
    if (target == home)
        slot->homeOrigin.reset();
    else
        slot->homeOrigin = home;
    if (std::abs(frame.origin.x - target.x) <= 1 && std::abs(frame.origin.y - target.y) <= 1) return false;
    slot->panel->setFrame(Rect{target, frame.size}, true);
    slot->panelSize = frame.size;
    log(LogLevel::info, std::string("minimap: ") + (slot->homeOrigin ? "moved aside " : "back home ") +
                            displayUUID.substr(0, 8) + " origin=" + std::to_string(logCoordinate(target.x)) + "," +
                            std::to_string(logCoordinate(target.y)));
    return true;
}

}  // namespace kestrune
