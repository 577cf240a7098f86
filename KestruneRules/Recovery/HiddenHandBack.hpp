#pragma once

// How windows of hidden applications are handed back when tiling stops: where
// they go, whether the application's hidden state is cycled, and whether the
// observed window order confirms the result.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct HiddenHandBack {
    enum class UnhideAction { cycle, rehost, skip };
    enum class SiblingSelection { skip, stage, unresolved };

    /// The desktop a hidden window goes back to; absent when it cannot be told.
    static std::optional<uint64_t> destination(uint64_t home, const std::vector<uint64_t>& desktops,
                                               std::optional<uint64_t> current, bool fullscreenShowing);
    /// `planned` and `current` map a display UUID text to its desktop.
    static UnhideAction unhideAction(bool appHidden, bool staged, bool releasedToShowing,
                                     const std::map<std::string, uint64_t>& planned,
                                     const std::optional<std::map<std::string, uint64_t>>& current);
    /// Reads the focused application only while tiling is paused.
    static bool shouldYieldToDock(bool tilingPaused, int32_t appPID,
                                  const std::function<std::optional<int32_t>()>& readFocusedAppPID);
    static SiblingSelection siblingSelection(int64_t userDesktopCount, std::optional<bool> minimized);
    static bool orderingConfirmed(bool hidden, const std::set<uint32_t>& expected,
                                  const std::optional<std::set<uint32_t>>& ordered);
};

std::string_view toString(HiddenHandBack::UnhideAction action);
std::string_view toString(HiddenHandBack::SiblingSelection selection);

}  // namespace kestrune
