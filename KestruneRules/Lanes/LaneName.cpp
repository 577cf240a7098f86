/*
 * Derives what a lane's label shows, picks the app that represents a lane, and decides what an
 * entered name does. The functions are independent and keep no state; `rename` relies on
 * `canonicallyEqual`, so spelling the same text with other code points is no change.
 */
#include "KestruneRules/Lanes/LaneName.hpp"

#include "KestruneRules/Support/WhiteSpace.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <map>

namespace kestrune {

namespace {

// Names compare as the platform's strings do: by canonical equivalence.
bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    UErrorCode status = U_ZERO_ERROR;
    // An "é" stored as one code point equals "e" plus a combining accent once both are decomposed.
    // If ICU fails, names with different bytes count as different.
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return false;
    icu::UnicodeString ua = nfd->normalize(icu::UnicodeString::fromUTF8(a), status);
    icu::UnicodeString ub = nfd->normalize(icu::UnicodeString::fromUTF8(b), status);
    return U_SUCCESS(status) && ua == ub;
}

}  // namespace

std::string_view toString(LaneName::TagMode mode) {
    switch (mode) {
    case LaneName::TagMode::hidden: return "hidden";
    case LaneName::TagMode::glyphAndName: return "glyphAndName";
    case LaneName::TagMode::nameOnly: return "nameOnly";
    }
    return "hidden";
}

std::optional<LaneName::TagMode> parseTagMode(std::string_view text) {
    if (text == "hidden") return LaneName::TagMode::hidden;
    if (text == "glyphAndName") return LaneName::TagMode::glyphAndName;
    if (text == "nameOnly") return LaneName::TagMode::nameOnly;
    return std::nullopt;
}

// Without a chosen name the mode is hidden, even for a smart strip, and position 3 gives "Strip
// 3".
LaneName::Tag LaneName::tag(bool isSmart, const std::optional<std::string>& smartName,
                            const std::optional<std::string>& storedName, int64_t position) {
    const std::optional<std::string>& chosen = isSmart ? smartName : storedName;
    Tag tag;
    tag.defaultName = "Strip " + std::to_string(position);
    tag.name = chosen ? *chosen : tag.defaultName;
    tag.storedName = chosen;
    tag.mode = !chosen ? TagMode::hidden : isSmart ? TagMode::glyphAndName : TagMode::nameOnly;
    tag.accessibleName = isSmart ? tag.name + ", Smart Strip" : tag.name;
    return tag;
}

double LaneName::tileHeight(double rowHeight) {
    // A row of 20 gives 14; a row of 12 would give 6 and is raised to 8.
    double height = rowHeight - 6;
    return height > 8 ? height : 8;
}

std::optional<LaneName::App> LaneName::defaultApp(const std::vector<App>& apps,
                                                  const std::optional<std::string>& preferred) {
    if (preferred)
        for (const App& app : apps)
            if (app.bundleID == *preferred) return app;
    // The keys are views into `apps`, which outlives the map.
    std::map<std::string_view, size_t> counts;
    size_t most = 0;
    for (const App& app : apps) most = std::max(most, ++counts[app.bundleID]);
    // Scanning in list order settles ties: for a, b, b, a both count 2 and a is returned.
    for (const App& app : apps)
        if (counts[app.bundleID] == most) return app;
    return std::nullopt;
}

LaneName::Rename LaneName::rename(std::string_view entered, std::string_view currentName, bool isSmart) {
    std::string_view name = WhiteSpace::trimmed(entered);
    // Tested before emptiness, so clearing an already empty name is `Unchanged`, even for a smart
    // strip.
    if (canonicallyEqual(name, currentName)) return Unchanged{};
    if (!name.empty()) return Set{std::string(name)};
    if (isSmart) return Refused{};
    return Set{std::nullopt};
}

}  // namespace kestrune
