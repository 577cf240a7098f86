#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

// Neighbours of the drag presses at their least until their features land:
// each tells `collaborators.onStep` and answers the neutral value.

namespace kestrune {

namespace {

/// A settle asked for while a button is held waits this long for the release.
constexpr double dragSettlePollSeconds = 0.025;

std::string keyText(const SpaceKey& key) { return key.displayUUID + " " + std::to_string(key.spaceID); }

}  // namespace

std::optional<WindowManager::LocatedWindow> WindowManager::locateWindow(WindowNumber window) {
    for (const auto& [key, canvas] : model.canvases)
        for (std::size_t i = 0; i < canvas->windows.size(); ++i) {
            if (canvas->windows[i]->windowID != window) continue;
            const auto display = displayInfoForUUID(context_.displayModel(), key.displayUUID);
            if (!display) return std::nullopt;
            return LocatedWindow{canvas, *display, static_cast<std::int64_t>(i), canvas->windows[i]};
        }
    return std::nullopt;
}

void WindowManager::setStripHeight(double fraction, const LaneID& lane, const SpaceKey& key) {
    if (const auto canvas = model.canvases.find(key); canvas != model.canvases.end())
        canvas->second->laneHeight[lane] = fraction;
    noteStep("setStripHeight " + keyText(key) + " " + std::to_string(fraction));
}

}  // namespace kestrune
