#pragma once

// One line of a stalled main thread's stack, as the watchdog logs it:
// "<i>  <image>  <symbol> + <offset>", or "<i>  0x<address>" when the address
// is 0 or names no symbol. Names are the loader's, mangled: demangling would
// allocate for nothing a developer cannot read as it is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

/// What the dynamic loader knows of an address.
struct SymbolAt {
    /// The image's file path; empty when it has none.
    std::string imagePath;
    /// Empty: the symbol has no name.
    std::string name;
    std::uintptr_t start = 0;
};

/// dladdr's answer; none when the lookup fails or finds no symbol start.
std::optional<SymbolAt> lookUpSymbol(std::uintptr_t address);

std::string stackFrameLine(std::size_t index, std::uintptr_t address, const std::optional<SymbolAt>& symbol);

}  // namespace kestrune
