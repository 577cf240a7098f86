/*
 * Picks the release notes in a range of builds and moves the last seen mark forward.
 */
#include "KestruneRules/ReleaseNotes/WhatsNewResolver.hpp"

#include <algorithm>

namespace kestrune::WhatsNewResolver {

std::vector<ReleaseNote> unseen(std::span<const ReleaseNote> history, std::optional<std::int64_t> lastSeenBuild,
                                std::int64_t currentBuild) {
    if (!lastSeenBuild) return {};
    std::vector<ReleaseNote> out;
    // With 40 last seen and 42 running, builds 41 and 42 pass; 40 counts as seen and 43 is still
    // ahead.
    for (const ReleaseNote& note : history)
        if (note.build > *lastSeenBuild && note.build <= currentBuild) out.push_back(note);
    std::stable_sort(out.begin(), out.end(), [](const ReleaseNote& a, const ReleaseNote& b) { return a.build > b.build; });
    return out;
}

std::int64_t seenBuild(std::optional<std::int64_t> lastSeenBuild, std::int64_t currentBuild) {
    return lastSeenBuild ? std::max(*lastSeenBuild, currentBuild) : currentBuild;
}

}  // namespace kestrune::WhatsNewResolver
