// What the language model generates for a desktop's name is outside text: any
// bytes decode to a record or to an error that says what is wrong, the same
// way on every macOS but for the error's kind, and never crash.
#include "Kestrune/DesktopNaming/LLMDesktopName.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kestrune::LLMDesktopName;
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const auto before = LLMDesktopName::decode(content, kestrune::OSVersion{26, 0, 0});
    const auto after = LLMDesktopName::decode(content, kestrune::OSVersion{27, 0, 0});
    if (before.ok() != after.ok()) std::abort();
    if (before.ok()) {
        if (!(before.value() == after.value())) std::abort();
        return 0;
    }
    if (before.error().description.empty() || before.error().description != after.error().description) std::abort();
    return 0;
}
