#pragma once

// One image the dynamic loader has mapped into the process: its path
// (_dyld_get_image_name), the address of its Mach-O header
// (_dyld_get_image_header), its slide (_dyld_get_image_vmaddr_slide) and its
// mapped bytes from the header on, which is all a reader may touch.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kestrune {

struct LoadedImage {
    std::string path;
    std::uint64_t headerAddress = 0;
    std::int64_t slide = 0;
    /// Shared and never changed, so a copy of the record is cheap.
    std::shared_ptr<const std::vector<std::uint8_t>> memory;

    std::span<const std::uint8_t> bytes() const {
        return memory ? std::span<const std::uint8_t>(*memory) : std::span<const std::uint8_t>();
    }
    friend bool operator==(const LoadedImage&, const LoadedImage&) = default;
};
}  // namespace kestrune
