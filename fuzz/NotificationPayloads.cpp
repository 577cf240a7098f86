// Window-server notification payloads: the current-Desktop change (1329) and
// the window move (806), decoded from the same bytes.
#include "Kestrune/SkyLight/WindowMovePayload.hpp"
#include "KestruneRules/Membership/CurrentSpaceChange.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>

// Both decoders read the same bytes, so each result is checked against the input's length and then
// against the other.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto window = kestrune::WindowMovePayload::decode(bytes);
    if (window.has_value() != (size >= 4)) std::abort();
    // A decoded window means at least four bytes, so data[0] exists; input starting 2a must give a
    // number ending in 0x2a.
    if (window && (*window & 0xffu) != data[0]) std::abort();
    const auto change = kestrune::CurrentSpaceChange::decode(bytes);
    if (change.has_value() != (size >= 9)) std::abort();
    if (change && window && static_cast<std::uint32_t>(change->space) != *window) std::abort();
    return 0;
}
