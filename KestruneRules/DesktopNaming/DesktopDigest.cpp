#include "KestruneRules/DesktopNaming/DesktopDigest.hpp"

#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"
#include "KestruneRules/DesktopNaming/NamingText.hpp"
#include "KestruneRules/Support/Graphemes.hpp"
#include "KestruneRules/Support/URLText.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>

namespace kestrune {

namespace {

struct DigestScalar {
    char32_t c;
    std::size_t at;
    std::size_t length;
};

std::vector<DigestScalar> digestScalars(std::string_view valid) {
    std::vector<DigestScalar> out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(valid.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(valid.size(), INT32_MAX));
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        out.push_back({static_cast<char32_t>(c < 0 ? 0xFFFD : c), static_cast<std::size_t>(start),
                       static_cast<std::size_t>(i - start)});
    }
    return out;
}

// `\s` of the platform's patterns: white space and line breaks.
bool digestBlank(char32_t c) { return WhiteSpace::isSpaceOrNewline(c); }

// Every run of two or more blanks folded into one space.
std::string digestFoldedBlanks(std::string_view valid) {
    const auto scalars = digestScalars(valid);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < scalars.size();) {
        std::size_t run = i;
        while (run < scalars.size() && digestBlank(scalars[run].c)) ++run;
        if (run - i >= 2) {
            out += ' ';
            i = run;
            continue;
        }
        out.append(valid, scalars[i].at, scalars[i].length);
        ++i;
    }
    return out;
}

// The first `count` characters of valid text.
std::string_view digestPrefix(std::string_view valid, std::size_t count) {
    const auto bounds = Graphemes::bounds(valid);
    if (count + 1 >= bounds.size()) return valid;
    return valid.substr(0, bounds[count]);
}

// Where the text after the last " | ", " - ", " — " or bare "|" starts; none without one.
std::optional<std::size_t> digestTailStart(std::string_view valid) {
    const auto scalars = digestScalars(valid);
    std::optional<std::size_t> end;
    for (std::size_t i = 0; i < scalars.size();) {
        const char32_t c = scalars[i].c;
        if (i + 2 < scalars.size() && digestBlank(c) &&
            (scalars[i + 1].c == U'|' || scalars[i + 1].c == U'-' || scalars[i + 1].c == U'\u2014') &&
            digestBlank(scalars[i + 2].c)) {
            end = scalars[i + 2].at + scalars[i + 2].length;
            i += 3;
            continue;
        }
        if (c == U'|') end = scalars[i].at + scalars[i].length;
        ++i;
    }
    return end;
}

}  // namespace

std::optional<std::string> DesktopDigest::cleaned(std::string_view text) {
    const std::string visible = DesktopNameSafety::removingInvisibleScalars(text);
    const std::string folded = digestFoldedBlanks(visible);
    const std::string trimmed(WhiteSpace::trimmed(folded));
    if (trimmed.empty() || DesktopNameSafety::looksLikeCredential(trimmed) ||
        DesktopNameSafety::containsSensitiveWord(trimmed))
        return std::nullopt;
    if (NamingText::characterCount(trimmed) <= longestItem) return trimmed;
    if (const auto start = digestTailStart(trimmed)) {
        const std::string_view tail = WhiteSpace::trimmedSpaces(std::string_view(trimmed).substr(*start));
        const std::size_t tailLength = NamingText::characterCount(tail);
        if (!tail.empty() && tailLength <= longestTail) {
            const std::string_view head = WhiteSpace::trimmedSpaces(digestPrefix(trimmed, longestItem - 2 - tailLength));
            return std::string(head) + "\u2026 " + std::string(tail);
        }
    }
    return std::string(digestPrefix(trimmed, longestItem)) + "\u2026";
}

std::optional<std::string> DesktopDigest::displayHost(std::string_view address) {
    const auto parsed = URLText::parse(address);
    if (!parsed || !parsed->host) return std::nullopt;
    std::string host = NamingText::lowerCased(*parsed->host);
    if (host.rfind("www.", 0) == 0) host.erase(0, 4);
    if (host.empty() || DesktopNameSafety::looksLikeCredential(host) || DesktopNameSafety::containsSensitiveWord(host) ||
        DesktopNameSafety::looksLikeVCSRef(host))
        return std::nullopt;
    return host;
}

std::string DesktopDigest::windowLine(const WindowSignal& window) {
    std::vector<std::string> items;
    const auto collect = [&](std::optional<std::string> item) {
        if (item) items.push_back(std::move(*item));
    };
    if (window.documentPath) {
        std::vector<std::string_view> pieces;
        std::string_view path = *window.documentPath;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            const std::string_view piece = path.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                                              : slash - start);
            if (!piece.empty()) pieces.push_back(piece);
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        std::string tail;
        for (std::size_t i = pieces.size() > 2 ? pieces.size() - 2 : 0; i < pieces.size(); ++i)
            tail += (tail.empty() ? "" : "/") + std::string(pieces[i]);
        if (!tail.empty()) collect(cleaned(tail));
    }
    if (window.title && !DesktopNameSafety::looksLikeVCSRef(*window.title)) collect(cleaned(*window.title));
    if (window.category == AppCategory::browsing && window.webURL) collect(displayHost(*window.webURL));
    for (const auto& tab : window.tabTitles) {
        if (WhiteSpace::trimmed(tab).empty() || DesktopNameSafety::looksLikeVCSRef(tab)) continue;
        collect(cleaned(tab));
    }
    // Later duplicates go, compared lower-cased; the first spelling stays.
    std::set<std::string> seen;
    std::vector<std::string> kept;
    for (auto& item : items)
        if (seen.insert(NamingText::lowerCased(item)).second) kept.push_back(std::move(item));
    if (kept.empty()) return window.appName;
    std::string line;
    for (std::size_t i = 0; i < kept.size() && i < maxItemsPerWindow; ++i)
        line += (i ? ", " : "") + ("\"" + kept[i] + "\"");
    return line + " \u2014 " + window.appName;
}

std::string DesktopDigest::build(const std::vector<WindowSignal>& windows,
                                 const std::optional<std::string>& deterministicName) {
    std::string out = taskLine;
    if (!windows.empty()) {
        out += "\n";
        out += windowListHeading;
        for (std::size_t i = 0; i < windows.size() && i < maxWindowLines; ++i) out += "\n- " + windowLine(windows[i]);
    }
    if (deterministicName && !DesktopNameSafety::looksLikeVCSRef(*deterministicName))
        if (const auto name = cleaned(*deterministicName))
            out += "\nA rule-based namer chose \"" + *name +
                   "\" for this desktop. Prefer it unless the page titles or documents clearly point to a more "
                   "specific or accurate name.";
    return out;
}

}  // namespace kestrune
