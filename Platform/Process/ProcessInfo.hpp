#pragma once

// The process's identity and clocks (ProcessInfo, Date, getpid). Environment,
// home directory and arguments are the ProcessEnvironment it hands out.
// Every method answers; none fails.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"

#include "KestruneRules/Identity/UUID.hpp"
#include "KestruneRules/Recovery/ProcessStamp.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kestrune {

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
    /// ProcessInfo.operatingSystemVersion.
    virtual OSVersion osVersion() = 0;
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
    /// NSUUID(): a fresh random identifier.
    virtual UUID newUUID() = 0;
};

}  // namespace kestrune
