#include "Kestrune/App/ProcessEntry.hpp"

#include "Kestrune/App/Application.hpp"
#include "Kestrune/App/CrashWatcher.hpp"
#include "Kestrune/App/LargeAllocations.hpp"
#include "Kestrune/App/ProcessArguments.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AppDelegate/AppDelegate.hpp"
#include "Platform/Remote/RemoteHost.hpp"
#include "Platform/Remote/SocketPath.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kestrune {

int processEntry(int argc, char** argv) {
    handLargeAllocationsBack();
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const auto watched = crashWatcherArgument(arguments)) runCrashWatcher(*watched);

    // A byte written after the watcher died fails with EPIPE instead of
    // ending us; children get the default back.
    std::signal(SIGPIPE, SIG_IGN);

    const bool recoverOnly = recoverOnlyArguments(arguments).recoverOnly;
    remote::Hello hello;
    hello.bundle = "org.kestrune.Kestrune";
    hello.name = "Kestrune";
    hello.policy = "accessory";
    hello.role = recoverOnly ? "recover-only" : "app";
    const std::string socket = remote::simSocketPath();
    auto connected = remote::RemoteHost::connect(socket, hello);
    if (!connected) {
        std::fprintf(stderr, "kestrune-app: cannot reach the simulated Mac at %s: %s\n", socket.c_str(),
                     connected.error().c_str());
        return 1;
    }
    std::unique_ptr<remote::RemoteHost> host = std::move(*connected);

    ProcessContextOptions options;
    if (const char* directory = std::getenv("KESTRUNE_LOG_DIR"); directory && *directory) {
        SessionLogSettings settings = SessionLogSettings::inDirectory(directory);
        settings.rotateOnLaunch = SessionLogSettings::forLaunch(arguments).rotateOnLaunch;
        options.sessionLog = settings;
    }
    // The application ends the process: it lets the delegate go first, and
    // then the context and the Host here, in that order; exit() never comes
    // back to destroy the application itself.
    auto context = std::make_unique<ProcessContext>(*host, options);
    auto* application = new Application(host->asioMainQueue(), host->workspace(), [&context, &host] {
        context.reset();
        host.reset();
    });
    application->setDelegate(AppDelegate::create(AppDelegateServices{*context, *application, {}}));
    application->setActivationPolicy(ActivationPolicy::accessory);
    application->run();
    return 0;
}

}  // namespace kestrune
