// The window state memory read back from user defaults: any bytes either
// decode to a payload whose text form reads back to the same text, or are
// refused whole.
#include "Kestrune/Recovery/WindowStateMemory.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kestrune::PlistValue stored(kestrune::PlistData(data, data + size));
    const auto payload = kestrune::WindowStateMemory::Payload::decode(stored);
    if (!payload) return 0;
    const auto text = payload->encodeText();
    if (!text) std::abort();
    const auto again = kestrune::WindowStateMemory::Payload::decodeText(*text);
    if (!again) std::abort();
    const auto textAgain = again->encodeText();
    if (!textAgain || *textAgain != *text) std::abort();
    return 0;
}
