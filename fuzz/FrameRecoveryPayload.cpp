// Frame recovery records read back from user defaults, which any process of
// the user can write: any bytes either decode to a payload that encodes and
// decodes to itself, or are refused whole.
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kestrune::PlistValue stored(kestrune::PlistData(data, data + size));
    const auto payload = kestrune::WindowFrameRecovery::Payload::decode(stored);
    if (!payload) return 0;
    const auto text = payload->encodeText();
    if (!text) std::abort();
    const auto again = kestrune::WindowFrameRecovery::Payload::decodeText(*text);
    if (!again || !(*again == *payload)) std::abort();
    return 0;
}
