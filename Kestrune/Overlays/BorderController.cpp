/*
 * Keeps one ring around the focused window, with a panel for each display it has been on. `update`
 * is the full path: it resolves focus, frame, display and Space, prepares the panel and style, and
 * hides everything as soon as one of these is lacking. Moves take the shorter way through
 * `windowMoved` and `trackMove`, which keep panel and style and return to `update` when the
 * display no longer fits. Both ways meet in `placeRing`, and `trackedWID` with `spotlitDisplay`
 * tells which window and panel later events may touch.
 */
#include "Kestrune/Overlays/BorderController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <cmath>

// Where the ring goes: the focus resolved, the display chosen, the panel
// prepared, the style read, the ring placed and drawn, and the moves followed.

namespace kestrune {

namespace {

// NaN or infinity would pass through the comparisons below and end up in a panel's frame.
bool borderFrameFinite(const Rect& frame) {
    return std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) && std::isfinite(frame.size.width) &&
           std::isfinite(frame.size.height);
}

double borderOverlapArea(const Rect& a, const Rect& b) {
    // Each standardized once: the follow of a move measures this every time.
    const Rect s = a.standardized();
    const Rect t = b.standardized();
    const double width = std::min(s.origin.x + s.size.width, t.origin.x + t.size.width) - std::max(s.origin.x, t.origin.x);
    const double height =
        std::min(s.origin.y + s.size.height, t.origin.y + t.size.height) - std::max(s.origin.y, t.origin.y);
    // Both sides have to be positive: for frames apart in both directions two negative lengths
    // would multiply to a positive area. A display of 1000 × 800 at the origin and a 300 × 200
    // frame at (900, 700) share 100 × 100 = 10000.
    return width > 0 && height > 0 ? width * height : 0;
}

/// The display whose full frame holds most of `frame`; ties keep the earlier
/// one, and with no overlap at all the first is chosen.
const DisplayInfo* borderBestDisplay(const std::vector<DisplayInfo>& displays, const Rect& frame) {
    if (displays.empty()) return nullptr;
    const DisplayInfo* best = &displays.front();
    double bestArea = borderOverlapArea(best->frameFull, frame);
    for (const DisplayInfo& display : displays) {
        const double area = borderOverlapArea(display.frameFull, frame);
        if (area > bestArea) {
            best = &display;
            bestArea = area;
        }
    }
    return best;
}

// Measured against the visible frame, though the display is chosen by its full one: a window that
// lies almost wholly outside the visible part gets no ring.
bool borderEnoughOverlap(const DisplayInfo& display, const Rect& frame) {
    return borderOverlapArea(display.visibleFrame, frame) >= BorderController::minimumOverlap;
}

}  // namespace

BorderController::BorderController(ProcessContext& context)
    : cornerRadii(context),
      context_(context),
      store_(context.configStore()),
      settings_(std::make_unique<Settings>(context.sharedConfigStore(),
                                           context.host().defaults().userDefaults().standard())) {
    styleColor = settings_->borderColor();
}

BorderController::~BorderController() {
    // The subscription's handler holds this weakly; the window server need not keep reporting.
    if (trackedWID) context_.skyLight().subscribeWindowMoves(std::nullopt, {});
}

// Only a value set explicitly to true counts; a default, a missing key or another type leaves the
// border off.
bool BorderController::enabled() const {
    const auto read = ConfigKeyPath::get(store_.config, "border.enabled");
    return read && read->explicit_ && read->value.boolValue() == true;
}

// Falls back to the default for a key that is missing or not explicit, and for a value that is no
// number or not finite.
double BorderController::configuredWidth() const {
    const auto read = ConfigKeyPath::get(store_.config, "border.width");
    if (!read || !read->explicit_) return defaultWidth;
    const auto width = read->value.doubleValue();
    return width && std::isfinite(*width) ? *width : defaultWidth;
}

double BorderController::configuredRadius() const {
    const auto read = ConfigKeyPath::get(store_.config, "border.corner-radius");
    if (!read || !read->explicit_) return defaultRadius;
    const auto radius = read->value.doubleValue();
    return radius && std::isfinite(*radius) ? *radius : defaultRadius;
}

Rect BorderController::bottomLeft(const Rect& topLeft) const {
    return flipped(topLeft, primaryScreenHeight(context_.host().workspace()));
}

// Looks up without inserting, so `panels` gains no empty entry. The pointer holds only until
// `update` replaces that display's panel.
BorderPanel* BorderController::spotlitPanel() {
    if (!spotlitDisplay) return nullptr;
    const auto found = panels.find(spotlitDisplay->uuid);
    return found == panels.end() ? nullptr : found->second.get();
}

void BorderController::applyConfiguration() {
    if (!enabled()) cornerRadii.interruptSampling();
    // The ring is settled before the listener is told, so a listener that asks finds the new
    // state.
    update(reread);
    if (onActiveChanged) onActiveChanged();
}

// Places the ring for a given focus or, with `reread`, for the one the accessibility API reports
// now. Each early return hides the ring, so a failed read does not leave it around a window that
// lost the focus.
void BorderController::update(const FocusSource& source) {
    const OperationLabelScope label(context_.operationLabels(), refreshLabel);
    if (!enabled() || missionControlOpen || suspended) return hideAll();

    std::optional<WindowNumber> window;
    AXElement element;
    Rect frame;
    AXClient& ax = context_.axClient();
    if (std::holds_alternative<NilFocus>(source)) return hideAll();
    if (const auto* focus = std::get_if<WindowFocus>(&source)) {
        window = focus->wid;
        // Number 0 stands for no window; the ring is then drawn from the frame alone and no moves
        // are followed.
        if (window && *window == 0) window.reset();
        element = focus->element;
        // A frame that comes with the focus saves the accessibility read.
        const auto read = focus->frame ? focus->frame : ax.readFrame(element);
        if (!read || !borderFrameFinite(*read)) return hideAll();
        frame = *read;
    } else {
        const auto focused = ax.frontmostFocusedWindow();
        if (!focused) return hideAll();
        const auto read = ax.readFrame(focused->window);
        if (!read || !borderFrameFinite(*read)) return hideAll();
        frame = *read;
        element = focused->window;
        if (const auto number = axWindowNumber(context_.host().accessibility(), element); number && *number)
            window = *number;
    }

    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    const DisplayInfo* chosen = borderBestDisplay(displays, frame);
    if (!chosen || !borderEnoughOverlap(*chosen, frame)) return hideAll();
    SkyLight& skyLight = context_.skyLight();
    const auto space = skyLight.managedDisplayCurrentSpace(chosen->uuid);
    // A Space of another type than `user` gets no ring.
    if (!space || skyLight.spaceType(*space) != SpaceType::user) return hideAll();

    const std::string& uuid = chosen->uuid;
    // A panel is kept only while its display shows the Space it was made for. After a change it is
    // ordered out and dropped, and a new one is made below.
    if (const auto prepared = panelSpaceID.find(uuid); prepared == panelSpaceID.end() || prepared->second != *space) {
        if (const auto old = panels.find(uuid); old != panels.end()) {
            old->second->orderOut();
            panels.erase(old);
        }
    }
    auto& panel = panels[uuid];
    if (!panel) {
        panel = std::make_unique<BorderPanel>(context_);
        panel->setLevel(BorderPanel::normalLevel);
    }
    panelSpaceID[uuid] = *space;

    styleWidth = configuredWidth();
    std::optional<double> sampled;
    if (window) {
        std::weak_ptr<BorderController> weak = weak_from_this();
        const WindowNumber wid = *window;
        // The sample may arrive later. Until then the configured radius is used, and the callback
        // draws the ring again if the window is still tracked.
        sampled = cornerRadii.radius(wid, element, [weak, wid] {
            if (const auto self = weak.lock()) self->applySampledRadius(wid);
        });
    }
    styleRadius = sampled ? *sampled : configuredRadius();
    styleColor = settings_->borderColor();

    BorderPanel& shown = *panel;
    // Placed before `trackedWID` changes: `drawRing` compares the two to see that the window is
    // new and orders the panel above it. Set earlier, a visible panel would keep its old place in
    // the window order.
    placeRing(shown, window, false, frame);
    trackedWID = window;
    spotlitDisplay = *chosen;
    if (window) subscribeMoves(*window);
    // Leaves the ring on one display; the other panels are kept for later use.
    for (const auto& [other, each] : panels)
        if (other != uuid && each->isVisible()) each->orderOut();
}

void BorderController::subscribeMoves(WindowNumber window) {
    std::weak_ptr<BorderController> weak = weak_from_this();
    context_.skyLight().subscribeWindowMoves(window, [weak](WindowNumber moved) {
        if (const auto self = weak.lock()) self->windowMoved(moved);
    });
}

// Tries the carried ring, then the ride, then draws on the display panel. With `keepingFrame` the
// caller's frame wins over the presentation's, since it is the newer one during a move, but the
// presentation's clip still applies. A refused lift falls through, so the window keeps a ring on
// its display.
void BorderController::placeRing(BorderPanel& panel, std::optional<WindowNumber> window, bool keepingFrame,
                                 const Rect& frame) {
    std::optional<BorderPresentation> presentation;
    if (window && presentationForWindow) presentation = presentationForWindow(*window);
    if (presentation && presentation->lift) {
        if (liftStep(panel, *presentation)) return;
    } else {
        refusedLift.reset();
        // The window is not lifted, or there is none, so a ring carried for an earlier lift is out
        // of date.
        closeCarried();
    }
    if (ride && rideStep(window)) return;
    const Rect rect = keepingFrame || !presentation ? frame : presentation->frame;
    std::optional<Rect> clip;
    if (presentation) clip = presentation->clip;
    // Only a move within the display keeps the height read by the last full placement.
    if (!keepingFrame || !placedHeight_) placedHeight_ = primaryScreenHeight(context_.host().workspace());
    drawRing(panel, clip, window, rect);
}

void BorderController::drawRing(BorderPanel& panel, const std::optional<Rect>& clip,
                                std::optional<WindowNumber> window, const Rect& frame) {
    const double height = placedHeight_ ? *placedHeight_ : primaryScreenHeight(context_.host().workspace());
    const Rect ring = flipped(frame, height);
    // On a screen 900 high, a window at (100, 50) of 400 × 300 flips to y 550. A stroke of 4 makes
    // the panel (96, 546, 408, 308) and the ring rectangle (4, 4, 400, 300).
    Rect area{ring.origin.x - styleWidth, ring.origin.y - styleWidth, ring.size.width + 2 * styleWidth,
              ring.size.height + 2 * styleWidth};
    // Cuts the panel, not the ring. With a clip starting at x 200, the window of that example is
    // drawn from x -100, so the part outside falls off the panel's edge and the ring does not
    // shrink.
    if (clip) area = area.intersection(flipped(*clip, height));
    if (area.isNull() || area.isEmpty()) return panel.orderOut();
    // Compared with the frame last given; `endRide` makes the panel forget it, since a glide moves
    // the panel without changing that record.
    if (!(panel.placedFrame() == area)) panel.setFrame(area);
    panel.ring().render(styleColor, styleWidth, styleRadius, ring.offsetBy(-area.minX(), -area.minY()));
    const bool visible = panel.isVisible();
    // During a move the order stays as it is, which spares a reorder at each step. A new window,
    // or a panel that was hidden, goes through `orderAbove`; without a window the panel can only
    // come to the front.
    if (!window || (visible && trackedWID == window)) {
        if (!visible) panel.orderFrontRegardless();
    } else {
        panel.orderAbove(*window);
    }
}

// Clears refusal, carried panel and ride as well as the tracked window, so no late event finds
// something to move. The display panels are only ordered out and can be shown again.
void BorderController::hideAll() {
    refusedLift.reset();
    closeCarried();
    endRide();
    const bool subscribed = trackedWID.has_value();
    trackedWID.reset();
    spotlitDisplay.reset();
    if (subscribed) context_.skyLight().subscribeWindowMoves(std::nullopt, {});
    for (const auto& [uuid, panel] : panels)
        if (panel->isVisible()) panel->orderOut();
}

bool BorderController::isRingVisible(WindowNumber window) {
    if (trackedWID != window || !spotlitDisplay) return false;
    // While the ring is carried the display panel is ordered out, so asking that panel would give
    // the wrong answer.
    if (carried && carried->wid == window) return true;
    BorderPanel* panel = spotlitPanel();
    return panel && panel->isVisible();
}

void BorderController::trackMove(WindowNumber window, const Rect& frame) {
    if (trackedWID != window || !spotlitDisplay) return;
    BorderPanel* panel = spotlitPanel();
    if (!panel || !borderFrameFinite(frame)) return;
    // A frame wholly inside the display needs no comparison with the others, which saves building
    // the display list at each step of a move.
    if (spotlitDisplay->frameFull.contains(frame) && borderEnoughOverlap(*spotlitDisplay, frame))
        return placeRing(*panel, window, true, frame);
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    const DisplayInfo* best = borderBestDisplay(displays, frame);
    if (best && best->uuid == spotlitDisplay->uuid && borderEnoughOverlap(*best, frame))
        return placeRing(*panel, window, true, frame);
    // Another display now holds more of the window, or too little of it is visible: focus, panel
    // and style are worked out anew, and the frame passed in is not used.
    update(reread);
}

// Unlike `trackMove` this reads the screen height afresh and prefers the presentation's frame;
// `frame` serves when there is none.
void BorderController::moveRing(WindowNumber window, const Rect& frame) {
    if (trackedWID != window) return;
    if (BorderPanel* panel = spotlitPanel()) placeRing(*panel, window, false, frame);
}

// A hidden panel is left alone, because ordering it above the window would show it.
void BorderController::windowRaised(WindowNumber window) {
    if (trackedWID != window || (carried && carried->wid == window)) return;
    if (BorderPanel* panel = spotlitPanel(); panel && panel->isVisible()) panel->orderAbove(window);
}

void BorderController::windowMoved(WindowNumber window) {
    // Also drops reports for a window that is no longer tracked.
    if (!isRingVisible(window)) return;
    if (suppressesMoveEcho && suppressesMoveEcho(window)) return;
    // The report carries only the number, so the bounds are asked of the window server; without an
    // answer the ring stays where it is.
    if (const auto bounds = WindowServerWindowQueries(context_).windowServerBounds(window))
        trackMove(window, *bounds);
}

void BorderController::applySampledRadius(WindowNumber window) {
    // The focus may have moved on while the sample was taken.
    if (trackedWID != window || !spotlitPanel()) return;
    const auto radius = cornerRadii.cachedRadius(window);
    if (!radius) return;
    styleRadius = *radius;
    // Draws on whichever panel shows the ring now. Before a first drawing there is no last
    // rectangle, and the radius waits for the next placement.
    BorderView& view = carried ? carried->panel->ring() : spotlitPanel()->ring();
    if (view.lastWindowRect) view.render(styleColor, styleWidth, styleRadius, *view.lastWindowRect);
}

std::set<WindowNumber> BorderController::ownWindowNumbers() {
    std::set<WindowNumber> numbers;
    // Panels without a window on the server have no positive number and are left out.
    for (const auto& [uuid, panel] : panels)
        if (const WindowNumber number = panel->windowNumber(); number > 0) numbers.insert(number);
    if (carried)
        if (const WindowNumber number = carried->panel->windowNumber(); number > 0) numbers.insert(number);
    return numbers;
}

}  // namespace kestrune
