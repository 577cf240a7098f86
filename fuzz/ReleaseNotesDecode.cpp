// The release notes ship in the application bundle, and a broken or hostile
// file must only switch the notes off: any bytes either decode to releases or
// fail cleanly, and decoded releases encode and read back equal, from which
// the unseen ones are picked without fault.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "KestruneRules/JSON/WireCoder.hpp"
#include "KestruneRules/ReleaseNotes/WhatsNewResolver.hpp"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto decoded = ReleaseNotes::decode(text);
    if (!decoded) return 0;
    // Empty texts are left out when written, and read back as none.
    for (ReleaseNote& note : *decoded) {
        if (note.date && note.date->empty()) note.date.reset();
        if (note.headline && note.headline->empty()) note.headline.reset();
    }
    auto encoded = ReleaseNotes::encode(*decoded);
    if (!encoded) std::abort();
    auto again = ReleaseNotes::decode(*encoded);
    if (!again || !(*again == *decoded)) std::abort();
    for (std::int64_t last : {std::numeric_limits<std::int64_t>::min(), std::int64_t{0}, std::int64_t{41}}) {
        const auto unseen = WhatsNewResolver::unseen(*decoded, last, std::numeric_limits<std::int64_t>::max());
        for (std::size_t i = 1; i < unseen.size(); ++i)
            if (unseen[i - 1].build < unseen[i].build) std::abort();
    }
    return 0;
}
