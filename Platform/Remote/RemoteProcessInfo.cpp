/*
 * Answers questions about clocks, processes, tools and login items from the daemon, falling back
 * to this machine's values or to fixed ones. Two answers can come without the daemon: bundle()
 * reads this process's own executable path, and newUUID() makes its ids here unless the World is
 * seeded. Calls run on the caller's thread, except that runTool() moves its call to an executor.
 */
#include "Platform/Remote/RemoteFacades.hpp"

#include <filesystem>

namespace kestrune::remote {

// The World's clocks are the daemon's; without it, this machine's.
double RemoteProcessInfo::uptime() {
    // The fallback is an argument, so this machine's clock is read on each call, even when the
    // daemon answers. If the daemon is gone at connect, the offset RemoteHost takes from here
    // comes out near 0.
    return link_.call(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
                      "proc.uptime");
}
// uptime() is evaluated first, as the fallback, so this makes two calls to the daemon. Without it,
// both clocks give this machine's uptime.
double RemoteProcessInfo::mediaTime() { return link_.call(uptime(), "proc.mediaTime"); }
std::chrono::system_clock::time_point RemoteProcessInfo::wallClock() {
    return link_.call(std::chrono::system_clock::now(), "proc.wallClock");
}
std::string RemoteProcessInfo::hostName() { return link_.call(std::string(), "proc.hostName"); }
std::string RemoteProcessInfo::timeZone() { return link_.call(std::string("UTC"), "proc.timeZone"); }
std::string RemoteProcessInfo::locale() { return link_.call(std::string("en_US"), "proc.locale"); }
UUID RemoteProcessInfo::newUUID() {
    // An unseeded World has no sequence of ids to repeat, so the round trip is spared.
    if (!seeded_) return UUID::random();
    return link_.call(UUID::random(), "proc.newUUID");
}

std::optional<std::array<std::uint8_t, ProcessInfo::bootSessionBufferSize>> RemoteProcessInfo::bootSessionUUID() {
    return link_.call(std::optional<std::array<std::uint8_t, bootSessionBufferSize>>(), "proc.bootSessionUUID");
}
std::optional<ProcessStamp> RemoteProcessInfo::processStamp(Pid pid) {
    return link_.call(std::optional<ProcessStamp>(), "proc.processStamp", pid);
}
ProcessProbe RemoteProcessInfo::signalZero(Pid pid) {
    return link_.call(ProcessProbe::otherError, "proc.signalZero", pid);
}

ActivityToken RemoteProcessInfo::beginActivity(std::uint64_t options, std::string reason) {
    return link_.call(ActivityToken{0}, "proc.beginActivity", options, reason);
}
void RemoteProcessInfo::endActivity(ActivityToken token) { link_.call(nullptr, "proc.endActivity", token); }
ToolLaunch RemoteProcessInfo::launchTool(std::string path, std::vector<std::string> arguments) {
    return link_.call(ToolLaunch{std::nullopt, "The simulated Mac is unavailable."}, "proc.launchTool", path, arguments);
}

std::string RemoteProcessInfo::operatingSystemVersionString() {
    // With os_.major 14 and os_.minor 5 the fallback reads "Version 14.5".
    return link_.call("Version " + std::to_string(os_.major) + "." + std::to_string(os_.minor),
                      "proc.operatingSystemVersionString");
}

void RemoteProcessInfo::runTool(std::string path, std::vector<std::string> arguments, Executor& executor,
                                std::function<void(ToolRun)> done) {
    // The call waits for the tool's result, so it is made on the executor, and done runs there
    // too, not on the caller's thread. The task owns its path and arguments but holds a bare this,
    // so this object must outlive it.
    executor.post([this, path = std::move(path), arguments = std::move(arguments), done = std::move(done)] {
        done(link_.call(ToolRun{std::nullopt, {}, "The simulated Mac is unavailable."}, "proc.runTool", path, arguments));
    });
}

MainBundle RemoteProcessInfo::bundle() {
    // Worked out at the first call and kept, a failure included: if the link cannot be read, later
    // calls get the same empty bundle.
    if (!bundle_) {
        std::error_code error;
        const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        // An executable at /opt/demo/tool gives the resources folder /opt/demo/Resources and the
        // bundle path /opt/demo.
        bundle_ = error ? MainBundle{} : MainBundle::fromResourcesFolder((executable.parent_path() / "Resources").string());
        if (!error) {
            bundle_->executablePath = executable.string();
            bundle_->bundlePath = executable.parent_path().string();
        }
    }
    return *bundle_;
}

std::int64_t RemoteLoginItems::status() { return link_.call(std::int64_t{3}, "login.status"); }
std::optional<std::string> RemoteLoginItems::registerItem() {
    // The text is the reason for a failure, so a lost daemon must answer with one and not with an
    // empty optional.
    return link_.call(std::optional<std::string>("The simulated Mac is unavailable."), "login.register");
}
std::optional<std::string> RemoteLoginItems::unregisterItem() {
    return link_.call(std::optional<std::string>("The simulated Mac is unavailable."), "login.unregister");
}

}  // namespace kestrune::remote
