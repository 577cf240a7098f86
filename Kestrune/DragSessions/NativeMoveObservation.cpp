/*
 * Decides what a report that a window moved or changed size means, and passes it on to the code
 * that acts on it. Each report becomes a Pass, which classify fills while it drops reports caused
 * by the program itself, by sessions in control of the window or by desktops not shown. What
 * remains goes through the host record if the tile is hosted, then to the floating or the tiled
 * path, where it ends as a reorder, a resize or a settle. The manager's drag state and host
 * records are shared by these steps, so the order of the checks matters. Doubtful cases are put
 * off to a scheduled recheck instead of being guessed.
 */
#include "Kestrune/DragSessions/NativeMoveObservation.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"
#include "Kestrune/WindowManager/UserDesktops.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/FrameEcho.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"
#include "KestruneRules/Support/LogNumber.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

// What one report has taught so far, filled in step by step. The observed rectangle is what
// accessibility returned; the frame is what layout works with, and for a hosted tile it can be the
// shown place, far from the observed one.
struct NativeMoveObservation::Pass {
    WindowNumber wid = 0;
    AXElement element;
    bool recheck = false;
    std::shared_ptr<Canvas> canvas;
    std::shared_ptr<ManagedWindow> window;
    std::optional<DisplayInfo> display;
    bool onCurrentDesktop = true;
    bool edgeDrag = false;
    bool leadingEdge = false;
    double now = 0;
    Rect observed;
    Rect frame;
};

namespace {

// As soon as any other window event's refresh.
constexpr double joinedDesktopRefreshDelay = 0.05;

/// The fraction dropped, for the integer texts of reasons; a non-finite value prints as itself.
std::string wholeText(double value) {
    // Converting a NaN or an infinity to an integer is undefined, so those leave first. 812.9
    // becomes 812 and -3.7 becomes -3.
    if (!std::isfinite(value)) return logNumberText(value);
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

/// A layout edit opened for a user's drag, closed on every way out.
class NativeEditBracket {
public:
    // Whether to open is fixed at construction, so the edit is closed even if the drag state that
    // called for it has been cleared in the meantime.
    NativeEditBracket(WindowManager& manager, bool open) : manager_(manager), open_(open) {
        if (open_) before_ = manager_.beginLayoutEdit();
    }
    ~NativeEditBracket() {
        if (open_) manager_.endLayoutEdit(before_);
    }
    // A copy would end the same layout edit twice.
    NativeEditBracket(const NativeEditBracket&) = delete;
    NativeEditBracket& operator=(const NativeEditBracket&) = delete;

private:
    WindowManager& manager_;
    bool open_;
    std::vector<LayoutRecovery::Canvas> before_;
};

}  // namespace

// Refuses NaN, infinities and negative sizes before they can reach layout arithmetic; an empty
// frame of size zero passes.
bool NativeMoveObservation::readable(const Rect& frame) {
    return std::isfinite(frame.minX()) && std::isfinite(frame.minY()) && std::isfinite(frame.width()) &&
           std::isfinite(frame.height()) && frame.width() >= 0 && frame.height() >= 0;
}

double NativeMoveObservation::uptime() { return manager_.context().host().processInfo().uptime(); }

bool NativeMoveObservation::leftButtonDown() {
    // Bit 0 is the left button; other buttons held down do not count here.
    return (manager_.context().host().graphics().pressedMouseButtons() & 1U) != 0;
}

void NativeMoveObservation::ignore(WindowNumber window, const std::string& reason) {
    manager_.logResizeIgnored(window, reason);
}

void NativeMoveObservation::observe(const AXElement& element, bool recheck) {
    DragState& drag = manager_.drag;
    // Stands before the first return, so that each way out of the function, early or late, closes
    // the edit.
    const NativeEditBracket edit(manager_, drag.nativePress || drag.nativeEdgeDrag || drag.userTitleDrag);
    if (manager_.tileHosting.tilingPaused) return;
    ProcessContext& context = manager_.context();
    const auto wid = axWindowNumber(context.host().accessibility(), element);
    if (!wid || *wid == 0) return;
    Pass pass;
    pass.wid = *wid;
    pass.element = element;
    pass.recheck = recheck;
    for (const auto& [key, canvas] : manager_.model.canvases)
        if (canvas->containsWindow(pass.wid)) {
            pass.canvas = canvas;
            break;
        }
    // No canvas knows the window, yet its move can still matter, if it has just joined a desktop
    // that is shown.
    if (!pass.canvas) return unmanagedMoved(pass.wid, element.pid);
    for (const auto& window : pass.canvas->windows)
        if (window->windowID == pass.wid) pass.window = window;
    if (!pass.window) return;
    classify(pass);
}

// A window on a Desktop not shown that its application moves onto another
// display joins that display's current Desktop, and nothing else tells of it:
// the refresh adopts it there. A tab still in the user's hand waits for the drop.
void NativeMoveObservation::unmanagedMoved(WindowNumber wid, Pid pid) {
    if (const auto& tab = manager_.tileHosting.tabDrag; tab && tab->pid == pid) return;
    ProcessContext& context = manager_.context();
    // A failed read is not the same as an empty list, but both end without a refresh: the first
    // here, the second because no space matches.
    const auto spaces = context.spaceMover().bridgedSpacesForWindow(wid);
    if (!spaces) return;
    const auto shown = currentUserDesktopSpaces(context.skyLight(), DisplayInfo::all(context.displayModel()));
    if (std::none_of(spaces->begin(), spaces->end(),
                     [&](SpaceId space) { return std::find(shown.begin(), shown.end(), space) != shown.end(); }))
        return;
    manager_.scheduleRefresh(false, false, joinedDesktopRefreshDelay);
}

bool NativeMoveObservation::fullscreenOwnershipTaken(const Canvas& canvas, ManagedWindow& window) {
    TileHostingState& state = manager_.tileHosting;
    // The notification let the window's held answers go; on the desktop shown
    // this check reads what the next pass's upkeep would, so they are held again.
    const auto current = manager_.context().skyLight().managedDisplayCurrentSpace(canvas.key.displayUUID);
    const bool rejoin = state.passOwnershipReads.holding() && state.ownershipHeldFor == canvas.key &&
                        !state.keepingOwnershipReads && current == canvas.key.spaceID;
    // Set for the length of one call, and cleared only if this function set it, so a pass already
    // keeping its reads is not disturbed.
    if (rejoin) state.keepingOwnershipReads = true;
    const bool taken = manager_.updateNativeFullscreenOwnership(window, true, false);
    if (rejoin) state.keepingOwnershipReads = false;
    return taken;
}

// The checks run from ownership to geometry: who controls the window, whether its desktop is
// shown, whether the program caused the report, and only then what the frame says. Moving the
// frame read forward would let frames be learned during a resize session, a tab drag or the
// program's own writes.
void NativeMoveObservation::classify(Pass& pass) {
    ProcessContext& context = manager_.context();
    DragState& drag = manager_.drag;
    Canvas& canvas = *pass.canvas;
    ManagedWindow& window = *pass.window;
    const WindowNumber wid = pass.wid;
    if (window.isFloating()) manager_.tileHosting.edgeFloatInputs.reset();
    const bool pressOnIt = drag.nativePress && drag.nativePress->wid == wid;
    const bool edgeOnIt = drag.nativeEdgeDrag && drag.nativeEdgeDrag->wid == wid;
    // Recovery holds the window still, except while the user has a press or an edge drag on it.
    if (manager_.recoveryHoldsWindow(canvas.key.displayUUID, canvas.key.spaceID, wid) && !pressOnIt && !edgeOnIt) return;
    if (fullscreenOwnershipTaken(canvas, window)) return;
    if (window.nativeFullscreenResumed) return;
    // Every window the session resizes, the neighbours too, moves under its control.
    if (const auto& session = manager_.resizeSession();
        session && std::find(session->windows.begin(), session->windows.end(), wid) != session->windows.end())
        return ignore(wid, "resize-session");
    if (manager_.tileHosting.tabDrag && manager_.tabDragHoldsNativeMove(wid, pass.element, canvas.key))
        return ignore(wid, "tab-drag");

    // Desktop check: a window on a desktop not shown is learned only when its
    // memberships say so.
    if (canvas.key.spaceID != 0) {
        const auto current = context.skyLight().managedDisplayCurrentSpace(canvas.key.displayUUID);
        if (!current || *current != canvas.key.spaceID) {
            const auto users = currentUserDesktopSpaces(context.skyLight(), DisplayInfo::all(context.displayModel()));
            const std::set<std::uint64_t> userSet(users.begin(), users.end());
            const auto memberships = context.spaceMover().bridgedSpacesForWindow(wid);
            // Kept in a named variable because the span below points into it. An unreadable
            // membership stays empty and reaches the rule as unknown, not as a list without
            // desktops.
            std::optional<std::vector<std::uint64_t>> read;
            if (memberships) read = std::vector<std::uint64_t>(memberships->begin(), memberships->end());
            const auto span = read ? std::optional<std::span<const std::uint64_t>>(*read) : std::nullopt;
            if (!NativeFullscreenOwnership::canLearnOffSpaceGeometry(span, userSet)) {
                // Not learned, but no longer where it was placed either (its
                // application moved it meanwhile): the next placement writes it
                // again instead of taking it as already there.
                if (const auto seen = context.axClient().readFrame(pass.element);
                    seen && readable(*seen) && !FrameEcho::isEcho(*seen, window.lastManagedRect, echoTolerance)) {
                    window.lastManagedRect.reset();
                    window.parkedOrigin.reset();
                }
                return ignore(wid, "off-space-ownership-unconfirmed");
            }
            pass.onCurrentDesktop = false;
        }
    }

    if (edgeOnIt) {
        pass.edgeDrag = true;
        pass.leadingEdge = drag.nativeEdgeDrag->leading;
    }
    pass.now = uptime();
    // An edge drag skips the echo stamp and the navigation delay, since its reports are the user's
    // own work and must be acted on at once.
    if (!pass.edgeDrag) {
        const bool snapshot = manager_.snapshotScroll().isWindowInActiveScene(wid);
        if (snapshot || pass.now < window.echoSuppressUntil) {
            // A real move can hide among the echoes, so the window is looked at again once the
            // stamp runs out. With the stamp at 10.35 and the time at 10.10, that is 0.25 s plus
            // the slack.
            if (!snapshot)
                manager_.scheduleNativeRecheck(wid, pass.element, false,
                                               window.echoSuppressUntil - pass.now + echoRecheckSlack);
            return ignore(wid, snapshot ? "snapshot" : "echo-stamp");
        }
        if (!pass.recheck && deferDuringNavigation(wid, pass.element, pass.now)) return;
    }
    // The report is no longer being put off; forgetting the first delay gives the next navigation
    // its full time limit.
    manager_.drag.nativeMoveDeferredSince.erase(wid);
    pass.display = displayInfoForUUID(context.displayModel(), canvas.key.displayUUID);
    if (!pass.display) return;
    if (manager_.tileHosting.tileOverviewHeld) return ignore(wid, "overview");
    const auto observed = context.axClient().readFrame(pass.element);
    if (!observed || !readable(*observed)) return ignore(wid, "frame-read-failed");
    pass.observed = *observed;
    // A frame close enough to the one last written is the program's own placement coming back. In
    // an edge drag even such a small difference is meant.
    if (!pass.edgeDrag && FrameEcho::isEcho(pass.observed, window.lastManagedRect, echoTolerance)) {
        if (pass.onCurrentDesktop)
            if (const auto host = manager_.model.tileHosts.find(wid); host != manager_.model.tileHosts.end())
                manager_.pinEmptyClipTransform(host->second, canvas, *pass.display, canvas.key.spaceID);
        return ignore(wid, "frame-echo " + overviewRectText(pass.observed));
    }
    // A parked window seen away from its spot is parked there no longer: the
    // next park writes it again instead of keeping the spot as it stands.
    window.parkedOrigin.reset();
    double& quiet = context.deadlines().pollQuietUntil;
    // The maximum only ever lengthens the quiet time and keeps a later deadline set elsewhere.
    quiet = std::max(quiet, uptime() + quietSeconds);

    pass.frame = pass.observed;
    if (const auto host = manager_.model.tileHosts.find(wid);
        host != manager_.model.tileHosts.end() && host->second.admitted)
        if (hostedMove(pass, host->second) == Hosted::leave) return;
    // Asked again after the hosted step, because that step may itself have engaged a tab drag.
    if (const auto& tab = manager_.tileHosting.tabDrag; tab && tab->keys.count(canvas.key))
        return ignore(wid, "tab-drag");
    if (window.isFloating()) return floatMoved(pass);
    tiledMoved(pass);
}

// Brings the host record in line with the observed frame and tells whether the report should go
// on. The host is a copy, so a change counts only once it is stored. On goOn the pass's frame
// holds the place for layout to use; leave means the report was unchanged, unclear or put off to a
// recheck.
NativeMoveObservation::Hosted NativeMoveObservation::hostedMove(Pass& pass, TileHost host) {
    ProcessContext& context = manager_.context();
    const WindowNumber wid = pass.wid;
    const Rect& observed = pass.observed;
    if (observed == host.native && !pass.recheck) return Hosted::leave;
    // Noted before the revocation, which may change these flags, and needed below to tell a fresh
    // revocation from a settled one.
    const bool hadCopy = host.desktopCopy || host.desktopCopyPending;
    manager_.revokeHostDesktopCopy(host, "native drag");
    const bool button = leftButtonDown();
    host.resizing = button && observed.size != host.native.size;
    manager_.model.tileHosts.store(host);
    if (button) manager_.drag.dragSettleClaim = wid;
    manager_.desktopTransitionInvalidate(wid);

    const auto spaces = context.spaceMover().bridgedSpacesForWindow(wid);
    // An unreadable membership proves nothing, so the window is left as it is. Only a first look
    // schedules another; a recheck that fails too does not repeat itself.
    if (!spaces) {
        if (!pass.recheck) manager_.scheduleNativeRecheck(wid, pass.element, true, membershipRecheck);
        ignore(wid, "membership-read-failed");
        return Hosted::leave;
    }
    // The distance between shown and real place, taken before either changes. With the host shown
    // at x 500 and really at 200 it is 300, so a window observed at 230 is shown at 530.
    const Point offset{host.presented.minX() - host.native.minX(), host.presented.minY() - host.native.minY()};
    const auto retake = [&] {
        host.native = observed;
        host.presented = observed.offsetBy(offset.x, offset.y);
        manager_.model.tileHosts.store(host);
        pass.frame = host.exclusive ? observed : host.presented;
    };
    // On no user desktop, the window still belongs to its container: a change of size is taken
    // first, then a change of place.
    if (!containsUserDesktop(context.skyLight(), *spaces)) {
        if (observed.size != host.native.size) {
            retake();
            context.logger().log(LogLevel::info, "tileHost: native resize wid=" + std::to_string(wid) +
                                                     " native=" + overviewRectText(host.native) +
                                                     " presented=" + overviewRectText(host.presented));
            return Hosted::goOn;
        }
        if (host.exclusive) {
            pass.frame = observed;
            return Hosted::goOn;
        }
        if (observed.origin == host.native.origin) {
            pass.frame = host.presented;
            return Hosted::goOn;
        }
        // Right after a copy was revoked the reading is not relied on as a move. The recheck
        // passes this test and, if the origin still differs, takes the move.
        if (hadCopy && !pass.recheck) {
            context.logger().log(LogLevel::info, "tileHost: copy revoked mid-drag wid=" + std::to_string(wid) +
                                                     "; rechecking classification");
            manager_.scheduleNativeRecheck(wid, pass.element, true, membershipRecheck);
            ignore(wid, "copy revoked; reclassify");
            return Hosted::leave;
        }
        retake();
        context.logger().log(LogLevel::info, "tileHost: retained native move wid=" + std::to_string(wid) +
                                                 " native=" + overviewRectText(host.native) +
                                                 " presented=" + overviewRectText(host.presented));
        const bool onlyContainer = spaces->size() == 1 && spaces->front() == host.space;
        manager_.engageTabDrag(pass.window->pid, wid, "app-move", onlyContainer, observed);
        return Hosted::goOn;
    }

    // Back on a user desktop mid-drag: the window leaves its container.
    context.hostGlide().forget(host.space);
    // A settle animation for this window would go on moving a container the window is about to
    // leave.
    if (const auto& motion = manager_.tileHosting.dragSettleMotion; motion && motion->wid == wid)
        manager_.cancelDragSettle();
    if (std::find(spaces->begin(), spaces->end(), host.space) != spaces->end())
        context.spaceMover().removeWindowsFromSpaces(wid, host.space);
    // Membership is read again because the removal may not have taken effect. The host is released
    // only if the container is gone from the list and a user desktop is on it; until then it stays
    // admitted.
    const auto after = context.spaceMover().bridgedSpacesForWindow(wid);
    if (!after || std::find(after->begin(), after->end(), host.space) != after->end() ||
        !containsUserDesktop(context.skyLight(), *after)) {
        if (!pass.recheck) manager_.scheduleNativeRecheck(wid, pass.element, true, membershipRecheck);
        ignore(wid, "native-membership-unconfirmed");
        return Hosted::leave;
    }
    // The record is kept but no longer admitted, and native and shown frames become equal, as no
    // container shifts the window any more.
    host.admitted = false;
    host.desktopCopy = false;
    host.desktopCopyPending = false;
    host.hidden = true;
    host.native = observed;
    host.presented = observed;
    manager_.model.tileHosts.store(host);
    // The container is hidden only when a successful read finds it empty; if the read fails or
    // other windows remain, it stays as it is.
    if (const auto left = context.skyLight().windowsOnSpace(host.space, true); left && left->empty()) {
        const SpaceId space = host.space;
        context.spaceMover().hideSpaces(std::span<const SpaceId>(&space, 1));
    }
    const auto dragSpaces = nonUserDesktopSpaces(context.skyLight(), *after);
    std::set<SpaceId> dragSet(dragSpaces.begin(), dragSpaces.end());
    if (dragSet.empty()) manager_.tileHosting.tileDragSpaces.erase(wid);
    else manager_.tileHosting.tileDragSpaces[wid] = dragSet;
    context.logger().log(LogLevel::info, "tileHost: native membership restored during drag wid=" +
                                             std::to_string(wid) + " spaces=" + spaceListText(*after) +
                                             " drag=" + spaceListText(std::vector<SpaceId>(dragSet.begin(), dragSet.end())));
    pass.frame = observed;
    return Hosted::goOn;
}

void NativeMoveObservation::floatMoved(Pass& pass) {
    // Only a move with the button down is the user's. The timer is what later clears this mark.
    if (leftButtonDown()) {
        manager_.drag.userTitleDrag = DragState::TitleDrag{pass.wid, uptime()};
        scheduleFloatDragEnd(pass.wid);
    }
    if (const auto& border = manager_.collaborators.border) {
        // A ring already visible just moves along; otherwise the border reads the focus again.
        if (border->isRingVisible(pass.wid)) border->trackMove(pass.wid, pass.frame);
        else border->update(BorderController::reread);
    }
    manager_.migrateFloatToDisplay(*pass.window, *pass.canvas, pass.frame);
    manager_.publishEdgeZones();
}

void NativeMoveObservation::tiledMoved(Pass& pass) {
    ProcessContext& context = manager_.context();
    Canvas& canvas = *pass.canvas;
    ManagedWindow& window = *pass.window;
    const WindowNumber wid = pass.wid;
    const DisplayInfo& display = *pass.display;
    // An exclusive host has no separate shown place, so both its frames take the observed one.
    if (const auto host = manager_.model.tileHosts.find(wid);
        host != manager_.model.tileHosts.end() && host->second.exclusive) {
        TileHost exclusive = host->second;
        exclusive.native = pass.frame;
        exclusive.presented = pass.frame;
        manager_.model.tileHosts.store(exclusive);
    }
    if (const auto& border = manager_.collaborators.border) border->trackMove(wid, pass.frame);

    const Axis axis = display.mainAxis;
    const StripLayout::Configuration current = currentLayoutConfiguration(manager_.settings());
    const double outer = axis.isHorizontal() ? current.outerGapHorizontal : current.outerGapVertical;
    double usable = axis.mainExtent(display.visibleFrame) - 2 * outer;
    if (usable < 1) usable = 1;
    // The upper limit is applied last and wins over the least width. On a display 1440 wide with
    // outer gaps of 10, 1420 is usable, and a frame 1500 wide counts as 1420.
    const double extent = std::min(std::max(axis.mainExtent(pass.frame), leastWidth), usable);
    const double old =
        window.lastManagedRect ? axis.mainExtent(*window.lastManagedRect) : window.clampedRequestedWidth();
    const bool button = leftButtonDown();
    std::optional<StackEdit::SizeAnswer> answer;
    if (window.sizeAnswer) answer = StackEdit::SizeAnswer{window.sizeAnswer->asked, window.sizeAnswer->got};
    // An application may answer a requested size with another one. Taking that answer for a user's
    // resize would overwrite the width the layout asked for.
    if (StackEdit::isSizeAnswer(pass.observed, window.lastManagedRect, answer, button, pass.edgeDrag))
        return ignore(wid, "size-answer " + wholeText(pass.observed.width()) + "x" +
                               wholeText(pass.observed.height()));
    const bool stacked = canvas.stackOf.count(wid) != 0;
    if (stacked && !window.stackResizeInset) window.stackResizeInset = 0;
    // An extent that has hardly changed along the main axis marks the report as a move; the
    // position itself is not compared.
    const bool moved = std::abs(extent - old) <= moveTolerance;

    if (canvas.lanesEnabled && (stacked || canvas.laneOrder.size() >= 2)) {
        const double cross = axis.crossExtent(pass.frame);
        if (stacked) {
            std::optional<StackEdit::HeightAnswer> real;
            if (window.stackRealCross)
                real = StackEdit::HeightAnswer{window.stackRealCross->asked, window.stackRealCross->got};
            if (StackEdit::isAppAnswer(pass.observed, window.lastManagedRect, real, button, pass.edgeDrag))
                return ignore(wid, "app-answer " + wholeText(cross) + " pt");
        }
        // Without an earlier frame the present height stands in for it. The least height is
        // respected: with 400 before, a minimum of 450 and 450 now, the difference is 0 and
        // nothing counts as changed.
        const double before = window.lastManagedRect ? axis.crossExtent(*window.lastManagedRect) : cross;
        const double floor = window.minCross.value_or(0);
        if (std::abs(cross - std::max(before, floor)) > crossTolerance) {
            if (stacked) {
                context.logger().log(LogLevel::info, "stacks: child height resize ignored wid=" +
                                                         std::to_string(wid) +
                                                         "; manual height controls temporarily disabled");
                // If only the height changed, the settle lays the window out again and the report
                // ends. If the width changed as well, it goes on below as a resize.
                if (moved) {
                    manager_.scheduleDragSettle(canvas.key, std::nullopt, false, settleDelay);
                    return;
                }
            } else {
                context.logger().log(LogLevel::info, "lanes: native height change ignored wid=" +
                                                         std::to_string(wid) + " (" + wholeText(cross) + " pt)");
                // With the button still down the report may be part of a drag, so it goes on to
                // the reorder below.
                if (!button && moved) {
                    manager_.scheduleDragSettle(canvas.key, std::nullopt, true, settleDelay);
                    return;
                }
            }
        }
    }

    if (moved) {
        manager_.drag.userTitleDrag = DragState::TitleDrag{wid, uptime()};
        manager_.nativeDragReorder(window, canvas, display, pass.frame);
        return;
    }
    // The frame of a window clipped at placement is not its wanted width, so it is not adopted;
    // the settle lays it out again.
    if (window.clippedAtPlacement) {
        manager_.scheduleDragSettle(canvas.key, std::nullopt, false, settleDelay);
        return;
    }
    takeResize(pass, extent);
}

void NativeMoveObservation::takeResize(Pass& pass, double extent) {
    ProcessContext& context = manager_.context();
    Canvas& canvas = *pass.canvas;
    ManagedWindow& window = *pass.window;
    const WindowNumber wid = pass.wid;
    context.tileFrameMeter().mark("resize", uptime());
    // A stacked window is drawn narrower than its column by this inset. An extent of 600 with an
    // inset of 20 asks for a width of 620.
    const double inset = canvas.stackOf.count(wid) && window.stackResizeInset ? *window.stackResizeInset : 0;
    const double width = extent + inset;
    const StripLayout::Configuration current = currentLayoutConfiguration(manager_.settings());
    if (pass.edgeDrag && pass.leadingEdge) {
        // The leading edge moved: the scroll follows, so the trailing edge stays put.
        const double offset = canvas.scrollOffset() + width - window.clampedRequestedWidth();
        canvas.setScrollOffset(scrollBounds(canvas, *pass.display, std::nullopt, current).clamp(offset));
    }
    window.adoptUserWidth(width);
    window.savedWidth.reset();
    manager_.thumbnailCache().remove(wid);
    manager_.captureTasks().cancel(wid);
    // The user's resize focuses the window they hold; an application resizing
    // its own window with the button up takes no focus the system did not give.
    if (pass.edgeDrag || leftButtonDown()) {
        const auto tiled = canvas.tiledWindows();
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == wid) {
                canvas.focusedIndex = static_cast<std::int64_t>(i);
                canvas.recordFocusSelection();
            }
    }
    // Packing uses the new width and must finish before the reflow is requested.
    pack(canvas, current, context.logger());
    manager_.requestDragReflow(canvas.key, wid);
    manager_.scheduleDragSettle(canvas.key, pass.edgeDrag ? std::nullopt : std::optional(wid), false, settleDelay);
}

bool NativeMoveObservation::deferDuringNavigation(WindowNumber window, const AXElement& element, double now) {
    ProcessContext& context = manager_.context();
    if (!context.benchSwitches().isOn(BenchSwitch::navmovedefer)) return false;
    // Any button held down, not just the left one, means the user may be dragging, and then
    // nothing is put off.
    if (context.host().graphics().pressedMouseButtons() != 0) return false;
    const double until = context.deadlines().navigationActiveUntil;
    if (!context.hostGlide().isActive() && !(now < until)) return false;
    auto& since = manager_.drag.nativeMoveDeferredSince;
    // The limit runs from the first delay, not the latest, so steady navigation cannot hold a
    // report back for ever.
    const double first = since.count(window) ? since.at(window) : now;
    if (now - first >= navigationDeferLimit) return false;
    since[window] = first;
    // While a glide is active the navigation deadline may already have passed, which would make
    // the difference negative; the least delay covers that.
    manager_.scheduleNativeRecheck(window, element, false, std::max(until - now, leastNavigationRecheck));
    return true;
}

void NativeMoveObservation::scheduleFloatDragEnd(WindowNumber window) {
    DragState& drag = manager_.drag;
    // Each new report cancels the waiting timer, so one end check is pending and it runs only
    // after the moves have paused.
    if (drag.floatDragEnd) drag.floatDragEnd->cancel();
    // The timer may outlive the manager; a weak pointer neither keeps it alive nor lets the
    // callback touch it once it is gone.
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    drag.floatDragEnd = manager_.context().host().mainQueue().after(floatDragEndDelay, [weak, window] {
        const auto self = weak.lock();
        if (!self) return;
        // A pause with the button still down is not the end of the drag, so the check is set up
        // again.
        if ((self->context().host().graphics().pressedMouseButtons() & 1U) != 0) {
            self->scheduleFloatDragEnd(window);
            return;
        }
        self->drag.floatDragEnd.reset();
        // The mark may by now belong to another window's drag, which must keep it.
        if (self->drag.userTitleDrag && self->drag.userTitleDrag->wid == window) self->drag.userTitleDrag.reset();
        self->context().logger().log(LogLevel::info,
                                     "float drag ended wid=" + std::to_string(window) + ": no strip layout");
    });
}

}  // namespace kestrune
