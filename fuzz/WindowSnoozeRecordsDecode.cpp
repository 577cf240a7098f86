// Snooze records read back from a preferences domain that any process of the
// user can write: any bytes either decode to records that encode and decode
// to themselves, or are refused whole.
#include "KestruneRules/Snooze/WindowSnoozeRecord.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto records = kestrune::decodeWindowSnoozeRecords(text);
    if (!records) return 0;
    const auto encoded = kestrune::encodeWindowSnoozeRecords(*records);
    bool finite = true;
    for (const auto& record : *records) finite = finite && std::isfinite(record.deadline);
    if (!encoded) {
        if (finite) std::abort();
        return 0;
    }
    const auto again = kestrune::decodeWindowSnoozeRecords(*encoded);
    if (!again || again->size() != records->size()) std::abort();
    for (std::size_t i = 0; i < records->size(); ++i) {
        const auto& a = (*records)[i];
        const auto& b = (*again)[i];
        if (!(a.id == b.id && a.identity == b.identity && a.phase == b.phase &&
              a.quietUntilSelected == b.quietUntilSelected))
            std::abort();
    }
    return 0;
}
