/*
 * Turns a code address into one line of a stack listing. lookUpSymbol asks the dynamic loader, and
 * stackFrameLine formats the answer it is given without a lookup of its own.
 */
#include "Kestrune/Diagnostics/StackFrameLine.hpp"

#include <cstdio>

#include <dlfcn.h>

namespace kestrune {

namespace {

std::string lowercaseHex(std::uintptr_t value) {
    char text[2 + 2 * sizeof value + 1];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

std::optional<SymbolAt> lookUpSymbol(std::uintptr_t address) {
    Dl_info info{};
    // dladdr can find the image but no symbol, leaving dli_saddr null; there is then no start to
    // measure an offset from.
    if (address == 0 || dladdr(reinterpret_cast<void*>(address), &info) == 0 || info.dli_saddr == nullptr)
        return std::nullopt;
    return SymbolAt{info.dli_fname ? info.dli_fname : "", info.dli_sname ? info.dli_sname : "",
                    reinterpret_cast<std::uintptr_t>(info.dli_saddr)};
}

std::string stackFrameLine(std::size_t index, std::uintptr_t address, const std::optional<SymbolAt>& symbol) {
    std::string line = std::to_string(index) + "  ";
    if (address == 0 || !symbol) return line + lowercaseHex(address);
    const std::string& path = symbol->imagePath;
    const std::size_t slash = path.rfind('/');
    std::string image = slash == std::string::npos ? path : path.substr(slash + 1);
    if (image.empty()) image = "?";
    line += image + "  " + (symbol->name.empty() ? lowercaseHex(symbol->start) : symbol->name);
    // Index 3, image "/usr/lib/libx.dylib" and "run" at 0x1000 with address 0x1010 give "3
    // libx.dylib  run + 16"; the offset is decimal.
    return line + " + " + std::to_string(address - symbol->start);
}

}  // namespace kestrune
