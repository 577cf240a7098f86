// Chord strings come from the configuration file and the control socket.
#include "KestruneControl/Commands/ChordString.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto chord = kestrune::ChordString::parse(text)) {
        // What parses must print and parse back to the same chord.
        const auto again = kestrune::ChordString::parse(kestrune::ChordString::emit(*chord));
        if (!again || *again != *chord) std::abort();
    }
    return 0;
}
