#pragma once

// Following the settings that decide which windows stay managed.

#include "Platform/Notifications/NotificationCenter.hpp"

#include <optional>

namespace kestrune {

struct ReleaseState {
    /// "layout.manage-accessory-windows" as last seen, so that only its own
    /// changes count among every settings change.
    std::optional<bool> manageAccessoryWindows;
    /// The settings-change observer; removed with the manager.
    std::optional<NotificationCenter::Token> settingsObserver;
    friend bool operator==(const ReleaseState&, const ReleaseState&) = default;
};

}  // namespace kestrune
