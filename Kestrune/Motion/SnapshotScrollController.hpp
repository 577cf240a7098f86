#pragma once

// Scrolling by captured pictures of the strip. Holds its window manager
// weakly; made with empty scenes and caches, which come with motion.

#include <memory>

namespace kestrune {

class WindowManager;

class SnapshotScrollController {
public:
    explicit SnapshotScrollController(std::weak_ptr<WindowManager> owner) : owner_(std::move(owner)) {}
    SnapshotScrollController(const SnapshotScrollController&) = delete;
    SnapshotScrollController& operator=(const SnapshotScrollController&) = delete;

    std::shared_ptr<WindowManager> owner() const { return owner_.lock(); }

private:
    std::weak_ptr<WindowManager> owner_;
};

}  // namespace kestrune
