#pragma once

// The plain values of the private window-server interface: connections,
// statuses, loader handles and notification procedures.

#include "Platform/Defaults/PlistValue.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace kestrune {

/// A window-server connection id.
using Cid = std::int32_t;
/// A window-server status (CGError): 0 is success.
using WSStatus = std::int32_t;

namespace wsStatus {
inline constexpr WSStatus success = 0;
inline constexpr WSStatus failure = 1000;
inline constexpr WSStatus illegalArgument = 1001;
inline constexpr WSStatus invalidConnection = 1002;
}  // namespace wsStatus

/// Event codes of the window server's notification procedures.
namespace wsEvent {
/// A window of the connection's move set moved; the first 4 bytes are its number.
inline constexpr std::uint32_t windowMoved = 806;
/// Mission Control opened or closed; no payload.
inline constexpr std::uint32_t missionControl = 1327;
/// A display's current Space changed: 8 bytes of Space id, then a became-current byte.
inline constexpr std::uint32_t currentSpaceChanged = 1329;
}  // namespace wsEvent

/// A loader handle (dlopen's answer); the default handle stands for RTLD_DEFAULT.
struct Library {
    std::uint32_t handle = 0;
    static constexpr Library process() { return Library{}; }
    friend bool operator==(const Library&, const Library&) = default;
};

/// A resolved name (dlsym's answer). Opaque: the typed calls take no address.
struct Symbol {
    Library library;
    std::string name;
    friend bool operator==(const Symbol&, const Symbol&) = default;
};

/// A notification procedure: the event code and its data, empty when the
/// event carries none. Called on the process's window-server delivery thread.
using NotifyProc = std::function<void(std::uint32_t code, std::span<const std::uint8_t> data)>;

/// SLSCopyWindowProperty's answer: its status and the value read, if any.
struct PropertyRead {
    WSStatus status = wsStatus::success;
    std::optional<PlistValue> value;
    friend bool operator==(const PropertyRead&, const PropertyRead&) = default;
};

}  // namespace kestrune
