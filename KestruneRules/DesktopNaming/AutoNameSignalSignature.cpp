#include "KestruneRules/DesktopNaming/AutoNameSignalSignature.hpp"

#include "KestruneRules/Support/Hasher.hpp"

#include <algorithm>
#include <vector>

namespace kestrune {

namespace {

// Absent and empty must differ, so presence is fed before the text.
void combineOptional(Hasher& hasher, const std::optional<std::string>& text) {
    if (!text) {
        hasher.combine(std::uint64_t{0});
        return;
    }
    hasher.combine(std::uint64_t{1});
    hasher.combine(std::string_view(*text));
}

}  // namespace

std::int64_t autoNameSignalSignature(std::span<const WindowSignal> signals, bool useLanguageModel) {
    std::vector<const WindowSignal*> sorted;
    sorted.reserve(signals.size());
    for (const WindowSignal& signal : signals) sorted.push_back(&signal);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WindowSignal* a, const WindowSignal* b) { return a->bundleID < b->bundleID; });
    Hasher hasher;
    hasher.combine(useLanguageModel);
    for (const WindowSignal* signal : sorted) {
        hasher.combine(std::string_view(signal->bundleID));
        combineOptional(hasher, signal->documentPath);
        combineOptional(hasher, signal->webURL);
        combineOptional(hasher, signal->title);
        hasher.combine(static_cast<std::uint64_t>(signal->tabTitles.size()));
        for (const std::string& tab : signal->tabTitles) hasher.combine(std::string_view(tab));
    }
    return hasher.finalize();
}

}  // namespace kestrune
