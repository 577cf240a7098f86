/*
 * Carries a group's other windows along by moving the containers that host them, in three phases
 * that share the one GroupFollow kept by the window manager. The first phase records each
 * sibling's shown frame and the canvas's window order, the second translates each container by the
 * mover's total travel, and the last lowers the containers and gives them back their shapes. Each
 * step is computed from the recorded start frames, so rounding does not add up and a skipped step
 * is made good by the next one.
 */
#include "Kestrune/DragSessions/GroupFollowDriver.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <cmath>

namespace kestrune {

void GroupFollowDriver::begin(const ManagedWindow& mover, const Canvas& canvas, const Rect& start) {
    ProcessContext& context = manager_.context();
    SpaceMover& spaceMover = context.spaceMover();
    std::map<WindowNumber, Rect> siblings;
    Rect everywhere;
    bool measured = false;
    for (const auto& member : canvas.groupMembers(mover.windowID)) {
        if (member->windowID == mover.windowID || !member->isTiled()) continue;
        auto host = manager_.model.tileHosts.host(member->windowID);
        // A member without an admitted, visible, non-exclusive host is left out of the record, so
        // the later phases do not touch it.
        if (!host || !host->admitted || host->hidden || host->exclusive) continue;
        if (!manager_.revokeHostDesktopCopy(*host, "group drag")) continue;
        manager_.model.tileHosts.store(*host);
        context.hostGlide().forget(host->space);
        if (!measured) {
            for (const DisplayInfo& display : DisplayInfo::all(context.displayModel()))
                everywhere = everywhere.united(display.frameFull);
            measured = true;
        }
        if (spaceMover.tileHostGate()) spaceMover.setAbsoluteLevel(host->space, 1);
        if (!everywhere.isNull())
            spaceMover.withRegistry([&](TileTransforms& registry) {
                return spaceMover.unpinEmptyClip(host->space, registry, false) &&
                       spaceMover.setShape(host->space, everywhere);
            });
        siblings[member->windowID] = host->presented;
    }
    // With no sibling recorded no follow is stored, and update and end then return at once.
    if (siblings.empty()) return;
    GroupFollow follow;
    follow.key = canvas.key;
    follow.mover = mover.windowID;
    follow.start = start;
    follow.siblings = std::move(siblings);
    for (const auto& window : canvas.windows) follow.order.push_back(window->windowID);
    manager_.setGroupFollow(std::move(follow));
}

void GroupFollowDriver::update(const Rect& frame) {
    const auto& follow = manager_.groupFollow();
    if (!follow) return;
    const double dx = frame.minX() - follow->start.minX();
    const double dy = frame.minY() - follow->start.minY();
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    SpaceMover& mover = manager_.context().spaceMover();
    const auto& border = manager_.collaborators.border;
    for (const auto& [window, start] : follow->siblings) {
        auto host = manager_.model.tileHosts.host(window);
        if (!host || !host->admitted) continue;
        const Rect moved = start.offsetBy(dx, dy);
        // The translation is native minus shown, so a move to the right gives a negative x: a host
        // with native x 100 that is to be shown at 130 gets -30.
        const auto transform = AffineTransform::translation(host->native.minX() - moved.minX(),
                                                            host->native.minY() - moved.minY());
        if (!mover.tileHostGate() || !std::isfinite(transform.tx) || !std::isfinite(transform.ty)) continue;
        if (!mover.setTransform(host->space, transform)) continue;
        // Stored only after the transform was accepted; a refused one leaves the old shown frame
        // on record.
        host->presented = moved;
        manager_.model.tileHosts.store(*host);
        if (border && border->trackedWID == std::optional<WindowNumber>(window)) border->moveRing(window, moved);
    }
}

void GroupFollowDriver::end(bool restoreOrder) {
    // A copy, not a reference: the manager's follow is cleared before the loop that still needs
    // the siblings and the order.
    const auto ended = manager_.groupFollow();
    if (!ended) return;
    manager_.setGroupFollow(std::nullopt);
    SpaceMover& mover = manager_.context().spaceMover();
    for (const auto& [window, start] : ended->siblings) {
        const auto host = manager_.model.tileHosts.host(window);
        if (!host) continue;
        if (mover.tileHostGate()) mover.setAbsoluteLevel(host->space, 0);
        const Rect shape = host->shape.value_or(host->clip);
        mover.withRegistry([&](TileTransforms& registry) {
            return mover.unpinEmptyClip(host->space, registry, false) && mover.setShape(host->space, shape);
        });
    }
    if (!restoreOrder) return;
    const auto found = manager_.model.canvases.find(ended->key);
    if (found == manager_.model.canvases.end() || !found->second) return;
    Canvas& canvas = *found->second;
    const auto focused = canvas.focusedWindow();
    // Undoes any reordering done while the follow ran. The focused window is remembered by
    // identity, because its index can change when the order is put back.
    canvas.windows = StripReorder::applyOrder(
        canvas.windows, [](const Canvas::WindowRef& w) { return w->windowID; },
        [](const Canvas::WindowRef&) { return true; }, ended->order);
    if (focused)
        if (const auto index = canvas.tiledIndex(focused)) {
            canvas.focusedIndex = *index;
            canvas.recordFocusSelection();
        }
    pack(canvas, currentLayoutConfiguration(manager_.settings()), manager_.context().logger());
}

}  // namespace kestrune
