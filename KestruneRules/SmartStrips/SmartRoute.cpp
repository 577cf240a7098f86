/*
 * Tests one routing condition against a window and answers match, nonMatch or unknown. The Matcher
 * constructor compiles the title patterns into a map keyed by pattern text and marks rows it
 * cannot prepare as inert; test only looks patterns up there, so it relies on that earlier pass.
 * Folder conditions send both the folder and the document through normalizedPath and then compare
 * plain absolute paths. Title text is compared without regard to case.
 */
#include "KestruneRules/SmartStrips/SmartRoute.hpp"

#include <algorithm>

#include <unicode/unistr.h>

namespace kestrune {

namespace {

int escapeDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A single malformed escape rejects the whole text instead of being kept literally. The result is
// raw bytes and is not checked to be valid UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A digit cut off by the end of the text counts as a bad one: "%4" gives hi 4 and lo -1
        // and is rejected. "%41" gives 4 * 16 + 1 = 65, the letter A.
        const int hi = i + 1 < text.size() ? escapeDigit(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? escapeDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool routeIsASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    // Case folding maps ASCII to ASCII letter for letter, and nothing else
    // folds into ASCII alone from ASCII: the plain search gives ICU's answer.
    if (routeIsASCII(text) && routeIsASCII(part)) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return std::search(text.begin(), text.end(), part.begin(), part.end(),
                           [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
    }
    icu::UnicodeString haystack = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString needle = icu::UnicodeString::fromUTF8(icu::StringPiece(part.data(), static_cast<int32_t>(part.size())));
    // Folding both sides lets indexOf compare code units directly. It can change the length, so
    // "STRASSE" is found in "straße", whose ß folds to "ss".
    haystack.foldCase();
    needle.foldCase();
    return haystack.indexOf(needle) >= 0;
}

}  // namespace

std::optional<SmartRoute::MetadataField> SmartRoute::Condition::metadataField() const {
    switch (kind) {
        case Kind::bundleID: return std::nullopt;
        case Kind::titleContains:
        case Kind::titleRegex: return MetadataField::title;
        case Kind::documentFolder: return MetadataField::document;
    }
    return std::nullopt;
}

std::optional<std::string> SmartRoute::normalizedPath(std::string_view text, std::string_view homeDirectory,
                                                      std::string_view hostName) {
    std::string path;
    constexpr std::string_view scheme = "file://";
    if (text.starts_with(scheme)) {
        std::string_view rest = text.substr(scheme.size());
        // The cut comes before decoding, so an escaped "%3F" stays in the file name as a question
        // mark.
        const std::size_t end = rest.find_first_of("?#");
        if (end != std::string_view::npos) rest = rest.substr(0, end);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !equalsIgnoringASCIICase(host, "localhost") &&
            (hostName.empty() || !equalsIgnoringASCIICase(host, hostName))) {
            return std::nullopt;
        }
        auto decoded = percentDecoded(slash == std::string_view::npos ? std::string_view{} : rest.substr(slash));
        if (!decoded) return std::nullopt;
        path = std::move(*decoded);
    } else {
        path.assign(text);
    }
    // Dropping only the tilde keeps the slash: "~/x" with home "/Users/me" becomes "/Users/me/x".
    // The form "~name" is not expanded and fails the next check, as does a home directory that is
    // not absolute.
    if (path == "~" || path.starts_with("~/")) path = std::string(homeDirectory) + path.substr(1);
    if (!path.starts_with("/")) return std::nullopt;

    // The pieces are views into path, which must stay unchanged until out is built.
    std::vector<std::string_view> kept;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view piece = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            // At the root there is nothing to drop, so "/../a" becomes "/a".
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(piece);
    }
    std::string out;
    for (std::string_view piece : kept) {
        out += '/';
        out += piece;
    }
    // Only the root ends in a slash; the prefix tests in folder and test depend on this.
    return out.empty() ? std::string("/") : out;
}

// The slash added to the prefix keeps "/a/b" from containing "/a/bc". The root already ends in
// one, and "//" would match no normalized path. If either side names no path, the answer is false.
bool SmartRoute::folder(std::string_view folder, std::string_view contains, std::string_view homeDirectory,
                        std::string_view hostName) {
    const auto f = normalizedPath(folder, homeDirectory, hostName);
    if (!f) return false;
    const auto p = normalizedPath(contains, homeDirectory, hostName);
    if (!p) return false;
    if (*f == *p) return true;
    return p->starts_with(*f == "/" ? std::string("/") : *f + "/");
}

SmartRoute::Matcher::Matcher(std::vector<Rule> rules, std::string homeDirectory, std::string hostName,
                             TitlePattern::Overrun onOverrun)
    : rules_(std::move(rules)),
      homeDirectory_(std::move(homeDirectory)),
      hostName_(std::move(hostName)),
      onOverrun_(std::move(onOverrun)) {
    // Rows of disabled rules are prepared too, since enabled is not consulted here.
    for (Rule& rule : rules_) {
        for (Row& row : rule.rows) {
            for (const Condition& condition : row.conditions) {
                // Checked for each condition, so it skips rows that arrived inactive and also
                // stops after a pattern in this row has failed.
                if (row.inertReason) break;
                if (condition.kind != Condition::Kind::titleRegex || regexes_.contains(condition.text)) continue;
                if (auto compiled = TitlePattern::compile(condition.text)) {
                    regexes_.emplace(condition.text, std::move(*compiled));
                } else {
                    row.inertReason = "regex does not compile";
                }
            }
        }
    }
}

// While metadata is unsettled, a title or document that misses gives unknown, because a later
// value could still match; once settled the same miss is nonMatch. An unreadable property stays
// unknown even when settled.
SmartRoute::State SmartRoute::Matcher::test(const Condition& condition, const Observation& observation,
                                            bool settled) const {
    const State fallback = settled ? State::nonMatch : State::unknown;
    using Kind = Observed<std::string>::Kind;
    switch (condition.kind) {
        case Condition::Kind::bundleID:
            // The comparison is exact, including case, and an unknown bundle identifier is
            // nonMatch at once, settled or not.
            return observation.bundleID && *observation.bundleID == condition.text ? State::match : State::nonMatch;
        case Condition::Kind::titleContains:
            if (observation.title.kind == Kind::unreadable) return State::unknown;
            if (observation.title.kind == Kind::absent) return fallback;
            return containsIgnoringCase(observation.title.payload, condition.text) ? State::match : fallback;
        case Condition::Kind::titleRegex: {
            const auto found = regexes_.find(condition.text);
            // Without a compiled pattern the title is not consulted, so even an unreadable title
            // gives nonMatch here.
            if (found == regexes_.end()) return State::nonMatch;
            if (observation.title.kind == Kind::unreadable) return State::unknown;
            if (observation.title.kind == Kind::absent) return fallback;
            return found->second.search(observation.title.payload, onOverrun_) ? State::match : fallback;
        }
        case Condition::Kind::documentFolder: {
            if (observation.documentPath.kind == Kind::absent) return fallback;
            if (observation.documentPath.kind == Kind::unreadable) return State::unknown;
            const auto f = normalizedPath(condition.text, homeDirectory_, hostName_);
            const auto d = normalizedPath(observation.documentPath.payload, homeDirectory_, hostName_);
            // A condition whose own text names no path also lands here, so it stays unknown until
            // the metadata settles.
            if (!f || !d) return fallback;
            if (*f == *d) return State::match;
            return d->starts_with(*f == "/" ? std::string("/") : *f + "/") ? State::match : fallback;
        }
    }
    return State::nonMatch;
}

}  // namespace kestrune
