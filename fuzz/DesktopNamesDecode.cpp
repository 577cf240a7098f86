// The desktop names read back from user defaults, which any process of the
// user can write: any bytes decode to names and kept members that, written
// again and read back, are the same names (dates to the microsecond) and the
// same kept members, and never crash.
#include "KestruneRules/DesktopNaming/DesktopNamesDocument.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kestrune::DesktopName;
    using kestrune::DesktopNamesDocument;
    const auto first = DesktopNamesDocument::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto text = DesktopNamesDocument::encode(first.names, first.undecoded);
    if (!text) std::abort();
    const auto again = DesktopNamesDocument::decode(*text);
    if (again.unreadable || again.undecoded != first.undecoded || again.names.size() != first.names.size())
        std::abort();
    for (const auto& [key, name] : first.names) {
        const auto found = again.names.find(key);
        if (found == again.names.end() || found->second.name != name.name || found->second.source != name.source)
            std::abort();
        const double a = DesktopName::referenceSeconds(name.updatedAt);
        const double b = DesktopName::referenceSeconds(found->second.updatedAt);
        if (std::abs(a - b) > 1e-6 * std::fmax(1.0, std::abs(a))) std::abort();
    }
    return 0;
}
