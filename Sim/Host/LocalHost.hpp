#pragma once

// A Host for one process on an in-process World: connecting makes the process
// (its pid, its lane), the main queue runs on that lane on the World's clock,
// and the facades answer from the World. Two LocalHosts on one World are two
// processes. Destroying a LocalHost whose process still runs ends it as a quit.

#include "Platform/Host/Host.hpp"
#include "Sim/Accessibility/LocalAccessibility.hpp"
#include "Sim/Bridge/LocalBridge.hpp"
#include "Sim/Capture/LocalCapture.hpp"
#include "Sim/DisplayLink/LocalDisplayLink.hpp"
#include "Sim/Dock/LocalDock.hpp"
#include "Sim/Graphics/LocalGraphics.hpp"
#include "Sim/Host/LocalDefaults.hpp"
#include "Sim/Host/LocalLoginItems.hpp"
#include "Sim/Host/LocalProcessInfo.hpp"
#include "Sim/Host/LocalUpdates.hpp"
#include "Sim/Host/ScriptedStackSampler.hpp"
#include "Sim/HotKeys/LocalHotKeys.hpp"
#include "Sim/KeyboardLayouts/LocalKeyboardLayouts.hpp"
#include "Sim/LanguageModel/LocalLanguageModel.hpp"
#include "Sim/Panels/LocalPanels.hpp"
#include "Sim/WindowServer/LocalEmergencyBrightness.hpp"
#include "Sim/WindowServer/LocalWindowServer.hpp"
#include "Sim/Workspace/LocalWorkspace.hpp"
#include "Sim/World/World.hpp"

#include <memory>

namespace kestrune::sim {

class LocalHost final : public Host {
public:
    LocalHost(World& world, ClientSetup setup = {});
    ~LocalHost() override;
    LocalHost(const LocalHost&) = delete;
    LocalHost& operator=(const LocalHost&) = delete;

    MainQueue& mainQueue() override { return *mainQueue_; }
    Executors& executors() override { return *executors_; }
    Sync& sync() override { return world_.scheduler().sync(); }
    NotificationCenter& notificationCenter() override { return notifications_; }
    ProcessInfo& processInfo() override { return *processInfo_; }
    Defaults& defaults() override { return *defaults_; }
    Accessibility& accessibility() override { return *accessibility_; }
    Workspace& workspace() override { return *workspace_; }
    Graphics& graphics() override { return *graphics_; }
    /// The same facade, for the daemon's taps.
    LocalGraphics& localGraphics() { return *graphics_; }
    WindowServer& windowServer() override { return *windowServer_; }
    /// The same window server, to map images into the process in tests.
    LocalWindowServer& localWindowServer() { return *windowServer_; }
    Bridge& bridge() override { return *bridge_; }
    Panels& panels() override { return *panels_; }
    HotKeys& hotKeys() override { return *hotKeys_; }
    KeyboardLayouts& keyboardLayouts() override { return *keyboardLayouts_; }
    Dock& dock() override { return *dock_; }
    DisplayLink& displayLink() override { return *displayLink_; }
    LoginItems& loginItems() override { return *loginItems_; }
    LanguageModel& languageModel() override { return *languageModel_; }
    Updates& updates() override { return *updates_; }
    /// The same links, with what tests ask of them.
    LocalDisplayLink& localDisplayLink() { return *displayLink_; }
    ScreenCapture& capture() override { return *capture_; }
    EmergencyBrightness& emergencyBrightness() override { return *emergencyBrightness_; }
    StackSampler& stackSampler() override { return stackSampler_; }
    /// The same sampler, for tests to script what it finds.
    ScriptedStackSampler& scriptedStackSampler() { return stackSampler_; }

    World& world() { return world_; }
    Pid pid() const { return pid_; }
    LaneId lane() const { return lane_; }
    /// Ends the process (World::disconnect).
    void disconnect(ClientEnding ending);

private:
    World& world_;
    Pid pid_;
    LaneId lane_;
    std::shared_ptr<MainQueue> mainQueue_;
    std::unique_ptr<ProcessExecutors> executors_;
    NotificationCenter notifications_;
    std::unique_ptr<LocalProcessInfo> processInfo_;
    std::unique_ptr<LocalDefaults> defaults_;
    std::unique_ptr<LocalAccessibility> accessibility_;
    std::unique_ptr<LocalWorkspace> workspace_;
    std::unique_ptr<LocalGraphics> graphics_;
    std::unique_ptr<LocalWindowServer> windowServer_;
    std::unique_ptr<LocalBridge> bridge_;
    std::unique_ptr<LocalPanels> panels_;
    std::unique_ptr<LocalHotKeys> hotKeys_;
    std::unique_ptr<LocalKeyboardLayouts> keyboardLayouts_;
    std::unique_ptr<LocalDock> dock_;
    std::unique_ptr<LocalDisplayLink> displayLink_;
    std::unique_ptr<LocalCapture> capture_;
    std::unique_ptr<LocalLoginItems> loginItems_;
    std::unique_ptr<LocalLanguageModel> languageModel_;
    std::unique_ptr<FeedUpdates> updates_;
    std::unique_ptr<LocalEmergencyBrightness> emergencyBrightness_;
    ScriptedStackSampler stackSampler_;
};

}  // namespace kestrune::sim
