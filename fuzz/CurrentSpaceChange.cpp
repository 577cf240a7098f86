// Window-server payloads of the current-space-changed notification.
#include "KestruneRules/Membership/CurrentSpaceChange.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>

// Pins the payload's length and flag: eight bytes must be refused, nine or more accepted, and any
// nonzero ninth byte means became current.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto change = kestrune::CurrentSpaceChange::decode(std::span<const std::uint8_t>(data, size));
    if (change.has_value() != (size >= 9)) std::abort();
    if (change && change->becameCurrent != (data[8] != 0)) std::abort();
    return 0;
}
