#pragma once

// The per-display minimap panels, as far as the window manager drives them so
// far: which desktop each shows, and hiding them while a window is dragged or
// resized. The panels and their models come with the minimap.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"

#include <map>
#include <string>

namespace kestrune {

class MinimapController {
public:
    /// The desktop each display's minimap shows, and how often models were published.
    std::map<std::string, SpaceKey> shownDesktops;
    int publications = 0;
    void publish(const std::string& displayUUID, const SpaceKey& key) {
        shownDesktops[displayUUID] = key;
        ++publications;
    }

    bool gestureHidden() const { return gestureHidden_; }
    /// Setting the current value does nothing.
    void setGestureHidden(bool hidden) {
        if (hidden == gestureHidden_) return;
        gestureHidden_ = hidden;
    }

private:
    bool gestureHidden_ = false;
};

}  // namespace kestrune
