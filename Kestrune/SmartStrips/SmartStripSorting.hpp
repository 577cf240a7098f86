#pragma once

// "Sort This Desktop": every eligible window of one desktop goes into the
// Smart Strip its routing rules choose, at once. Missing strip lanes come
// back at their return edge, every sorted window becomes a member of its
// strip, and the result is laid out. A plan that would squeeze a window into
// a middle lane too low for it changes nothing and leaves a note. Only what
// the candidate rules need is read of each window, at most once per field.
// Main thread only.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"

#include <optional>
#include <string>

namespace kestrune {

class WindowManager;

class SmartStripSorting {
public:
    explicit SmartStripSorting(WindowManager& manager) : manager_(manager) {}

    /// True when the sort was applied or had nothing to move. Only `bundleID`'s
    /// windows take part when given; without `key` the desktop is the current
    /// one of the display under the pointer.
    bool sortThisDesktop(const std::optional<std::string>& bundleID, const std::optional<SpaceKey>& key);
    /// Pending routing decisions revalidated first, then the application sorted.
    void resortForApp(const std::string& bundleID, const SpaceKey& key);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
