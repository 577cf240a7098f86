#pragma once

// The process's identity and clocks (ProcessInfo, Date, getpid). Environment,
// home directory and arguments are the ProcessEnvironment it hands out.
// Every method answers; none fails.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/MainBundle.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"
#include "Platform/Process/ProcessProbe.hpp"
#include "Platform/Threads/Executor.hpp"

#include "KestruneRules/Identity/UUID.hpp"
#include "KestruneRules/Recovery/ProcessStamp.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// A process activity begun with beginActivity; 0 is none.
using ActivityToken = std::uint64_t;

/// A tool launched without waiting: its pid, or the error's localized
/// description when it could not be launched.
struct ToolLaunch {
    std::optional<Pid> pid;
    std::string error;
    friend bool operator==(const ToolLaunch&, const ToolLaunch&) = default;
};

/// A tool run to its end: its exit status, or none when it could not be
/// launched (`launchError` says why), and what it wrote to standard error.
struct ToolRun {
    std::optional<int> status;
    std::string standardError;
    std::string launchError;
    friend bool operator==(const ToolRun&, const ToolRun&) = default;
};

struct OSVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    friend bool operator==(const OSVersion&, const OSVersion&) = default;
};

class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;
    /// ProcessInfo.systemUptime: seconds since boot, the main queue's clock.
    virtual double uptime() = 0;
    /// CACurrentMediaTime(): the clock of display-link times; the uptime's
    /// pace, from a base of its own.
    virtual double mediaTime() = 0;
    /// Date(): the wall clock.
    virtual std::chrono::system_clock::time_point wallClock() = 0;
    /// ProcessInfo.hostName: this computer's network name; a platform that
    /// does not know it answers the empty name.
    virtual std::string hostName() { return {}; }
    /// TimeZone.current's identifier ("Europe/Berlin").
    virtual std::string timeZone() { return "UTC"; }
    /// Locale.current's identifier ("en_US").
    virtual std::string locale() { return "en_US"; }
    /// ProcessInfo.operatingSystemVersion.
    virtual OSVersion osVersion() = 0;
    /// ProcessInfo.operatingSystemVersionString: the version for people to
    /// read ("Version 14.5 (Build 23F79)").
    virtual std::string operatingSystemVersionString() = 0;
    /// getpid().
    virtual Pid ownPid() = 0;
    /// ProcessInfo.environment, NSHomeDirectory() and ProcessInfo.arguments.
    virtual const ProcessEnvironment& environment() = 0;

    static constexpr std::size_t bootSessionBufferSize = 64;
    /// sysctlbyname("kern.bootsessionuuid") into a zero-filled 64-byte
    /// buffer: the buffer, or absent when the read fails.
    virtual std::optional<std::array<std::uint8_t, bootSessionBufferSize>> bootSessionUUID() = 0;
    /// proc_pidinfo(pid, PROC_PIDTBSDINFO): the process's start time; absent
    /// when the answer is short (no such process, or not readable).
    virtual std::optional<ProcessStamp> processStamp(Pid pid) = 0;
    /// kill(pid, 0).
    virtual ProcessProbe signalZero(Pid pid) = 0;
    /// NSUUID(): a fresh random identifier.
    virtual UUID newUUID() = 0;

    /// ProcessInfo.beginActivity(options:reason:): keeps the process out of
    /// App Nap until the token is ended. A platform without activities
    /// answers 0.
    virtual ActivityToken beginActivity(std::uint64_t options, std::string reason) {
        (void)options, (void)reason;
        return 0;
    }
    /// ProcessInfo.endActivity(_:).
    virtual void endActivity(ActivityToken token) { (void)token; }
    /// Process.run of `path` with `arguments`, not awaited. Only the tools the
    /// program needs ("/usr/bin/killall" with "Dock" or "WindowManager") are
    /// ever launched; a platform that cannot launch tools refuses them all.
    virtual ToolLaunch launchTool(std::string path, std::vector<std::string> arguments) {
        (void)path, (void)arguments;
        return ToolLaunch{std::nullopt, "Launching tools is not available."};
    }
    /// Process.run of `path` with `arguments` in a detached task, awaited:
    /// standard output to the null device, standard error read to its end,
    /// then the exit status. `done` runs once, on `executor`. Only the
    /// system's script runner ("/usr/bin/osascript") is ever run; a platform
    /// that cannot run tools refuses them all.
    virtual void runTool(std::string path, std::vector<std::string> arguments, Executor& executor,
                         std::function<void(ToolRun)> done) {
        (void)path, (void)arguments;
        executor.post([done = std::move(done)] { done(ToolRun{std::nullopt, {}, "Running tools is not available."}); });
    }
    /// Bundle.main: the identifier, the information entries and the resources.
    virtual MainBundle bundle() { return MainBundle{}; }
};

}  // namespace kestrune
