// A Smart Strip's home binding comes back from storage written by earlier runs.
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/SmartStrips/SmartStripHome.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kestrune::SmartStripHome;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto binding = kestrune::decodeRecord<SmartStripHome::Binding>(text);
    if (!binding) return 0;
    // What decodes must encode and decode back to the same binding.
    auto again = kestrune::encodeRecord(*binding);
    if (!again) std::abort();
    auto back = kestrune::decodeRecord<SmartStripHome::Binding>(*again);
    if (!back || *back != *binding) std::abort();
    // Resolving it against a few desktop lists must not trip anything either,
    // and a tombstone resolves again without another.
    const std::vector<kestrune::DesktopOwnership::DisplayDesktops> lists{{"A", {1, 2}}, {binding->displayUUID, {3}}};
    const auto result = SmartStripHome::resolve(*binding, lists, binding->epoch, {{"A", "unsupported"}});
    if (result.tombstone && SmartStripHome::resolve(result.tombstone, lists, binding->epoch, {}).tombstone)
        std::abort();
    return 0;
}
