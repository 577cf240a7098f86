#pragma once

// The platform's application object of the running program: the delegate,
// the main queue (the Host's Asio loop), the global queue (one background
// thread with its own Asio loop, which also takes SIGTERM and SIGINT), the
// launch callbacks, terminate and reopen.

#include "Kestrune/App/ApplicationProcess.hpp"
#include "Platform/Queue/AsioMainQueue.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

class AppDelegate;
class Workspace;

class Application final : public ApplicationProcess {
public:
    /// `bye` tells the simulated Mac the process quits (every exit(status)
    /// calls it first, once the global queue has stopped and the delegate
    /// has gone); `mainQueue` is the Host's loop, `workspace` its Workspace
    /// (the activation policy, the reopen request).
    Application(AsioMainQueue& mainQueue, Workspace& workspace, std::function<void()> bye);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void setDelegate(std::shared_ptr<AppDelegate> delegate) { delegate_ = std::move(delegate); }
    /// Will-finish-launching now, did-finish-launching from the loop, then the
    /// main loop until the process ends; the workspace's reopen requests reach
    /// reopen() meanwhile. Main thread.
    void run();
    /// The user opened the running application again. Main thread.
    void reopen();

    void terminate() override;
    void setActivationPolicy(ActivationPolicy policy) override;
    ActivationPolicy activationPolicy() const { return policy_; }
    /// Ends the main loop after the work in progress; the process then says
    /// bye and exits with `status`. Main thread.
    void exit(int status) override;
    [[noreturn]] void immediateExit(int status) override;
    void alarm(unsigned seconds) override;
    void afterOnGlobalQueue(double seconds, std::function<void()> work) override;
    void installTerminationSignals(std::function<void()> handler) override;

    struct Global;

private:
    /// The end of the process, on the main thread with the loop no longer
    /// running: the global queue stopped and joined, the delegate let go,
    /// then bye and exit(status).
    [[noreturn]] void end(int status);

    AsioMainQueue& mainQueue_;
    Workspace& workspace_;
    std::function<void()> bye_;
    WorkspaceSubscription reopenRequests_;
    std::shared_ptr<AppDelegate> delegate_;
    ActivationPolicy policy_ = ActivationPolicy::regular;
    bool terminating_ = false;
    bool running_ = false;
    std::optional<int> exitStatus_;
    std::unique_ptr<Global> global_;
};

}  // namespace kestrune
