/*
 * Builds a scene without images and stores it under the space's key, going through neither a
 * capture nor begin. Whatever looks the scene up in the controller's scenes then finds it active,
 * last presented at the time the caller chose.
 */
#pragma once

// A snapshot scene put straight into the controller, active, for tests of
// what other features do while a scroll is shown.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/SnapshotScrollController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <memory>

namespace kestrune {

inline std::shared_ptr<SnapshotScrollController::Scene> putActiveScene(WindowManager& wm, const SpaceKey& key,
                                                                       double presentedAt) {
    SnapshotScrollController& controller = wm.snapshotScroll();
    const Canvas empty(key);
    // A key the model doesn't hold gets a canvas made from the key alone. The lookup uses find so
    // that the model gains no entry.
    const auto known = wm.model.canvases.find(key);
    const Canvas& canvas = known != wm.model.canvases.end() ? *known->second : empty;
    DisplayInfo display;
    display.uuid = key.displayUUID;
    display.visibleFrame = Rect(0, 25, 1440, 875);
    auto scene = std::make_shared<SnapshotScrollController::Scene>(controller, wm.context().host().panels(), 900,
                                                                   canvas, display, Image{}, std::map<WindowNumber, Image>{},
                                                                   std::map<WindowNumber, double>{});
    scene->active = true;
    scene->lastPresentedAt = presentedAt;
    // A scene already stored under this key is replaced.
    controller.scenes[key] = scene;
    return scene;
}

}  // namespace kestrune
