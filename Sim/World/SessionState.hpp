#pragma once

// The login session of the simulated Mac: the kernel's boot session UUID,
// the window server's session dictionary, and the seed of the UUID streams
// the World hands its clients. `relogin` and `reboot` (later) draw new ones.

#include <cstdint>
#include <string>

namespace kestrune::sim {

struct SessionState {
    /// "kern.bootsessionuuid": its bytes, then zeros, fill the 64-byte buffer.
    std::string bootUUID = "0F3C6A52-7D41-4B8E-9E27-5C1A83D4B690";
    /// "CGSSessionUniqueSessionUUID".
    std::string sessionUUID = "A81E4D0B-2C39-4F57-8B6A-1E90C7F35D22";
    /// "kCGSSessionOnConsoleKey" and "CGSSessionScreenIsLocked".
    bool onConsole = true;
    bool screenLocked = false;
    /// Each client's NSUUID stream starts from this and its pid.
    std::uint64_t uuidSeed = 0x4B45535452554E45;

    friend bool operator==(const SessionState&, const SessionState&) = default;
};

}  // namespace kestrune::sim
