#pragma once

// The names of the workspace notifications (NSWorkspace's centre) and of the
// application notifications a Workspace observer can receive.

#include <string_view>

namespace kestrune {

inline constexpr std::string_view didLaunchApplicationNotification = "NSWorkspaceDidLaunchApplicationNotification";
inline constexpr std::string_view didActivateApplicationNotification = "NSWorkspaceDidActivateApplicationNotification";
inline constexpr std::string_view didHideApplicationNotification = "NSWorkspaceDidHideApplicationNotification";
inline constexpr std::string_view didUnhideApplicationNotification = "NSWorkspaceDidUnhideApplicationNotification";
inline constexpr std::string_view didTerminateApplicationNotification =
    "NSWorkspaceDidTerminateApplicationNotification";
inline constexpr std::string_view activeSpaceDidChangeNotification = "NSWorkspaceActiveSpaceDidChangeNotification";
inline constexpr std::string_view didChangeScreenParametersNotification =
    "NSApplicationDidChangeScreenParametersNotification";

}  // namespace kestrune
