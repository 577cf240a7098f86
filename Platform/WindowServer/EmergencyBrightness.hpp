#pragma once

// The crash guard's one word to the window server: brightness 0 for a list of
// windows, said from a fatal-signal handler of a process that is about to die.
// `prepare` opens beforehand whatever `fire` needs; `fire` then only writes
// what it was handed, with no allocation, no lock and no reply awaited, so it
// is async-signal-safe, and the window server applies it even when the
// process is gone before it could hear back.

#include "Platform/Host/Identifiers.hpp"

#include <cstddef>

namespace kestrune {

class EmergencyBrightness {
public:
    /// The most windows one `fire` carries; more are left out.
    static constexpr std::size_t maximumWindows = 4096;

    virtual ~EmergencyBrightness() = default;
    /// Opens the channel; true when `fire` can reach the window server. Main
    /// thread, before any handler that fires can run; later calls answer as
    /// the first did.
    virtual bool prepare() = 0;
    /// Sets `count` windows to brightness 0 on this process's behalf.
    /// Async-signal-safe; nothing before a successful `prepare`. Several fires
    /// at once (two threads failing together): the first one counts.
    virtual void fire(const WindowNumber* windows, std::size_t count) noexcept = 0;
};

}  // namespace kestrune
