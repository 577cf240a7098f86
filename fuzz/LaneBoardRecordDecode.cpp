// Saved lane boards come back from user defaults, written by earlier runs.
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Lanes/LaneBoardRecord.hpp"
#include "KestruneRules/Lanes/LaneReplay.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto record = kestrune::decodeRecord<kestrune::LaneBoardRecord>(text);
    if (!record) return 0;
    // What decodes must encode and decode back to the same record.
    auto again = kestrune::encodeRecord(*record);
    if (!again) std::abort();
    auto back = kestrune::decodeRecord<kestrune::LaneBoardRecord>(*again);
    if (!back || *back != *record) std::abort();
    // Replaying it against a few live windows must not trip anything either.
    kestrune::LaneReplay::LiveWindows live;
    for (uint32_t w = 0; w < 8; ++w) live[w] = std::nullopt;
    (void)kestrune::LaneReplay::restore(record->lanes, live);
    return 0;
}
