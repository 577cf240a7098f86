#include "Kestrune/DesktopNaming/AutoNameSignature.hpp"

#include "KestruneRules/Support/Hasher.hpp"

namespace kestrune {

std::int64_t autoNameSignature(std::span<const SwitcherWindow> windows, bool useLanguageModel) {
    Hasher hasher;
    hasher.combine(useLanguageModel);
    for (const SwitcherWindow& window : windows) {
        hasher.combine(static_cast<std::uint64_t>(window.windowID));
        hasher.combine(std::string_view(window.title));
    }
    return hasher.finalize();
}

}  // namespace kestrune
