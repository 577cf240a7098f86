#include "KestruneRules/DesktopNaming/AutoNameSignalSignature.hpp"

#include "KestruneRules/Support/Hasher.hpp"

#include <algorithm>
#include <vector>

namespace kestrune {

std::int64_t autoNameSignalSignature(std::span<const WindowSignal> signals, bool useLanguageModel) {
    std::vector<const WindowSignal*> sorted;
    sorted.reserve(signals.size());
    for (const WindowSignal& signal : signals) sorted.push_back(&signal);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WindowSignal* a, const WindowSignal* b) { return a->bundleID < b->bundleID; });
    Hasher hasher;
    hasher.boolean(useLanguageModel);
    for (const WindowSignal* signal : sorted) {
        hasher.text(signal->bundleID);
        hasher.optionalText(signal->documentPath);
        hasher.optionalText(signal->webURL);
        hasher.optionalText(signal->title);
        hasher.unsignedInteger(signal->tabTitles.size());
        for (const std::string& tab : signal->tabTitles) hasher.text(tab);
    }
    return hasher.finish();
}

}  // namespace kestrune
