// Window state records read back from user defaults: any text either decodes
// to a record that encodes and decodes again, or fails whole.
#include "KestruneRules/Admission/WindowStateRecord.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = kestrune::decodeRecord<kestrune::WindowStateRecord>(text);
    if (!record) return 0;
    const auto encoded = kestrune::encodeRecord(*record);
    if (!encoded) std::abort();
    const auto again = kestrune::decodeRecord<kestrune::WindowStateRecord>(*encoded);
    if (!again || again->toJSON() != record->toJSON()) std::abort();
    return 0;
}
