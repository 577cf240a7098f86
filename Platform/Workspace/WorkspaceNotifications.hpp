#pragma once

// The names of the workspace notifications (NSWorkspace's centre) and of the
// application notifications a Workspace observer can receive, and the
// distributed ones the window manager listens for.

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
// This process's own application notifications (NSApplication's), to its observers only.
inline constexpr std::string_view applicationDidBecomeActiveNotification = "NSApplicationDidBecomeActiveNotification";
inline constexpr std::string_view applicationDidHideNotification = "NSApplicationDidHideNotification";
inline constexpr std::string_view applicationDidUnhideNotification = "NSApplicationDidUnhideNotification";

inline constexpr std::string_view sessionDidBecomeActiveNotification = "NSWorkspaceSessionDidBecomeActiveNotification";
inline constexpr std::string_view sessionDidResignActiveNotification = "NSWorkspaceSessionDidResignActiveNotification";
inline constexpr std::string_view willSleepNotification = "NSWorkspaceWillSleepNotification";
inline constexpr std::string_view screensDidSleepNotification = "NSWorkspaceScreensDidSleepNotification";
inline constexpr std::string_view didWakeNotification = "NSWorkspaceDidWakeNotification";
inline constexpr std::string_view screensDidWakeNotification = "NSWorkspaceScreensDidWakeNotification";
inline constexpr std::string_view accessibilityDisplayOptionsDidChangeNotification =
    "NSWorkspaceAccessibilityDisplayOptionsDidChangeNotification";

// Notifications of this process's own windows (NotificationCenter.default),
// with the window as their object.
inline constexpr std::string_view windowDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
inline constexpr std::string_view windowDidMoveNotification = "NSWindowDidMoveNotification";
inline constexpr std::string_view windowDidResizeNotification = "NSWindowDidResizeNotification";
/// NSApplication.didUpdateNotification: after a main-loop turn that delivered an
/// input event or changed one of the process's windows.
inline constexpr std::string_view applicationDidUpdateNotification = "NSApplicationDidUpdateNotification";
/// NSColor.systemColorsDidChangeNotification: the accent colour changed.
inline constexpr std::string_view systemColorsDidChangeNotification = "NSSystemColorsDidChangeNotification";
/// NSLocale.currentLocaleDidChangeNotification: the user's locale changed (ProcessInfo::locale reads it).
inline constexpr std::string_view currentLocaleDidChangeNotification = "NSCurrentLocaleDidChangeNotification";

// The reopen request to this process (the 'rapp' Apple event: the user
// launched the application while it runs), delivered to its own observers
// of this name, without an application.
inline constexpr std::string_view reopenApplicationEvent = "kAEReopenApplication";

// Distributed notifications (any sender).
inline constexpr std::string_view screenIsLockedNotification = "com.apple.screenIsLocked";
inline constexpr std::string_view screenIsUnlockedNotification = "com.apple.screenIsUnlocked";
inline constexpr std::string_view interfaceThemeChangedNotification = "AppleInterfaceThemeChangedNotification";

}  // namespace kestrune
