#pragma once

// Admission of a window into its tile host: moved into the container and
// out of every other Space, confirmed by reading its Spaces back, and the
// container shown. A window the user drags natively may sit on the system's
// drag Spaces besides its host for a moment: admission then waits up to a
// second, polling, before it backs the window off. Main thread.

#include "Kestrune/TileHosting/TileHost.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class WindowManager;

class TileAdmission {
public:
    static constexpr double waitSeconds = 1.0;
    static constexpr double pollSeconds = 0.05;

    explicit TileAdmission(WindowManager& manager) : manager_(manager) {}

    /// True once admitted and (unless `hide`) shown; false when the placement stops here.
    bool admitAndShowHost(WindowNumber window, bool hide, bool nativeWritten, TileHost& host);
    /// True while the window waits for a native drag to leave its drag Spaces.
    bool awaitDragAdmission(WindowNumber window, bool written, const std::optional<std::vector<SpaceId>>& read,
                            SpaceId want);
    void clearAdmissionWait(WindowNumber window);
    void scheduleAdmissionPoll(WindowNumber window);
    std::string hostMembershipDetail(bool written, const std::optional<std::vector<SpaceId>>& read, SpaceId want);
    std::string spaceTypeLabel(SpaceId space);
    /// "[1, 2]".
    static std::string listText(const std::vector<SpaceId>& spaces);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
