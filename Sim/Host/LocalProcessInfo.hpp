#pragma once

// ProcessInfo of a client on a World: the World's clocks and OS version, the
// client's pid, and the environment, home and arguments of its ClientSetup.
// Every read is journalled and can be hit by the "process.*" faults.

#include "Platform/Process/ProcessInfo.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalProcessInfo final : public ProcessInfo {
public:
    LocalProcessInfo(World& world, const ClientSetup& setup);

    double uptime() override;
    double mediaTime() override;
    std::chrono::system_clock::time_point wallClock() override;
    OSVersion osVersion() override;
    /// "Version " + major + "." + minor (+ "." + patch when not 0) +
    /// " (Build " + the World's build + ")".
    std::string operatingSystemVersionString() override;
    std::string hostName() override;
    std::string timeZone() override;
    std::string locale() override;
    Pid ownPid() override;
    const ProcessEnvironment& environment() override { return environment_; }
    // LocalProcessInfo+Session.cpp.
    std::optional<std::array<std::uint8_t, bootSessionBufferSize>> bootSessionUUID() override;
    std::optional<ProcessStamp> processStamp(Pid pid) override;
    ProcessProbe signalZero(Pid pid) override;
    UUID newUUID() override;
    // LocalProcessInfo+Tools.cpp.
    ActivityToken beginActivity(std::uint64_t options, std::string reason) override;
    void endActivity(ActivityToken token) override;
    ToolLaunch launchTool(std::string path, std::vector<std::string> arguments) override;
    /// The system's script runner alone, as the program calls it: "-e", the
    /// program's AppleScript, a shell script and its two parameters. Its
    /// administrator prompt is taken as accepted and the script runs through
    /// /bin/sh as this process's own user, here and now; the status and the
    /// standard error go to `done` on `executor`. "process.runTool" (match
    /// "path") answers its `value` ({"status": N, "stderr": T}) or fails to
    /// launch with its `error`; any other tool or shape is refused.
    void runTool(std::string path, std::vector<std::string> arguments, Executor& executor,
                 std::function<void(ToolRun)> done) override;
    MainBundle bundle() override;

private:
    /// The ClientSetup's environment, read through the journal and the faults.
    class Environment final : public ProcessEnvironment {
    public:
        Environment(World& world, Caller caller, const ClientSetup& setup);
        std::optional<std::string> variable(const std::string& name) const override;
        std::string homeDirectory() const override;
        std::vector<std::string> arguments() const override;

    private:
        World& world_;
        Caller caller_;
        FixedProcessEnvironment fixed_;
    };

    World& world_;
    Caller caller_;
    Environment environment_;
    /// This client's UUID stream: splitmix64 from the World's seed and the pid.
    std::uint64_t uuidState_ = 0;
    bool uuidSeeded_ = false;
    MainBundle bundle_;
};

/// A wall-clock time as "2025-01-06T09:00:00.25Z" (the fraction only when there is one).
std::string wallClockText(std::chrono::system_clock::time_point time);

}  // namespace kestrune::sim
