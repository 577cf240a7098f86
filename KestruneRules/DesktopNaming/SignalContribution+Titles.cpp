/*
 * Reads a project name out of a window title, in the way the application's family writes its
 * titles. The bundle identifier picks the family; the title is first repaired and stripped of
 * decorations, then either split into segments or searched for a path. Paths go on to the
 * document-path rule, and segments must pass the candidate-name check. An application outside the
 * known families contributes nothing.
 */
#include "KestruneRules/DesktopNaming/SignalContribution.hpp"

#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"
#include "KestruneRules/DesktopNaming/NamingText.hpp"
#include "KestruneRules/SmartStrips/TitlePattern.hpp"
#include "KestruneRules/Support/Graphemes.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <algorithm>
#include <array>

namespace kestrune {

namespace {

enum class ContributionFamily { vsCode, jetBrains, xcode, terminal, other };

// Fragments match anywhere in the lower-cased identifier. The groups are tried in order, so an
// identifier holding fragments of two groups belongs to the earlier one.
ContributionFamily contributionFamily(std::string_view bundleID) {
    const std::string lower = NamingText::lowerCased(bundleID);
    const auto any = [&](std::initializer_list<std::string_view> fragments) {
        return std::any_of(fragments.begin(), fragments.end(),
                           [&](std::string_view fragment) { return lower.find(fragment) != std::string::npos; });
    };
    if (any({"vscode", "vscodium", "cursor"})) return ContributionFamily::vsCode;
    if (any({"jetbrains", "intellij", "pycharm", "goland", "webstorm"})) return ContributionFamily::jetBrains;
    if (any({"dt.xcode", "xcode"})) return ContributionFamily::xcode;
    if (any({"iterm", "terminal", "warp", "ghostty", "kitty", "alacritty"})) return ContributionFamily::terminal;
    return ContributionFamily::other;
}

struct ContributionPatterns {
    std::array<TitlePattern, 2> decorations;
    TitlePattern terminalPath;
};

// The patterns are compiled once, on the first call, and shared by later calls.
const ContributionPatterns& contributionPatterns() {
    static const ContributionPatterns compiled{
        .decorations = {TitlePattern::compile(R"((?i)\s*\((Workspace|Administrator)\))").value(),
                        TitlePattern::compile(R"((?i)\s*\[(SSH|Dev Container|WSL|Codespaces)[^\]]*\])").value()},
        .terminalPath = TitlePattern::compile(R"(~?/[A-Za-z0-9._\-/]+)").value(),
    };
    return compiled;
}

// The em dash, the en dash and a hyphen between blanks, in that order.
constexpr std::array<std::string_view, 3> contributionSeparators{"\u2014", "\u2013", " - "};

}  // namespace

std::vector<std::string> SignalContribution::titleSegments(std::string_view title) {
    // The separator is chosen by its rank in the list, not by its place in the title. A title with
    // both a spaced hyphen and an em dash is split at the em dashes alone, and the hyphen stays
    // inside its segment.
    const auto separator = std::find_if(contributionSeparators.begin(), contributionSeparators.end(),
                                        [&](std::string_view s) { return title.find(s) != std::string_view::npos; });
    if (separator == contributionSeparators.end()) return {std::string(WhiteSpace::trimmedSpaces(title))};
    std::vector<std::string> segments;
    // At least one segment is always added, so callers may take the front or back without a size
    // check. A title ending in the separator gives an empty last segment.
    for (std::string_view rest = title;;) {
        const std::size_t at = rest.find(*separator);
        segments.emplace_back(WhiteSpace::trimmedSpaces(rest.substr(0, at)));
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + separator->size());
    }
    return segments;
}

std::optional<SignalContribution> SignalContribution::editorFolder(std::string_view segment,
                                                                   const FileSystemProbing& probe,
                                                                   std::span<const std::string> devRoots) {
    const auto name = DesktopNameSafety::candidateName(segment);
    if (!name) return std::nullopt;
    // A folder of this name with an anchor directly under a development root raises the weight
    // from 0.55 to 1.0 and marks the result as anchored. The probe is asked with the checked name,
    // not the raw segment.
    for (const std::string& root : devRoots)
        if (probe.anchor(root + "/" + *name)) return SignalContribution{*name, 1.0, true, true, false};
    return SignalContribution{*name, 0.55, true, false, false};
}

std::optional<std::string> SignalContribution::bracketedPath(std::string_view title) {
    // The first bracket of each kind in the whole title is used, so a closing bracket before the
    // opening one gives none. "app [~/w/app] main" gives "~/w/app", while brackets around anything
    // but a path starting with "/" or "~" are ignored.
    const std::size_t open = title.find('[');
    const std::size_t close = title.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    const std::string_view inside = title.substr(open + 1, close - open - 1);
    if (!inside.starts_with('/') && !inside.starts_with('~')) return std::nullopt;
    return std::string(inside);
}

std::optional<std::string> SignalContribution::terminalPath(std::string_view title) {
    auto path = contributionPatterns().terminalPath.firstMatch(title);
    // Matches of one or two characters, such as "/a", say too little to be used; "~/a" is long
    // enough. The pattern has no blank in it, so a path ends at its first space.
    if (!path || path->find('/') == std::string::npos || path->size() <= 2) return std::nullopt;
    return path;
}

std::optional<SignalContribution> SignalContribution::fromTitle(std::string_view title, std::string_view bundleID,
                                                                const FileSystemProbing& probe,
                                                                const DeriveConfig& config) {
    std::string cleaned = Graphemes::validUTF8(title);
    // Decorations go before any splitting, as they would otherwise stay attached to a segment and
    // become part of the name.
    for (const TitlePattern& decoration : contributionPatterns().decorations)
        cleaned = decoration.replacingAll(cleaned, "");
    // This view points into the cleaned string, which must not change from here on.
    const std::string_view t = WhiteSpace::trimmedSpaces(cleaned);
    // The weakest title evidence: weight 0.35, neither structural nor anchored. It is a lambda so
    // that the families that need it share it and the others never split the title for it.
    const auto firstSegment = [&]() -> std::optional<SignalContribution> {
        const std::vector<std::string> segments = titleSegments(t);
        if (segments.front().empty()) return std::nullopt;
        const auto name = DesktopNameSafety::candidateName(segments.front());
        if (!name) return std::nullopt;
        return SignalContribution{*name, 0.35, false, false, false};
    };
    switch (contributionFamily(bundleID)) {
    case ContributionFamily::vsCode: {
        const std::vector<std::string> segments = titleSegments(t);
        // These editors' workspace is taken from the last segment: "main.cpp — proj" gives "proj".
        // An empty last segment gives none, with no step back to an earlier one.
        if (segments.back().empty()) return std::nullopt;
        return editorFolder(segments.back(), probe, config.devRoots);
    }
    case ContributionFamily::jetBrains:
        // A bracketed path is better evidence than a segment, so it is tried first. The first
        // segment still serves when there is no such path or the path leads to no name.
        if (const auto path = bracketedPath(t))
            if (auto found = fromDocumentPath(*path, probe, config)) return found;
        return firstSegment();
    case ContributionFamily::xcode: return firstSegment();
    case ContributionFamily::terminal: {
        // A terminal title counts only through a path; its other words are never taken as a name.
        const auto path = terminalPath(t);
        if (!path) return std::nullopt;
        return fromDocumentPath(*path, probe, config);
    }
    case ContributionFamily::other: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kestrune
