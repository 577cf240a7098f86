#include "Kestrune/WindowManager/WindowManager.hpp"

// The switcher's view of minimized windows: where each one belongs.

namespace kestrune {

std::optional<SpaceId> WindowManager::switcherMinimizedHome(WindowNumber window) const {
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& managed : canvas->windows)
            if (managed->windowID == window && managed->minimized && !managed->nativeFullscreenSuspended)
                return key.spaceID;
    return std::nullopt;
}

std::vector<SwitcherMinimizedEntry> WindowManager::switcherMinimizedEntries() const {
    std::vector<SwitcherMinimizedEntry> entries;
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& managed : canvas->windows) {
            if (!managed->minimized || managed->hiddenByApp || managed->nativeFullscreenSuspended) continue;
            std::optional<Size> size;
            if (managed->lastManagedRect) size = managed->lastManagedRect->size;
            entries.push_back(SwitcherMinimizedEntry{key.spaceID, managed->app, managed->element, managed->windowID, size});
        }
    return entries;
}

}  // namespace kestrune
