/*
 * Decides whether a scroll step can be shown by moving a captured picture of the canvas, and moves
 * it if so. A request first passes a chain of refusals; a missing or mismatched scene asks for a
 * capture, so that a later request may be served. A served step raises the epoch that running
 * captures compare, sets the strip's translation, glides it when allowed, and restarts the settle
 * task. A delayed warm-up can ask for the capture before any scroll needs it.
 */
#include "Kestrune/Motion/SnapshotScrollController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

// Only an explicitly configured number replaces the 0.22 default, and NaN keeps the default. The
// result is held within 0.05 to 0.6, so 0 gives 0.05 and 2 gives 0.6.
double SnapshotScrollController::animationSeconds() const {
    double seconds = 0.22;
    if (const auto manager = owner()) {
        const auto read = ConfigKeyPath::get(manager->context().configStore().config,
                                             "scrolling.navigation-animation-seconds");
        if (read && read->explicit_)
            if (const auto value = read->value.doubleValue(); value && !std::isnan(*value)) seconds = *value;
    }
    if (seconds <= 0.05) return 0.05;
    if (seconds > 0.6) return 0.6;
    return seconds;
}

void SnapshotScrollController::refuse(const SpaceKey& key, const DisplayInfo& display, bool moved,
                                      const std::string& reason) {
    const double at = now();
    // The same reason within a second is dropped without renewing its time, so a steady refusal
    // can be logged again once the second is over. A different reason passes at once.
    if (const auto last = lastUnready.find(key);
        last != lastUnready.end() && last->second.reason == reason && at - last->second.at < 1)
        return;
    lastUnready[key] = Unready{reason, at};
    if (moved) log(false, "SNAPSHOTSCROLL unready display=" + display.uuid.substr(0, 8) + " reason=" + reason);
}

bool SnapshotScrollController::begin(const std::shared_ptr<Canvas>& canvasRef, const DisplayInfo& display,
                                     bool continuous) {
    Canvas& canvas = *canvasRef;
    // The canvas, held by the caller, keeps its key: read in place, as every
    // scroll tick asks.
    const SpaceKey& key = canvas.key;
    const double offset = canvas.scrollOffset();
    const auto requested = requestedOffsets.find(key);
    // A first request counts as moved, as does a change of more than 0.01. The offset is recorded
    // before any refusal, so repeated ticks at one offset are refused without a log line.
    const bool moved = requested == requestedOffsets.end() || std::abs(requested->second - offset) > 0.01;
    if (requested != requestedOffsets.end()) requested->second = offset;
    else requestedOffsets.emplace(key, offset);

    const auto manager = owner();
    if (realizing || !manager) {
        refuse(key, display, moved, "realizing");
        return false;
    }
    // Drops the scene only if it is on show; an inactive one stays for a later request. The result
    // is false so that callers can return it directly.
    const auto endActive = [&] {
        if (auto scene = scenes.find(key); scene != scenes.end() && scene->second->active) discardScene(key);
        return false;
    };
    if (const auto reason = unreadyReason(canvas, display, *manager)) {
        refuse(key, display, moved, *reason);
        return endActive();
    }
    const BenchSwitches& switches = manager->context().benchSwitches();
    // The switch, when set, overrides the manager's own answer. Hosted canvases are refused single
    // steps only; continuous scrolls go on.
    const bool hosted = switches.value(BenchSwitch::nativekeys).value_or(manager->isHostedCanvas(canvas));
    if (hosted && !continuous) {
        refuse(key, display, moved, "nativekeys");
        return endActive();
    }

    const auto found = scenes.find(key);
    if (found == scenes.end() || !found->second->matches(canvas, display)) {
        refuse(key, display, moved, found != scenes.end() ? "mismatch" : "no-scene");
        startCapture(canvasRef, display, now());
        return false;
    }
    const std::shared_ptr<Scene> scene = found->second;
    Host& host = manager->context().host();
    const bool sameOffset = std::abs(scene->offset - offset) <= 0.01;
    // An idle scene already at this offset has no movement to show, so its panel is not brought
    // up.
    if (sameOffset && !scene->active) return false;
    if (!scene->active) {
        scene->active = true;
        scene->servedCount = 0;
        scene->startedAt = now();
        host.panels().orderFrontRegardless(scene->panel);
        log(false, "SNAPSHOTSCROLL begin display=" + display.uuid);
    }
    scene->continuous = continuous;

    const auto focused = canvas.focusedWindow();
    const double level = manager->collaborators.limelight ? manager->collaborators.limelight->configuredDimLevel() : 0;
    const bool noneTiled = canvas.tiledWindows().empty();
    for (auto& [wid, dim] : scene->dims)
        dim->backgroundBlackAlpha = !noneTiled && focused && focused->windowID == wid ? 0 : level;
    // An active scene asked for the same offset only gets its new dimming flushed. Returning here
    // leaves a running glide, the epoch and the pending settle untouched.
    if (sameOffset) {
        host.panels().flush();
        return true;
    }

    // A capture started under the old epoch sees the difference and gives up instead of installing
    // its scene.
    captureEpoch += 1;
    const double media = host.processInfo().mediaTime();
    // Must be read before the old animation is erased, or a new glide would jump. A strip seen at
    // -300 on its way to -800 that is now asked for offset 1200 glides from -300 to -1200.
    const double from = scene->strip->presentationTranslationX(media);
    scene->strip->animations.erase("scroll");
    // The model value takes the target at once, so the strip rests there when no glide is added or
    // when one has ended.
    scene->strip->translationX = -offset;
    if (!continuous && switches.isOn(BenchSwitch::snapanim) && manager->settings().navigationGlides()) {
        const double fps = display.screen.maximumFramesPerSecond;
        LayerAnimation animation;
        animation.keyPath = "transform.translation.x";
        animation.from = from;
        animation.to = -offset;
        animation.duration = animationSeconds();
        animation.easeOut = true;
        // A 60 Hz display gets a minimum of 60, a 144 Hz one a minimum of 120.
        animation.minimumFramesPerSecond = std::min(fps, 120.0);
        animation.maximumFramesPerSecond = fps;
        animation.preferredFramesPerSecond = fps;
        animation.beginTime = media;
        scene->strip->animations["scroll"] = animation;
    }
    scene->offset = offset;
    scene->lastPresentedAt = now();
    scene->servedCount += 1;
    // Stays -1 in the log when no window is focused or its tile has no recorded time.
    double tileAge = -1;
    if (focused)
        if (auto at = scene->tileAt.find(focused->windowID); at != scene->tileAt.end()) tileAge = now() - at->second;
    char line[200];
    std::snprintf(line, sizeof line, "SNAPSHOTSCROLL served display=%s offset=%lld tileAge=%.1fs",
                  display.uuid.substr(0, 8).c_str(), static_cast<long long>(std::llround(offset)), tileAge);
    log(false, line);
    host.panels().flush();
    scheduleSettle(scene, canvasRef, display);
    return true;
}

void SnapshotScrollController::scheduleSettle(const std::shared_ptr<Scene>& scene, const std::shared_ptr<Canvas>& canvas,
                                              const DisplayInfo& display) {
    // Each served step cancels the previous settle, so the work starts over from the latest one.
    // The cancel and unreveal happen even when the manager is gone and no new settle can start.
    scene->settling.cancel();
    scene->unreveal();
    const auto manager = owner();
    if (!manager) return;
    scene->settling = settle(alive_, scene, canvas, display);
    scene->settling.start(manager->context().host().mainQueue());
}

void SnapshotScrollController::scheduleWarm(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display) {
    const SpaceKey key = canvas->key;
    if (captures.count(key) || sceneMatches(*canvas, display) || warmWork.count(key)) return;
    const auto manager = owner();
    if (!manager) return;
    // Taken before the delay, so the latency logged for this capture includes the 0.3 seconds of
    // waiting.
    const double t0 = now();
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<Canvas> weakCanvas = canvas;
    warmWork[key] = manager->context().host().mainQueue().after(0.3, [this, alive, weakCanvas, key, display, t0] {
        const auto canvas = weakCanvas.lock();
        // The lifetime token is tested before any member is touched, as the callback holds a raw
        // this pointer.
        if (alive.expired() || !canvas) return;
        warmWork.erase(key);
        const auto manager = owner();
        // Checked after the delay because the canvas may have become unready, a drag may be
        // settling or a scene may have gone on show meanwhile.
        if (!manager || unreadyReason(*canvas, display, *manager) || manager->drag.dragSettleWork.count(key) ||
            isActive())
            return;
        startCapture(canvas, display, t0);
    });
}

}  // namespace kestrune
