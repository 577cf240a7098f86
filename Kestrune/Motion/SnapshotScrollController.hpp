#pragma once

// Scrolling by captured pictures of the strip. Holds its window manager
// weakly; made with empty scenes and caches, which come with motion.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

namespace kestrune {

class WindowManager;

class SnapshotScrollController {
public:
    explicit SnapshotScrollController(std::weak_ptr<WindowManager> owner) : owner_(std::move(owner)) {}
    SnapshotScrollController(const SnapshotScrollController&) = delete;
    SnapshotScrollController& operator=(const SnapshotScrollController&) = delete;

    std::shared_ptr<WindowManager> owner() const { return owner_.lock(); }

    /// Uptime at which each desktop's active scene began.
    std::map<SpaceKey, double> activeSceneStarts;
    /// Uptime at which the last snapshot scroll of each desktop settled.
    std::map<SpaceKey, double> lastSettled;

    bool isActive() const { return !activeSceneStarts.empty(); }
    /// Seconds since the newest active scene began; `now` itself without one.
    double activeSceneAge(double now) const {
        if (activeSceneStarts.empty()) return now;
        double newest = activeSceneStarts.begin()->second;
        for (const auto& [key, start] : activeSceneStarts) newest = std::max(newest, start);
        return now - newest;
    }
    /// Gives up on scenes that never ended. The scene's own offset and focus
    /// are put back once scenes carry them.
    void abandonActiveScenes() { activeSceneStarts.clear(); }
    /// Drops every scene and pending capture (captures come with motion).
    void discardAll() { activeSceneStarts.clear(); }
    /// Refreshes or warms the capture of a canvas; captures come with motion.
    void warmCapture(const SpaceKey&) {}
    /// Whether a scene takes a layout change over; none does until scenes come.
    bool begin(const SpaceKey&, bool) { return false; }
    /// Whether a scene of that desktop is running.
    bool sceneActive(const SpaceKey& key) const { return activeSceneStarts.count(key) != 0; }
    /// Whether the scene will raise the window when it ends; none does until scenes come.
    bool takeOverRaise(std::uint32_t, const SpaceKey&) { return false; }

private:
    std::weak_ptr<WindowManager> owner_;
};

}  // namespace kestrune
