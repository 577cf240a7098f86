// The symbol-table walk over the bytes of a loaded image: the first eight
// bytes are the slide (little-endian), the rest the image as mapped.
#include "Kestrune/AXPrivate/MachOSymbolTable.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    std::uint64_t slide = 0;
    for (int i = 0; i < 8; ++i) slide |= std::uint64_t{data[i]} << (8 * i);
    const std::span<const std::uint8_t> image(data + 8, size - 8);
    const std::uint64_t header = 0x180000000 + slide;
    for (const char* name : {"_SLSMainConnectionID", "", "_a"}) {
        const auto address = kestrune::machOSymbolAddress(image, header, static_cast<std::int64_t>(slide), name);
        if (address && *address == 0) std::abort();
    }
    return 0;
}
