/*
 * Ends a snapshot scroll by waiting for input to calm down, laying out the real windows behind the
 * panel, giving them a short time to reach their frames and then ordering the panel out. The
 * settle coroutine drives this, polling windowsLanded and using revealWindow to show the
 * previously focused window early through a hole in the panel. The controller and the manager can
 * go away during a wait, so the alive flag is tested before members are used again and the manager
 * is looked up afresh.
 */
#include "Kestrune/Motion/SnapshotScrollController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Focus/FocusRaiseWorker.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/FrameEcho.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

namespace kestrune {

namespace {

// Least visible extent along the main axis for a window to matter here. Below it, windowsLanded
// ignores the window and the early reveal is skipped.
constexpr double settleMinVisible = 40;

long long settleMilliseconds(double seconds) { return std::llround(seconds * 1000); }

// A double as its shortest decimal text, whole numbers with ".0".
std::string settleOffsetText(double value) {
    // The shortest form of a double takes far fewer than 64 characters, so the conversion can't
    // run out of room and its error code is not read.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // 120 becomes "120.0", while "0.5" and "1e+30" stay as they are. The finite test keeps "inf"
    // and "nan" from gaining a suffix.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

// For an admitted tile host this is the part of the presented frame inside its clip. Otherwise it
// is the last managed rect, which can be empty if the window has none.
std::optional<Rect> SnapshotScrollController::currentFrame(const ManagedWindow& window, const WindowManager& manager) {
    const auto host = manager.model.tileHosts.find(window.windowID);
    if (host != manager.model.tileHosts.end() && host->second.admitted)
        return host->second.presented.intersection(host->second.clip);
    return window.lastManagedRect;
}

// Reads the actual frames through accessibility and compares them with the expected ones. An empty
// "only" means all tiled windows. Windows without a managed rect, or barely on screen, are passed
// over, so the answer is true when nothing remains to check; an unreadable frame counts as not
// landed.
bool SnapshotScrollController::windowsLanded(const Canvas& canvas, const std::optional<std::set<WindowNumber>>& only,
                                             const DisplayInfo& display, WindowManager& manager) const {
    AXClient& ax = manager.context().axClient();
    for (const auto& window : canvas.tiledWindows()) {
        if (only && !only->count(window->windowID)) continue;
        if (!window->lastManagedRect) continue;
        if (display.mainAxis.mainExtentOrZero(window->lastManagedRect->intersection(display.visibleFrame)) <
            settleMinVisible)
            continue;
        // An admitted host keeps the real window at its native frame, which can differ from the
        // managed rect, so that frame is the one to expect.
        Rect expected = *window->lastManagedRect;
        if (const auto host = manager.model.tileHosts.find(window->windowID);
            host != manager.model.tileHosts.end() && host->second.admitted)
            expected = host->second.native;
        const auto read = ax.readFrameForPark(window->element);
        if (!read || !FrameEcho::isEcho(*read, expected, 1)) return false;
    }
    return true;
}

void SnapshotScrollController::revealWindow(const ManagedWindow& window, Scene& scene, const DisplayInfo& display) {
    const auto manager = owner();
    if (!manager) return;
    const auto frame = currentFrame(window, *manager);
    if (!frame) return;
    const Rect r = frame->intersection(display.visibleFrame);
    // The mask works in the panel's own coordinates. With a visible frame starting at x 100, a
    // window at x 300 gets its hole at x 200.
    const Rect hole(r.minX() - display.visibleFrame.minX(), r.minY() - display.visibleFrame.minY(), r.size.width,
                    r.size.height);
    if (auto tile = scene.tiles.find(window.windowID); tile != scene.tiles.end()) tile->second->hidden = true;
    // Under the even-odd rule the area inside both rects is left out, so the real window shows
    // through there. Scene::unreveal undoes the mask and the hidden tile.
    scene.contentLayer->evenOddMask = std::vector<Rect>{scene.contentLayer->bounds(), hole};
    scene.revealedTile = window.windowID;
}

Task<> SnapshotScrollController::settle(std::weak_ptr<bool> alive, std::weak_ptr<Scene> weakScene,
                                        std::shared_ptr<Canvas> canvasRef, DisplayInfo display) {
    // This strong reference keeps the scene alive for the rest of the coroutine, even if the
    // controller drops it from its map during a wait.
    const std::shared_ptr<Scene> scene = weakScene.lock();
    if (alive.expired() || !scene) co_return;
    Canvas& canvas = *canvasRef;
    const SpaceKey key = canvas.key;
    // The manager is looked up again after every wait: a settle must not keep it alive.
    ProcessContext* contextOf = nullptr;
    if (const auto first = owner()) contextOf = &first->context();
    if (!contextOf) co_return;
    ProcessContext& context = *contextOf;
    Host& host = context.host();
    const BenchSwitches& switches = context.benchSwitches();
    const bool fastReveal = switches.value(BenchSwitch::fastreveal) != false;
    // Reads the host directly because now() returns 0 once the manager is gone, which would spoil
    // the time differences.
    const std::function<double()> uptime = [&host] { return host.processInfo().uptime(); };

    const double t0 = uptime();
    const auto settled = lastSettled.find(key);
    // A single press with no recent settle gets the short wait. If this space last settled at
    // 10.0, a settle starting at 10.3 waits 0.28 s and one starting at 10.6 waits 0.12 s.
    const bool quick = fastReveal && !scene->continuous && scene->servedCount == 1 &&
                       (settled == lastSettled.end() || t0 - settled->second > 0.5);
    if (!co_await task::sleep(quick ? 0.12 : 0.28)) co_return;
    // Bit 0 is the left button. The real windows are not moved while it is held.
    while ((host.graphics().pressedMouseButtons() & 1U) != 0)
        if (!co_await task::sleep(0.05)) co_return;
    if (alive.expired()) co_return;
    const double quiet = uptime() - t0;

    const auto space = context.skyLight().managedDisplayCurrentSpace(display.uuid);
    auto manager = owner();
    // If the windows, their frames, the viewport or the space changed during the wait, the
    // pictures no longer stand for the canvas, so the scene is dropped instead of handed off. An
    // unreadable space is not taken as a change.
    if (!manager || !scene->matches(canvas, display) ||
        (space && (display.uuid != key.displayUUID || *space != key.spaceID))) {
        discardScene(key);
        co_return;
    }

    realizing = true;
    // Kept now because nativeFocus is overwritten after the full layout, and the departure note
    // near the end still needs the old value.
    const std::optional<WindowNumber> previous = scene->nativeFocus;
    std::optional<double> departedUp;
    if (switches.value(BenchSwitch::progreveal) != false && previous) {
        std::shared_ptr<ManagedWindow> window;
        for (const auto& tiled : canvas.tiledWindows())
            if (tiled->windowID == *previous) window = tiled;
        if (window) {
            // Lays out only the previously focused window, so that it can be shown while the panel
            // still covers the others.
            manager->applyLayout(canvas, display, {}, false, false, std::set<WindowNumber>{*previous});
            const auto frame = currentFrame(*window, *manager);
            if (frame && display.mainAxis.mainExtentOrZero(frame->intersection(display.visibleFrame)) >= settleMinVisible) {
                const double t1 = uptime();
                // Waits about 0.04 s at most. The window is revealed even if it has not landed by
                // then.
                while (!windowsLanded(canvas, std::set<WindowNumber>{*previous}, display, *manager) && uptime() - t1 < 0.04) {
                    manager.reset();
                    co_await task::pause(0.02);
                    manager = owner();
                    if (alive.expired() || !manager) co_return;
                }
                revealWindow(*window, *scene, display);
                departedUp = uptime() - scene->startedAt;
            }
        }
    }

    const double applyStart = uptime();
    manager->applyLayout(canvas, display, {}, false, false, std::nullopt);
    const double apply = uptime() - applyStart;
    realizing = false;
    // These two values record what the real windows now show; abandonActiveScenes returns the
    // canvas to them.
    scene->nativeOffset = canvas.scrollOffset();
    const auto focusedNow = canvas.focusedWindow();
    scene->nativeFocus = focusedNow ? std::optional<WindowNumber>(focusedNow->windowID) : std::nullopt;

    if (auto pending = pendingRaise.find(key); pending != pendingRaise.end()) {
        const WindowNumber wid = pending->second;
        pendingRaise.erase(pending);
        // A raise held back by deferRaise is carried out only if its window is still the flow
        // anchor. Otherwise focus has moved on and the request is dropped.
        if (manager->flowAnchorID() == wid)
            for (const auto& tiled : canvas.tiledWindows())
                if (tiled->windowID == wid) {
                    const auto request =
                        manager->raiseAndFocus(tiled->element, tiled->app, tiled->windowID, tiled->pid, true, true);
                    if (request && *request != 0) context.focusRaiseWorker().wait(*request);
                    break;
                }
    }
    manager->refreshFocusChrome();

    double landing = 0.08;
    if (fastReveal) {
        const double t2 = uptime();
        // The time limit lets the hand-off go ahead even when some window never reports its
        // expected frame.
        while (!windowsLanded(canvas, std::nullopt, display, *manager) && uptime() - t2 < 0.08) {
            manager.reset();
            co_await task::pause(0.02);
            manager = owner();
            if (alive.expired() || !manager) co_return;
        }
        landing = uptime() - t2;
    } else {
        manager.reset();
        co_await task::pause(0.08);
    }
    manager.reset();
    if (alive.expired() || co_await task::isCancelled()) co_return;

    const double handOff = uptime();
    for (const auto& tiled : canvas.tiledWindows()) tiled->echoSuppressUntil = handOff + 0.35;
    // The scene can be shown again later, so its mask and hidden tile are restored before the
    // panel goes.
    scene->unreveal();
    host.panels().orderOut(scene->panel);
    scene->active = false;
    scene->offset = canvas.scrollOffset();
    lastSettled[key] = uptime();
    // Only a window that really lost focus is queued for a new picture.
    if (previous && (!focusedNow || focusedNow->windowID != *previous)) noteDeparture(key, *previous);
    const double panelUp = uptime() - scene->startedAt;

    std::ostringstream line;
    line << "SNAPSHOTSCROLL settled display=" << display.uuid.substr(0, 8) << " offset=" << settleOffsetText(canvas.scrollOffset())
         << " panelUp=" << settleMilliseconds(panelUp) << " quiet=" << settleMilliseconds(quiet)
         << " apply=" << settleMilliseconds(apply) << " landing=" << (fastReveal ? settleMilliseconds(landing) : 80)
         << " presses=" << scene->servedCount << " departedUp=";
    if (departedUp) line << settleMilliseconds(*departedUp);
    else line << "-";
    log(false, line.str());

    // A scene that still fits the canvas has just its stale tiles renewed; otherwise a whole new
    // capture is started.
    if (scene->matches(canvas, display)) {
        if (switches.value(BenchSwitch::refresh) != false) refreshVisibleTiles(scene);
    } else {
        startCapture(canvasRef, display, uptime());
    }
    // Last: the scene's own task handle is released here.
    scene->settling = Task<>();
}

}  // namespace kestrune
