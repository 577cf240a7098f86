/*
 * Decides from the symbol map alone which paths open and which names resolve; exclusions are
 * tested before the library lists, so they win.
 */
#include "Sim/WindowServer/SimulatedLoader.hpp"

namespace kestrune::sim {

std::optional<std::string> counterpartName(std::string_view name) {
    if (name.starts_with("SLS")) return "CGS" + std::string(name.substr(3));
    if (name.starts_with("CGS")) return "SLS" + std::string(name.substr(3));
    return std::nullopt;
}

bool libraryOpens(const SymbolMap& symbols, std::string_view path) {
    return symbols.unopenable.find(std::string(path)) == symbols.unopenable.end();
}

bool symbolResolves(const SymbolMap& symbols, std::optional<std::string_view> path, std::string_view name) {
    const std::string key(name);
    if (symbols.missing.count(key)) return false;
    // One missing spelling takes out both: with "CGSFoo" missing, "SLSFoo" fails too.
    if (auto other = counterpartName(name); other && symbols.missing.count(*other)) return false;
    // The set is searched by the SLS spelling, and the CGS one passes.
    if (name.starts_with("SLS") && symbols.cgsOnly.count(key)) return false;
    // A name some library lists resolves only through those libraries.
    bool listed = false;
    // Without a path no library can match, so a listed name fails through the process handle.
    for (const auto& [library, names] : symbols.libraries) {
        if (!names.count(key)) continue;
        if (path && *path == library) return true;
        listed = true;
    }
    return !listed;
}

}  // namespace kestrune::sim
