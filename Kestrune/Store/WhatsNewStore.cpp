/*
 * Loads the bundled release notes and the running build once, at construction, and afterwards
 * answers from those copies. Failures there are logged and become an empty history or build 0,
 * never an error for the caller. The last seen build is not cached: it is read from the user
 * defaults at each call and written back by markSeen.
 */
#include "Kestrune/Store/WhatsNewStore.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/ReleaseNotes/WhatsNewResolver.hpp"

#include <algorithm>
#include <charconv>

namespace kestrune {

namespace {

constexpr const char* whatsNewLastSeenBuildKey = "whatsNewLastSeenBuild";

/// An optional sign then decimal digits, the whole text, without overflow.
std::optional<std::int64_t> wholeDecimalBuild(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t start = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        start = 1;
    }
    if (start == text.size()) return std::nullopt;
    // from_chars takes a leading "-" but no "+": read the digits alone and
    // apply the sign, the most negative value included.
    std::uint64_t magnitude = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // An unsigned target makes from_chars refuse a second sign, so "+-5" fails. It also stops at
    // the first non-digit: "12a" parses as 12 but leaves end before last and is rejected.
    auto [end, error] = std::from_chars(first, last, magnitude);
    if (error != std::errc() || end != last) return std::nullopt;
    constexpr std::uint64_t largest = static_cast<std::uint64_t>(INT64_MAX);
    if (!negative) {
        if (magnitude > largest) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > largest + 1) return std::nullopt;
    // The magnitude 9223372036854775808 does not fit a positive int64, so it cannot be cast and
    // then negated like the others.
    if (magnitude == largest + 1) return INT64_MIN;
    return -static_cast<std::int64_t>(magnitude);
}

}  // namespace

WhatsNewStore::WhatsNewStore(std::shared_ptr<UserDefaults> defaults, const MainBundle& bundle, Logger& logger)
    : defaults(std::move(defaults)), history(loadReleaseNotes(bundle, logger)), currentBuild(readBundleBuild(bundle, logger)) {}

std::vector<ReleaseNote> WhatsNewStore::loadReleaseNotes(const MainBundle& bundle, Logger& logger) {
    auto text = bundle.resource("release-notes", "json");
    if (!text) {
        logger.log(LogLevel::warn, "WhatsNewStore: release-notes.json not found in bundle — What's New disabled");
        return {};
    }
    auto notes = ReleaseNotes::decode(*text);
    if (!notes) {
        logger.log(LogLevel::warn, "WhatsNewStore: failed to decode release-notes.json — " + notes.error().message());
        return {};
    }
    return std::move(*notes);
}

std::int64_t WhatsNewStore::readBundleBuild(const MainBundle& bundle, Logger& logger) {
    if (auto entry = bundle.infoValue("CFBundleVersion"); entry && entry->asString()) {
        // A missing entry, one that is not a string and a string such as "1.2" all fall through to
        // the same warning.
        if (auto build = wholeDecimalBuild(*entry->asString())) return *build;
    }
    logger.log(LogLevel::warn, "WhatsNewStore: CFBundleVersion is not an integer — What's New disabled");
    return 0;
}

std::optional<std::int64_t> WhatsNewStore::lastSeenBuild(const UserDefaults& defaults) {
    auto value = defaults.object(whatsNewLastSeenBuildKey);
    return value ? value->integerReading() : std::nullopt;
}

// The stored and the running build both go to the resolver, which picks the one to keep; a first
// run passes no stored build.
void WhatsNewStore::markSeen() {
    defaults->setObject(whatsNewLastSeenBuildKey,
                        PlistValue(WhatsNewResolver::seenBuild(lastSeenBuild(), currentBuild)));
    defaults->synchronize();
}

std::vector<ReleaseNote> WhatsNewStore::allReleases() const {
    std::vector<ReleaseNote> releases;
    // With currentBuild 12 and notes for 10, 15 and 12, the 15 is dropped and the result is 12,
    // 10. When the build could not be read, currentBuild is 0 and each note with a positive build
    // is dropped.
    for (const ReleaseNote& note : history)
        if (note.build <= currentBuild) releases.push_back(note);
    std::stable_sort(releases.begin(), releases.end(),
                     [](const ReleaseNote& a, const ReleaseNote& b) { return a.build > b.build; });
    return releases;
}

}  // namespace kestrune
