/*
 * Hashes the model setting, then each window's ID and title in list order, so reordering the same
 * windows also changes the result.
 */
#include "Kestrune/DesktopNaming/AutoNameSignature.hpp"

#include "KestruneRules/Support/Hasher.hpp"

namespace kestrune {

std::int64_t autoNameSignature(std::span<const SwitcherWindow> windows, bool useLanguageModel) {
    Hasher hasher;
    hasher.boolean(useLanguageModel);
    for (const SwitcherWindow& window : windows) {
        hasher.unsignedInteger(window.windowID);
        hasher.text(window.title);
    }
    return hasher.finish();
}

}  // namespace kestrune
