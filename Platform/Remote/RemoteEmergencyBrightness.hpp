#pragma once

// The emergency brightness channel on the simulated Mac's daemon: a second
// socket of this process, greeted as its guard channel, on which one frame
// {t:"reset", ids:[...]} asks for brightness 0. The frame is built in place
// in a buffer made with the channel and written with one send, so a
// fatal-signal handler can fire it; the daemon answers nothing and applies
// it even when the process has died by the time it reads it.

#include "Platform/WindowServer/EmergencyBrightness.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrune::remote {

class RemoteEmergencyBrightness final : public EmergencyBrightness {
public:
    /// `pid` this process's own (the daemon checks it against the socket's
    /// peer), `client` its pid in the World, as its welcome named it.
    RemoteEmergencyBrightness(std::string socketPath, Pid pid, Pid client)
        : socketPath_(std::move(socketPath)), pid_(pid), client_(client) {}
    ~RemoteEmergencyBrightness() override;
    RemoteEmergencyBrightness(const RemoteEmergencyBrightness&) = delete;
    RemoteEmergencyBrightness& operator=(const RemoteEmergencyBrightness&) = delete;

    bool prepare() override;
    void fire(const WindowNumber* windows, std::size_t count) noexcept override;

    /// The frame `fire` sends for these windows, built into `out` (at least
    /// frameCapacity bytes); its length. For the daemon's side of the tests.
    static std::size_t buildFrame(const WindowNumber* windows, std::size_t count, std::uint8_t* out) noexcept;
    /// Room for the header, the map's two keys and maximumWindows ids of 5 bytes each.
    static constexpr std::size_t frameCapacity = 4 + 32 + maximumWindows * 5;

private:
    std::string socketPath_;
    Pid pid_;
    Pid client_;
    std::atomic<int> fd_{-1};
    bool prepared_ = false;
    bool preparedAnswer_ = false;
    std::atomic_flag sending_ = ATOMIC_FLAG_INIT;
    std::array<std::uint8_t, frameCapacity> frame_{};
};

}  // namespace kestrune::remote
