#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

#include <unistd.h>

// Termination signals with their bounded fallback, the orderly shutdown that
// confirms its hand-back to the crash watcher, and the reopen request.

namespace kestrune {

namespace {

constexpr double terminationFallbackSeconds = 5.0;

bool argumentsAskRecoverOnly(ProcessContext& context) {
    const auto arguments = context.host().processInfo().environment().arguments();
    return std::find(arguments.begin(), arguments.end(), "--recover-only") != arguments.end();
}

}  // namespace

void AppDelegate::applicationWillFinishLaunching() { installSignalHandlers(); }

void AppDelegate::installSignalHandlers() {
    ProcessContext& context = context_;
    ApplicationProcess& application = application_;
    std::shared_ptr<StepRecorder> steps = steps_;
    application_.installTerminationSignals([&context, &application, steps] {
        handleTerminationSignal(context, application, steps);
    });
}

void AppDelegate::handleTerminationSignal(ProcessContext& context, ApplicationProcess& application,
                                          const std::shared_ptr<StepRecorder>& steps) {
    if (argumentsAskRecoverOnly(context)) {
        context.logger().log(LogLevel::warn, "recover-only: interrupted before recovery was confirmed, exiting 1");
        application.immediateExit(1);
        return;
    }
    // Never cancelled: it matters only when the process is still alive then.
    application.afterOnGlobalQueue(terminationFallbackSeconds, [&context, &application, steps] {
        terminationFallback(context, application, steps);
    });
    application.terminate();
}

void AppDelegate::terminationFallback(ProcessContext& context, ApplicationProcess& application,
                                      const std::shared_ptr<StepRecorder>& steps) {
    // The hand-back did not confirm in time: the crash watcher, which gets no
    // confirmation byte, launches the recovery instance after this exit.
    context.logger().log(LogLevel::warn, "termination: hand-back unconfirmed after 5.0 s, exiting");
    if (context.launchStarted()) {
        // SIGALRM's default action ends the process should the restore hang.
        application.alarm(2);
        steps->note("LimelightController.restoreBrightness");
        LimelightController::restoreBrightness(context);
    }
    application.immediateExit(0);
}

void AppDelegate::applicationWillTerminate() { handBackOnTerminate(); }

void AppDelegate::handBackOnTerminate() {
    if (recoverOnly || !context_.launchStarted()) return;

    stopPhysicalOverviewTap();
    windowManager->stateMemory().flush();
    ConfigStore& config = context_.configStore();
    if (config.isDirty()) config.persist();

    const bool handedBack = windowManager->handBackForExit(false);
    noteStep("LimelightController.restoreBrightness");
    const bool brightnessRestored = LimelightController::restoreBrightness(context_);
    // Whatever the results: the socket file goes with the server.
    ControlServer& server = controlServer();
    if (server.engine()) server.stop();

    int& pipe = context_.crashWatcherPipeFD;
    if (handedBack && brightnessRestored && pipe >= 0) {
        const char byte = 1;
        // After the watcher died this fails with EPIPE; SIGPIPE is ignored.
        [[maybe_unused]] const ssize_t written = ::write(pipe, &byte, 1);
        ::close(pipe);
        pipe = -1;
    }
}

void AppDelegate::applicationWillExit() {
    if (controlServer_ && controlServer_->engine()) controlServer_->stop();
    windowManager->collaborators = {};
}

bool AppDelegate::applicationShouldHandleReopen(bool) {
    context_.logger().log(LogLevel::info, "reopen: opening Settings › General");
    openSettings(PreferencesWindowController::Tab::general);
    return false;
}

}  // namespace kestrune
