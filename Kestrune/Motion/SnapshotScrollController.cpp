/*
 * Keeps one snapshot scene per space, each a floating panel with a backdrop and a movable strip of
 * window pictures that stands in for the real windows during a scroll. A scene builds its layers
 * once and can tell whether it still fits a canvas. The controller holds back window raises while
 * a scene is active, drops scenes by space, by window or to meet a memory budget, and puts the
 * canvas back when a scroll is abandoned. It refers to the manager weakly, so its queries have a
 * fallback value for when the manager is gone.
 */
#include "Kestrune/Motion/SnapshotScrollController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Focus/FocusRaiseWorker.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

// ---- Scene.

SnapshotScrollController::Scene::Scene(const SnapshotScrollController& owner, Panels& panels, double primaryHeight,
                                       const Canvas& canvas, const DisplayInfo& display, const Image& backdrop,
                                       const std::map<WindowNumber, Image>& tileImages,
                                       const std::map<WindowNumber, double>& tileTimes)
    : owner_(owner), panels_(panels), ownerAlive_(owner.alive_) {
    key = canvas.key;
    // ids and frames are paired by index from here on, so their order must stay in step.
    for (const auto& window : canvas.tiledWindows()) ids.push_back(window->windowID);
    frames = owner.tileFrames(canvas, display);
    viewport = display.visibleFrame;
    // nativeOffset is where the real windows stand, offset is where the strip stands. They start
    // equal and part while the scene scrolls.
    nativeOffset = canvas.scrollOffset();
    if (const auto focused = canvas.focusedWindow()) nativeFocus = focused->windowID;
    offset = canvas.scrollOffset();
    capturedAt = owner.now();

    PanelOptions options;
    options.title = "Snapshot scroll";
    // Turns a top-left origin into the bottom-left origin of screen coordinates. With a primary
    // height of 1000, a viewport at y 25 that is 900 high gets a panel at y 75.
    options.frame = Rect(viewport.minX(), primaryHeight - viewport.minY() - viewport.size.height, viewport.size.width,
                         viewport.size.height);
    options.level = 2;
    options.nonActivating = true;
    options.opaque = false;
    options.hasShadow = false;
    options.floating = true;
    options.becomesKeyOnlyIfNeeded = true;
    options.hidesOnDeactivate = false;
    options.movableByBackground = false;
    options.collection = 72;
    options.appearance = "NSAppearanceNameDarkAqua";
    panel = panels_.create(options);

    const double screenScale = display.screen.backingScaleFactor;
    contentLayer = std::make_shared<SceneLayer>();
    contentLayer->frame = Rect(0, 0, viewport.size.width, viewport.size.height);
    contentLayer->contents = backdrop;
    contentLayer->contentsScale = screenScale;
    contentLayer->opaque = false;
    // Tiles can lie far outside the viewport, so the panel's content has to clip them.
    contentLayer->masksToBounds = true;
    strip = std::make_shared<SceneLayer>();
    strip->frame = contentLayer->bounds();
    contentLayer->addSublayer(strip);
    for (std::size_t i = 0; i < ids.size() && i < frames.size(); ++i) {
        auto tile = std::make_shared<SceneLayer>();
        tile->frame = frames[i];
        // A window without an image still gets its layer, which gives a later refresh a place to
        // put the picture.
        if (auto image = tileImages.find(ids[i]); image != tileImages.end()) tile->contents = image->second;
        tile->contentsScale = screenScale;
        strip->addSublayer(tile);
        auto dim = std::make_shared<SceneLayer>();
        dim->frame = tile->bounds();
        tile->addSublayer(dim);
        tiles[ids[i]] = tile;
        dims[ids[i]] = dim;
    }

    // evictScenes weighs the scene by this sum of backdrop and tile images.
    tileBytes = backdrop.byteCount();
    for (const auto& [wid, image] : tileImages) tileBytes += image.byteCount();
    const double at = owner.now();
    for (WindowNumber wid : ids) {
        // A tile without a picture gets no time, which makes refreshVisibleTiles treat it as
        // stale. A picture passed in with its own time keeps it, so reusing one does not make it
        // look new.
        if (!tileImages.count(wid)) continue;
        const auto time = tileTimes.find(wid);
        tileAt[wid] = time != tileTimes.end() ? time->second : at;
    }
    // Tiles keep their canvas positions and the strip alone moves. At offset 300, a tile at x 500
    // shows at x 200.
    strip->translationX = -offset;
}

// The panel is closed here only while the controller lives. The controller's destructor closes the
// panels itself and then resets the alive flag, so scenes destroyed after that leave the panel
// service alone.
SnapshotScrollController::Scene::~Scene() {
    refreshing.cancel();
    departing.cancel();
    settling.cancel();
    if (!ownerAlive_.expired()) closePanel();
}

void SnapshotScrollController::Scene::closePanel() {
    if (panel != 0) panels_.close(panel);
    // Clearing the handle makes a second call do nothing.
    panel = 0;
}

// The fit must be exact, including window order and frames. Swapping two tiled windows is enough
// to make the scene unusable for the canvas.
bool SnapshotScrollController::Scene::matches(const Canvas& canvas, const DisplayInfo& display) const {
    if (!(canvas.key == key) || !(display.visibleFrame == viewport)) return false;
    const auto tiled = canvas.tiledWindows();
    if (tiled.size() != ids.size()) return false;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (tiled[i]->windowID != ids[i]) return false;
    return owner_.tileFrames(canvas, display) == frames;
}

void SnapshotScrollController::Scene::unreveal() {
    if (!revealedTile) return;
    if (auto tile = tiles.find(*revealedTile); tile != tiles.end()) tile->second->hidden = false;
    contentLayer->evenOddMask.reset();
    revealedTile.reset();
}

bool SnapshotScrollController::Scene::panelVisible() const { return panel != 0 && panels_.isVisible(panel); }

// Picks pictures that a new scene can take over. Only the window and its width count, because a
// picture does not depend on its place in the strip: 799.5 against 800 is reused, 798 against 800
// is not.
std::map<WindowNumber, Image> SnapshotScrollController::Scene::reusableTiles(const std::vector<WindowNumber>& newIDs,
                                                                            const std::vector<Rect>& newFrames) const {
    std::map<WindowNumber, Image> result;
    for (std::size_t i = 0; i < newIDs.size() && i < newFrames.size(); ++i) {
        const auto at = std::find(ids.begin(), ids.end(), newIDs[i]);
        if (at == ids.end()) continue;
        const auto j = static_cast<std::size_t>(at - ids.begin());
        if (j >= frames.size() || !(std::abs(frames[j].size.width - newFrames[i].size.width) < 1)) continue;
        const auto tile = tiles.find(newIDs[i]);
        if (tile != tiles.end() && tile->second->contents) result[newIDs[i]] = *tile->second->contents;
    }
    return result;
}

// ---- The controller.

SnapshotScrollController::SnapshotScrollController(std::weak_ptr<WindowManager> owner) : owner_(std::move(owner)) {}

SnapshotScrollController::~SnapshotScrollController() {
    // The order matters. Panels are closed first, then the alive flag is reset so that suspended
    // coroutines and scene destructors can see that the controller is gone, and only then are the
    // tasks cancelled.
    for (auto& [key, scene] : scenes) scene->closePanel();
    alive_.reset();
    for (auto& [key, task] : captures) task.cancel();
    for (auto& [key, work] : warmWork) work.cancel();
}

double SnapshotScrollController::now() const {
    const auto manager = owner();
    return manager ? manager->context().host().processInfo().uptime() : 0;
}

// The fallback of 0 means "active just now", so the refresh loops hold off from capturing when
// there is no manager.
double SnapshotScrollController::idleSeconds() const {
    const auto manager = owner();
    if (!manager) return 0;
    return manager->context().host().graphics().secondsSinceLastEvent(EventSourceState::combinedSessionState,
                                                                       eventType::anyInput);
}

void SnapshotScrollController::log(bool warn, const std::string& text) const {
    if (const auto manager = owner()) manager->context().logger().log(warn ? LogLevel::warn : LogLevel::info, text);
}

Panels* SnapshotScrollController::panels() const {
    const auto manager = owner();
    return manager ? &manager->context().host().panels() : nullptr;
}

bool SnapshotScrollController::isActive() const {
    return std::any_of(scenes.begin(), scenes.end(), [](const auto& entry) { return entry.second->active; });
}

std::set<WindowNumber> SnapshotScrollController::nativeFocusIDs() const {
    std::set<WindowNumber> ids;
    for (const auto& [key, scene] : scenes)
        if (scene->active && scene->nativeFocus) ids.insert(*scene->nativeFocus);
    return ids;
}

double SnapshotScrollController::secondsSinceLastPresentation() const {
    // With no active scene this stays 0 and the result is the full uptime, which reads as a very
    // long time ago.
    double latest = 0;
    for (const auto& [key, scene] : scenes)
        if (scene->active) latest = std::max(latest, scene->lastPresentedAt);
    return now() - latest;
}

bool SnapshotScrollController::isWindowInActiveScene(WindowNumber window) const {
    return std::any_of(scenes.begin(), scenes.end(),
                       [&](const auto& entry) { return entry.second->active && entry.second->tiles.count(window); });
}

bool SnapshotScrollController::sceneMatches(const Canvas& canvas, const DisplayInfo& display) const {
    const auto found = scenes.find(canvas.key);
    return found != scenes.end() && found->second->matches(canvas, display);
}

// True means that the raise has been taken over and will be tried when the scene settles or is
// dropped. Each space holds one entry, so a later window replaces an earlier one. False leaves the
// raise to the caller.
bool SnapshotScrollController::deferRaise(WindowNumber window, const SpaceKey& key) {
    const auto found = scenes.find(key);
    if (found == scenes.end() || !found->second->active) return false;
    pendingRaise[key] = window;
    return true;
}

void SnapshotScrollController::performPendingRaise(const SpaceKey& key) {
    const auto pending = pendingRaise.find(key);
    if (pending == pendingRaise.end()) return;
    const WindowNumber wid = pending->second;
    // Removed before raising, since the raise may run other main queue work that comes back here;
    // the same request is then not carried out twice.
    pendingRaise.erase(pending);
    const auto manager = owner();
    // The request lapses if the flow anchor has moved to another window since it was stored.
    if (!manager || manager->flowAnchorID() != wid) return;
    const auto canvas = manager->model.canvases.find(key);
    if (canvas == manager->model.canvases.end()) return;
    for (const auto& window : canvas->second->tiledWindows()) {
        if (window->windowID != wid) continue;
        const auto request = manager->raiseAndFocus(window->element, window->app, window->windowID, window->pid, true, true);
        if (request && *request != 0) manager->context().focusRaiseWorker().wait(*request);
        return;
    }
}

void SnapshotScrollController::discardScene(const SpaceKey& key) {
    const auto found = scenes.find(key);
    if (found != scenes.end() && found->second->active) performPendingRaise(key);
    // Looked up again because the raise above may have run work that changed the map and left the
    // first iterator invalid.
    const auto again = scenes.find(key);
    if (again == scenes.end()) return;
    // Holds the scene past the erase, so its tasks can be cancelled and its panel ordered out.
    const std::shared_ptr<Scene> scene = again->second;
    scenes.erase(again);
    scene->refreshing.cancel();
    scene->departing.cancel();
    scene->settling.cancel();
    scene->unreveal();
    if (Panels* p = panels()) p->orderOut(scene->panel);
}

void SnapshotScrollController::discardScenes(WindowNumber containing) {
    // Keys are gathered first because discardScene erases from the map being walked.
    std::vector<SpaceKey> keys;
    for (const auto& [key, scene] : scenes)
        if (std::find(scene->ids.begin(), scene->ids.end(), containing) != scene->ids.end()) keys.push_back(key);
    for (const SpaceKey& key : keys) discardScene(key);
}

void SnapshotScrollController::discardAll() {
    // Comes first, while the scenes are still in the map, so that active ones can return their
    // canvas to its last real state before everything is cleared.
    abandonActiveScenes();
    Panels* p = panels();
    for (auto& [key, scene] : scenes) {
        scene->refreshing.cancel();
        scene->departing.cancel();
        if (p) p->orderOut(scene->panel);
    }
    scenes.clear();
    for (auto& [key, task] : captures) task.cancel();
    captures.clear();
    for (auto& [key, work] : warmWork) work.cancel();
    warmWork.clear();
}

void SnapshotScrollController::abandonActiveScenes() {
    captureEpoch += 1;
    const auto manager = owner();
    // While tiling is paused the canvas offset and focus are left as they are and held raises are
    // forgotten.
    const bool skipRestore = manager && manager->tileHosting.tilingPaused;
    if (skipRestore) pendingRaise.clear();
    Panels* p = panels();
    // A pending raise may run the main queue's work; walk a copy.
    const auto current = scenes;
    for (const auto& [key, scene] : current) {
        if (!scene->active && !scene->settling.isRunning()) continue;
        scene->settling.cancel();
        scene->settling = Task<>();
        scene->unreveal();
        if (scene->active && !skipRestore && manager) {
            const auto canvas = manager->model.canvases.find(key);
            if (canvas != manager->model.canvases.end()) {
                Canvas& c = *canvas->second;
                // The scroll changed the canvas ahead of the real windows. Going back to the last
                // offset and focus that were laid out makes the model agree with the screen again.
                c.setScrollOffset(scene->nativeOffset);
                if (scene->nativeFocus) {
                    const auto tiled = c.tiledWindows();
                    for (std::size_t i = 0; i < tiled.size(); ++i) {
                        if (tiled[i]->windowID != *scene->nativeFocus) continue;
                        c.focusedIndex = static_cast<std::int64_t>(i);
                        c.recordFocusSelection();
                        // Set before performPendingRaise runs below, which compares against the
                        // anchor. After this, a held raise goes through only if it names this same
                        // window.
                        manager->setFlowAnchorID(*scene->nativeFocus);
                        break;
                    }
                }
            }
        }
        if (p) p->orderOut(scene->panel);
        scene->active = false;
        performPendingRaise(key);
        // The scene stays in the map, so its strip returns to the real offset without leftover
        // animations, ready for another scroll.
        scene->offset = scene->nativeOffset;
        scene->strip->translationX = -scene->nativeOffset;
        scene->strip->animations.clear();
        refreshChromeAfterAbandon();
    }
}

void SnapshotScrollController::refreshChromeAfterAbandon() {
    const auto manager = owner();
    if (!manager) return;
    if (manager->collaborators.border) manager->collaborators.border->update(BorderController::reread);
    // The IDs are copied so that a change to tileHosts during an update can't disturb the walk.
    std::vector<WindowNumber> hosted;
    for (const auto& [wid, host] : manager->model.tileHosts) hosted.push_back(wid);
    for (WindowNumber wid : hosted) manager->updateHostDimPanel(wid);
}

// The newest scene of each display is kept whatever its size, though its bytes still count. With a
// budget of 768 MB and sizes from newest to oldest of 400, 300, 200 and 50, where the last is the
// only one of its display, the totals run 400, 700, then 900 is too much and the third goes, and
// the fourth brings the total to 750.
void SnapshotScrollController::evictScenes() {
    constexpr std::int64_t megabyte = 1'048'576;
    std::set<SpaceKey> newestOfDisplay;
    std::map<std::string, SpaceKey> newest;
    for (const auto& [key, scene] : scenes) {
        const auto found = newest.find(key.displayUUID);
        if (found == newest.end() || scene->capturedAt > scenes.at(found->second)->capturedAt)
            newest[key.displayUUID] = key;
    }
    for (const auto& [uuid, key] : newest) newestOfDisplay.insert(key);
    std::vector<SpaceKey> sorted;
    for (const auto& [key, scene] : scenes) sorted.push_back(key);
    // The stable sort leaves scenes captured at the same time in map order, so the choice between
    // them is repeatable.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const SpaceKey& a, const SpaceKey& b) {
        return scenes.at(a)->capturedAt > scenes.at(b)->capturedAt;
    });
    std::set<SpaceKey> kept;
    std::int64_t total = 0;
    for (const SpaceKey& key : sorted) {
        const std::int64_t bytes = scenes.at(key)->tileBytes;
        // A scene that does not fit does not end the loop, so a smaller, older one can still be
        // kept.
        if (newestOfDisplay.count(key) || total + bytes <= budgetBytes) {
            kept.insert(key);
            total += bytes;
        }
    }
    // Collected in a separate pass because discarding changes the map.
    std::vector<SpaceKey> evicted;
    for (const auto& [key, scene] : scenes)
        if (!kept.count(key)) evicted.push_back(key);
    for (const SpaceKey& key : evicted) {
        log(false, "SNAPSHOTSCROLL evicted scene space=" + std::to_string(key.spaceID) + " (" +
                       std::to_string(scenes.at(key)->tileBytes / megabyte) + " MB, budget 768 MB)");
        discardScene(key);
    }
}

}  // namespace kestrune
