#pragma once

// A synthetic 64-bit Mach-O image as the loader maps it: the header, a
// __TEXT segment, a __LINKEDIT segment and LC_SYMTAB, then (after a gap that
// stands for the data segments, present in memory but not in the file) the
// symbol table and the string table. Symbols are local or exported alike;
// their values are unslid addresses in __TEXT.
//
// The default SkyLight image carries the asynchronous perform function that
// the framework does not export.

#include "Platform/WindowServer/LoadedImage.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestrune::sim {

struct MachOSymbol {
    std::string name;
    std::uint64_t value = 0;
    friend bool operator==(const MachOSymbol&, const MachOSymbol&) = default;
};

struct MachOImage {
    static constexpr std::uint64_t textAddress = 0x180000000;
    static constexpr std::uint64_t textSize = 0x1000;
    /// Memory between __TEXT and __LINKEDIT that the file does not hold.
    static constexpr std::uint64_t dataGap = 0x4000;

    static constexpr const char* skyLightPath = "/System/Library/PrivateFrameworks/SkyLight.framework/Versions/A/SkyLight";
    static constexpr const char* hiddenPerformSymbol =
        "__ZL54SLSPerformAsynchronousBridgedWindowManagementOperationP47SLSAsynchronousBridgedWindowManagementOperation";
    static constexpr std::uint64_t hiddenPerformValue = textAddress + 0x7a0;

    /// The image's bytes from its header on, as mapped.
    static std::vector<std::uint8_t> build(std::span<const MachOSymbol> symbols);
    /// A loaded image of `symbols` at `path`, slid by `slide`.
    static LoadedImage loaded(std::string path, std::span<const MachOSymbol> symbols, std::int64_t slide);
    /// SkyLight with a few exported functions and, unless told otherwise, the hidden perform function.
    static LoadedImage skyLight(std::int64_t slide, bool withHiddenPerform = true);
};

}  // namespace kestrune::sim
