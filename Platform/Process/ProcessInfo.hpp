#pragma once

// The process's identity and clocks (ProcessInfo, Date, getpid). Environment,
// home directory and arguments are the ProcessEnvironment it hands out.
// Every method answers; none fails.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"

#include <chrono>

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
    /// Date(): the wall clock.
    virtual std::chrono::system_clock::time_point wallClock() = 0;
    /// ProcessInfo.operatingSystemVersion.
    virtual OSVersion osVersion() = 0;
    /// getpid().
    virtual Pid ownPid() = 0;
    /// ProcessInfo.environment, NSHomeDirectory() and ProcessInfo.arguments.
    virtual const ProcessEnvironment& environment() = 0;
};

}  // namespace kestrune
