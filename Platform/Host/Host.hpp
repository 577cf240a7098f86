#pragma once

// The one object through which the program reaches the platform. The process
// entry makes it; everything else is handed the Host (or one of its facades)
// and keeps no platform state of its own in statics, so two Hosts in one test
// are two processes.
//
// Each facade lives as long as its Host.

#include "Platform/Accessibility/Accessibility.hpp"
#include "Platform/Bridge/Bridge.hpp"
#include "Platform/Capture/ScreenCapture.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/DisplayLink/DisplayLink.hpp"
#include "Platform/Dock/Dock.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/HotKeys/HotKeys.hpp"
#include "Platform/KeyboardLayouts/KeyboardLayouts.hpp"
#include "Platform/LanguageModel/LanguageModel.hpp"
#include "Platform/LoginItems/LoginItems.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Threads/StackSampler.hpp"
#include "Platform/Threads/Waits.hpp"
#include "Platform/Updates/Updates.hpp"
#include "Platform/WindowServer/EmergencyBrightness.hpp"
#include "Platform/WindowServer/WindowServer.hpp"
#include "Platform/Workspace/Workspace.hpp"

namespace kestrune {

class Host {
public:
    virtual ~Host() = default;

    /// The main thread's run loop (the main dispatch queue).
    virtual MainQueue& mainQueue() = 0;
    /// Sleeping and waiting with a deadline on the calling thread.
    virtual Executors& executors() = 0;
    /// Locks that may be held across a platform call or a wait.
    virtual Sync& sync() = 0;
    /// The process's local notification centre (NSNotificationCenter.default).
    virtual NotificationCenter& notificationCenter() = 0;

    virtual ProcessInfo& processInfo() = 0;
    virtual Defaults& defaults() = 0;

    /// Other applications' windows and elements (HIServices).
    virtual Accessibility& accessibility() = 0;
    virtual Workspace& workspace() = 0;
    virtual Graphics& graphics() = 0;
    /// The private window server (SkyLight).
    virtual WindowServer& windowServer() = 0;
    /// The window server's bridged window-management operations (SkyLight, through the Objective-C runtime).
    virtual Bridge& bridge() = 0;
    /// The process's own windows.
    virtual Panels& panels() = 0;
    /// System-wide hot keys (Carbon).
    virtual HotKeys& hotKeys() = 0;
    /// The keyboard layout (Text Input Sources).
    virtual KeyboardLayouts& keyboardLayouts() = 0;
    /// The Dock's private notification call (Mission Control).
    virtual Dock& dock() = 0;
    /// Per-frame callbacks of a display (QuartzCore display links).
    virtual DisplayLink& displayLink() = 0;
    /// Screen captures (ScreenCaptureKit).
    virtual ScreenCapture& capture() = 0;
    /// The main application's login item (ServiceManagement).
    virtual LoginItems& loginItems() = 0;
    /// The on-device language model (FoundationModels).
    virtual LanguageModel& languageModel() = 0;
    /// The update framework.
    virtual Updates& updates() = 0;
    /// Brightness 0 for windows, said from a fatal-signal handler (the
    /// limelight's crash guard).
    virtual EmergencyBrightness& emergencyBrightness() = 0;
    /// Reads the main thread's call stack from another thread while it
    /// stalls (the main-thread watchdog).
    virtual StackSampler& stackSampler() = 0;
};

}  // namespace kestrune
