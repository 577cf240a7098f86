#pragma once

// The program's Host on the simulated Mac's daemon: the process connects at
// start (its hello names it), its facades call the daemon, and the daemon's
// events reach it here: main-lane events on its Asio main queue, window-server
// notifications on the reader thread, which is the delivery thread. Threads,
// locks and waits are the machine's own.
//
// If the daemon vanishes, every call answers its unavailable form and the
// host logs once ("simulated Mac unavailable: " + reason); the process runs on.

#include "Platform/Host/Host.hpp"
#include "Platform/Queue/AsioMainQueue.hpp"
#include "Platform/Remote/RemoteEmergencyBrightness.hpp"
#include "Platform/Remote/RemoteFacades.hpp"
#include "Platform/Remote/RemoteLanguageModel.hpp"
#include "Platform/Threads/SignalStackSampler.hpp"
#include "Platform/Threads/StdExecutors.hpp"
#include "Platform/Threads/StdSync.hpp"
#include "Platform/Updates/FeedUpdates.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kestrune::remote {

class RemoteHost final : public Host {
public:
    using Log = std::function<void(const std::string& line)>;

    /// Connects from the calling thread, which is the main queue's thread
    /// until it runs; the refusal or failure as text.
    static Result<std::unique_ptr<RemoteHost>, std::string> connect(const std::string& socketPath, const Hello& hello,
                                                                   Log log = {});
    /// Says bye (a quit) unless the process was told to crash.
    ~RemoteHost() override;

    MainQueue& mainQueue() override { return mainQueue_; }
    /// The Asio queue, to run() it.
    AsioMainQueue& asioMainQueue() { return mainQueue_; }
    Executors& executors() override { return executors_; }
    Sync& sync() override { return sync_; }
    NotificationCenter& notificationCenter() override { return notifications_; }
    ProcessInfo& processInfo() override { return *processInfo_; }
    Defaults& defaults() override { return *defaults_; }
    Accessibility& accessibility() override { return accessibility_; }
    Workspace& workspace() override { return workspace_; }
    Graphics& graphics() override { return graphics_; }
    WindowServer& windowServer() override { return windowServer_; }
    Bridge& bridge() override { return bridge_; }
    Panels& panels() override { return panels_; }
    HotKeys& hotKeys() override { return hotKeys_; }
    KeyboardLayouts& keyboardLayouts() override { return keyboardLayouts_; }
    Dock& dock() override { return dock_; }
    DisplayLink& displayLink() override { return displayLink_; }
    ScreenCapture& capture() override { return capture_; }
    LoginItems& loginItems() override { return loginItems_; }
    LanguageModel& languageModel() override { return languageModel_; }
    /// No feed reaches the simulated Mac's daemon: every check finds nothing new.
    Updates& updates() override { return updates_; }
    /// A second socket to the daemon, opened by prepare().
    EmergencyBrightness& emergencyBrightness() override { return *emergencyBrightness_; }
    /// The program's main thread is a thread of this process: nothing crosses the daemon.
    StackSampler& stackSampler() override { return stackSampler_; }

    const Welcome& welcome() const { return connection_->welcome(); }
    bool connected() const { return connection_->connected(); }
    /// Closes the socket without bye, as a process that dies.
    void dropWithoutBye();

private:
    explicit RemoteHost(Log log);
    void event(const std::string& lane, const std::string& method, const Json& arguments);
    std::uint64_t threadNumber();

    Log log_;
    AsioMainQueue mainQueue_;
    StdExecutors executors_;
    /// The World's uptime less this machine's, for the waits of sync_.
    std::atomic<double> uptimeOffset_{0};
    StdSync sync_;
    NotificationCenter notifications_;
    RemoteLink link_;
    std::unique_ptr<RemoteConnection> connection_;
    RemoteAccessibility accessibility_{link_};
    RemoteWorkspace workspace_{link_};
    RemoteHotKeys hotKeys_{link_};
    std::unique_ptr<RemoteDefaults> defaults_;
    std::unique_ptr<RemoteProcessInfo> processInfo_;
    RemoteGraphics graphics_{link_};
    RemoteWindowServer windowServer_{link_};
    RemoteBridge bridge_{link_};
    RemotePanels panels_{link_};
    RemoteKeyboardLayouts keyboardLayouts_{link_};
    RemoteDock dock_{link_};
    RemoteLoginItems loginItems_{link_};
    RemoteLanguageModel languageModel_{link_};
    FeedUpdates updates_{nullptr, nullptr};
    RemoteDisplayLink displayLink_{link_};
    RemoteCapture capture_{link_};
    std::unique_ptr<RemoteEmergencyBrightness> emergencyBrightness_;
    SignalStackSampler stackSampler_;
    std::mutex threadsMutex_;
    std::map<std::thread::id, std::uint64_t> threads_;
    bool dropped_ = false;
};

}  // namespace kestrune::remote
