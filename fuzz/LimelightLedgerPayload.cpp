// The limelight's brightness ledger is read back from user defaults at every
// launch, where any process of the user can write: any bytes either decode to
// a payload that encodes and decodes to itself, or are refused whole; what
// decodes merges and loads into a ledger that keeps its invariant.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Overlays/LimelightBrightnessLedger.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Payload = kestrune::LimelightBrightnessLedger::Payload;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = kestrune::decodeRecord<Payload>(text);
    if (!decoded) return 0;
    const auto encoded = kestrune::encodeRecord(*decoded);
    if (!encoded) std::abort();  // nothing decoded can fail to encode
    const auto again = kestrune::decodeRecord<Payload>(*encoded);
    if (!again || !(*again == *decoded)) std::abort();

    const Payload merged = Payload::merged(*decoded, *again, decoded->epoch);
    const kestrune::LimelightBrightnessLedger ledger(merged.recorded, merged.identities);
    for (const auto& entry : ledger.identities)
        if (!ledger.recorded.contains(entry.first)) std::abort();
    return 0;
}
