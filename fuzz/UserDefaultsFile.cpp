// A user-defaults file may be damaged or edited by hand; reading one must never
// crash, and what reads back must write out and read back the same.
#include "Platform/Defaults/DefaultsBackend.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto values = kestrune::FileDefaultsBackend::decode(text)) {
        const auto written = kestrune::FileDefaultsBackend::encode(*values);
        const auto again = kestrune::FileDefaultsBackend::decode(written);
        // Compared as text: a NaN value never equals itself.
        if (!again || kestrune::FileDefaultsBackend::encode(*again) != written) std::abort();
    }
    return 0;
}
