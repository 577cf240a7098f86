#pragma once

// Click-to-focus preview panels of windows on portrait displays. Only what the
// window manager creates and reads is here; the panels come with the peeks.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"

#include <functional>
#include <map>

namespace kestrune {

class PortraitPeekController {
public:
    struct Shown {
        PanelId panel = 0;
        SpaceKey key;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    std::map<WindowNumber, Shown> panels;
    bool missionControlOpen = false;
    std::function<void()> onActiveChanged;

    /// Mission Control hides every peek while it shows; closing it orders
    /// them all in front again.
    void setMissionControlOpen(bool open, Panels& windows) {
        missionControlOpen = open;
        for (const auto& [window, shown] : panels) {
            if (open) windows.orderOut(shown.panel);
            else windows.orderFront(shown.panel);
        }
    }

    /// Orders the window's peek out and forgets it.
    void dismiss(WindowNumber window, Panels& windows) {
        const auto found = panels.find(window);
        if (found == panels.end()) return;
        windows.orderOut(found->second.panel);
        panels.erase(found);
        if (panels.empty() && onActiveChanged) onActiveChanged();
    }

    /// Orders every peek out and forgets them all.
    void dismissAll(Panels& windows) {
        if (panels.empty()) return;
        for (const auto& [window, shown] : panels) windows.orderOut(shown.panel);
        panels.clear();
        if (onActiveChanged) onActiveChanged();
    }
};

}  // namespace kestrune
