#pragma once

// Running applications, workspace and application notifications, and screens
// (NSWorkspace, NSRunningApplication, NSScreen). Main thread only; never throws.

#include "Platform/Workspace/Appearance.hpp"
#include "Platform/Workspace/Image.hpp"
#include "Platform/Workspace/RunningApp.hpp"
#include "Platform/Workspace/Screen.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// What a distributed-notification observer receives: the name and the
/// sender's object, if any.
struct DistributedNotification {
    std::string name;
    std::optional<std::string> object;
    friend bool operator==(const DistributedNotification&, const DistributedNotification&) = default;
};

/// What an observer receives: the notification's name and, for workspace
/// notifications about an application, that application (NSWorkspaceApplicationKey).
struct WorkspaceNotification {
    std::string name;
    std::optional<RunningApp> application;
    /// For the notifications of this process's own windows (became key,
    /// moved, resized): the window's number (the notification's object).
    std::optional<WindowNumber> window;
    friend bool operator==(const WorkspaceNotification&, const WorkspaceNotification&) = default;
};

class Workspace {
public:
    using Observer = std::function<void(const WorkspaceNotification&)>;
    using DistributedObserver = std::function<void(const DistributedNotification&)>;

    virtual ~Workspace() = default;

    /// NSWorkspace.runningApplications, in the workspace's order.
    virtual std::vector<RunningApp> runningApplications() = 0;
    /// NSWorkspace.frontmostApplication; absent when none is.
    virtual std::optional<RunningApp> frontmostApplication() = 0;
    /// NSRunningApplication(processIdentifier:); absent for a pid that is not running.
    virtual std::optional<RunningApp> application(Pid pid) = 0;
    /// NSRunningApplication.current: this process.
    virtual RunningApp currentApplication() = 0;
    /// NSRunningApplication.activate(options:): false when refused.
    virtual bool activate(Pid pid, std::uint32_t options = 0) = 0;
    /// NSRunningApplication.hide(): false when refused.
    virtual bool hide(Pid pid) = 0;
    /// NSRunningApplication.unhide(): false when refused.
    virtual bool unhide(Pid pid) = 0;
    /// NSRunningApplication.terminate(): asks the application to quit; false when refused.
    virtual bool terminate(Pid pid) = 0;
    /// NSApplication.setActivationPolicy for this process: the policy its
    /// entry among the running applications has from now on.
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    /// NSWorkspace.notificationCenter.addObserver (workspace notifications)
    /// or NotificationCenter.default.addObserver for the application
    /// notification "screen parameters changed", or this process's reopen
    /// request (`reopenApplicationEvent`); delivered on the main queue.
    virtual WorkspaceSubscription observe(std::string_view name, Observer observer) = 0;
    /// NSWorkspace.notificationCenter.post(name:object: nil): reaches only
    /// this process's observers of that name, on the main queue.
    virtual void post(const std::string& name) = 0;
    /// DistributedNotificationCenter.default().addObserver(forName:object: nil
    /// queue: .main): notifications of that name from any sender, delivered
    /// on the main queue.
    virtual WorkspaceSubscription observeDistributed(std::string_view name, DistributedObserver observer) = 0;
    /// DistributedNotificationCenter.default().post(name:object:): reaches
    /// every process's observers of that name, this one's too.
    virtual void postDistributed(const std::string& name, const std::optional<std::string>& object) = 0;
    /// NSScreen.screens, the primary first.
    virtual std::vector<Screen> screens() = 0;
    /// NSScreen.main; absent when there is none.
    virtual std::optional<Screen> mainScreen() = 0;
    /// NSScreen.screensHaveSeparateSpaces.
    virtual bool screensHaveSeparateSpaces() = 0;
    /// NSWorkspace.accessibilityDisplayShouldIncreaseContrast.
    virtual bool accessibilityDisplayShouldIncreaseContrast() { return false; }
    /// The effective appearance (dark or light), NSWorkspace's reduce motion,
    /// reduce transparency and increase contrast, and
    /// NSColor.controlAccentColor. A change of the accessibility options posts
    /// `accessibilityDisplayOptionsDidChangeNotification`, one of dark mode the
    /// distributed `interfaceThemeChangedNotification`, one of the accent
    /// `systemColorsDidChangeNotification`.
    virtual Appearance appearance() { return {}; }
    /// NSRunningApplication.icon, with its pixels; absent for a pid that is
    /// not running or an application without one.
    virtual std::optional<Image> icon(Pid) { return std::nullopt; }
    /// NSWorkspace.icon(forFile:): the icon of the application bundle at
    /// `path`; absent for any other path.
    virtual std::optional<Image> iconForFile(const std::string&) { return std::nullopt; }
    /// NSWorkspace.urlForApplication(withBundleIdentifier:), as the bundle's
    /// path; absent when no application has that identifier.
    virtual std::optional<std::string> urlForBundleIdentifier(const std::string&) { return std::nullopt; }
    /// Bundle(url:)?.infoDictionary[key] as text: absent for a path that is
    /// no bundle, a missing entry or a value that is not text.
    virtual std::optional<std::string> bundleInfoString(const std::string& bundleURL, const std::string& key) {
        (void)bundleURL;
        (void)key;
        return std::nullopt;
    }
    /// NSWorkspace.open(_:): opens the URL with its default application;
    /// false when it could not be opened.
    virtual bool openURL(const std::string& url) = 0;
    /// NSWorkspace.activateFileViewerSelecting(_:): the file browser comes
    /// forward showing these files, selected.
    virtual void revealInFileBrowser(std::vector<std::string> paths) { (void)paths; }

    // The general pasteboard (NSPasteboard.general), as plain text.
    /// string(forType: .string); none when it holds no plain text or cannot be read.
    virtual std::optional<std::string> pasteboardString() = 0;
    /// clearContents().
    virtual void clearPasteboard() = 0;
    /// setString(_:forType: .string); false when refused.
    virtual bool setPasteboardString(const std::string& text) = 0;
    /// changeCount: grows with every clear and write.
    virtual std::int64_t pasteboardChangeCount() = 0;
};

}  // namespace kestrune
