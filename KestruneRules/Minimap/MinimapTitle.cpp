/*
 * Shortens titles by whole characters, with widths from the caller's measure function. One way
 * cuts the end and keeps a short extension; the other cuts the beginning, leaving the part that
 * tells a title from its rivals. Text is made valid UTF-8 before it is split into bounds: entry i
 * is the byte where character i starts, and the last entry is the text's size. Shared endings are
 * compared in bytes and then widened to whole characters. The single-title and group forms use the
 * same cut, but only the group form checks that the tail fits.
 */
#include "KestruneRules/Minimap/MinimapTitle.hpp"

#include "KestruneRules/Support/Graphemes.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace kestrune {

namespace {

bool titleFits(double width, double available) { return std::isfinite(width) && width >= 0 && width <= available; }

// Whether character `index` of the text is a single space.
bool isSpaceAt(std::string_view text, const std::vector<std::size_t>& bounds, std::size_t index) {
    return bounds[index + 1] - bounds[index] == 1 && text[bounds[index]] == ' ';
}

std::size_t commonSuffixBytes(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    const std::size_t limit = std::min(a.size(), b.size());
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
    return n;
}

// The tail of valid text whose last `common` bytes also end another title.
std::optional<std::string> tailBeyond(std::string_view text, std::size_t common, std::int64_t minChars) {
    // When the shared ending is the whole text, as for "a.md" beside "ba.md", no tail can tell it
    // apart.
    if (text.empty() || common >= text.size()) return std::nullopt;
    const std::vector<std::size_t> bounds = Graphemes::bounds(text);
    const std::size_t c = bounds.size() - 1;
    // Counts characters from the end until the tail is longer than the shared bytes, which happens
    // by the first character at the latest. "notes a.md" beside "notes b.md" shares 3 bytes, so i
    // reaches 4 and the tail is "a.md"; a minimum of 6 widens it to "s a.md".
    std::size_t i = 1;
    while (text.size() - bounds[c - i] <= common) ++i;
    const std::size_t wanted = minChars > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(minChars, static_cast<std::int64_t>(c))) : 0;
    // Neither operand exceeds c, so the subtraction cannot wrap.
    std::size_t from = c - std::max(i, wanted);
    while (from < c && isSpaceAt(text, bounds, from)) ++from;
    // Nothing was cut, so no ellipsis is added.
    if (from == 0) return std::string(text);
    std::string tail(MinimapTitle::ellipsis);
    tail.append(text.substr(bounds[from]));
    return tail;
}

}  // namespace

std::optional<std::string> MinimapTitle::fit(std::string_view title, double available, std::int64_t minChars,
                                             Measure measure) {
    if (title.empty() || !(available > 0) || !std::isfinite(available)) return std::nullopt;
    const std::string text = Graphemes::validUTF8(title);
    // The whole title is tried before any minimum applies, so a title shorter than `minChars` is
    // still returned when it fits.
    if (titleFits(measure(text), available)) return text;
    const std::vector<std::size_t> bounds = Graphemes::bounds(text);
    const std::size_t c = bounds.size() - 1;

    // The kept extension: from the last single "." on, 1 to 5 characters after
    // it, at least 4 before it, no space in it.
    std::size_t stem = c;
    // Only the last dot is judged, hence the break. "report.final.txt" has it at 12 with 3
    // characters after, so ".txt" is kept; "abc.txt" has only 3 before it and is cut like plain
    // text.
    for (std::size_t j = c; j-- > 0;) {
        if (bounds[j + 1] - bounds[j] != 1 || text[bounds[j]] != '.') continue;
        const std::size_t after = c - j - 1;
        bool spaced = false;
        for (std::size_t k = j + 1; k < c && !spaced; ++k) spaced = isSpaceAt(text, bounds, k);
        if (after >= 1 && after <= 5 && j >= 4 && !spaced) stem = j;
        break;
    }
    // Empty when no extension was found, since `stem` is then the character count.
    const std::string_view extension = std::string_view(text).substr(bounds[stem]);

    std::optional<std::string> best;
    std::string candidate;
    const std::size_t first = minChars > 0 ? static_cast<std::size_t>(minChars) : 0;
    // Stops short of the stem: keeping all of it would only add an ellipsis to a title that is
    // already too wide.
    for (std::size_t k = first; k < stem; ++k) {
        std::size_t kept = k;
        while (kept > 0 && isSpaceAt(text, bounds, kept - 1)) --kept;
        // A prefix that is too short once its spaces are gone is passed over,
        // not the end of the search: "Re: " must not hide "Re: bu".
        if (static_cast<std::int64_t>(kept) < minChars) continue;
        candidate.assign(text, 0, bounds[kept]);
        candidate.append(ellipsis);
        candidate.append(extension);
        // Candidates are taken to widen as k grows, so the first that does not fit ends the search
        // and `best` is the longest before it.
        if (!titleFits(measure(candidate), available)) break;
        best = candidate;
    }
    return best;
}

std::optional<std::string> MinimapTitle::distinguishingTail(std::string_view title, std::span<const std::string> among,
                                                            std::int64_t minChars) {
    const std::string text = Graphemes::validUTF8(title);
    std::size_t common = 0;
    // `among` must hold the other titles only: the title itself would share all its bytes and
    // leave no tail.
    for (const std::string& other : among) common = std::max(common, commonSuffixBytes(text, Graphemes::validUTF8(other)));
    return tailBeyond(text, common, minChars);
}

std::vector<std::optional<std::string>> MinimapTitle::distinguishGroup(std::span<const Tile* const> group,
                                                                       std::int64_t minChars, Measure measure) {
    std::vector<std::string> texts;
    texts.reserve(group.size());
    // The pointers are dereferenced unchecked, so none may be null.
    for (const Tile* tile : group) texts.push_back(Graphemes::validUTF8(tile->title));
    // In the order of the reversed texts, the longest ending a text shares
    // with any other is the one it shares with a neighbour.
    std::vector<std::size_t> order(texts.size());
    // Indices are sorted, not the texts, so `texts`, `common` and `tails` stay in the order of
    // `group`.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::lexicographical_compare(texts[a].rbegin(), texts[a].rend(), texts[b].rbegin(), texts[b].rend());
    });
    std::vector<std::size_t> common(texts.size(), 0);
    // Each pair raises both its members, and a text between two neighbours keeps the larger of its
    // two values. Equal titles end up side by side and share everything, so neither gets a tail.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t shared = commonSuffixBytes(texts[order[i - 1]], texts[order[i]]);
        common[order[i - 1]] = std::max(common[order[i - 1]], shared);
        common[order[i]] = std::max(common[order[i]], shared);
    }
    std::vector<std::optional<std::string>> tails(group.size());
    for (std::size_t i = 0; i < group.size(); ++i) {
        auto tail = tailBeyond(texts[i], common[i], minChars);
        // An entry stays empty when the tail is missing or too wide for its own tile, so results
        // still match the group by index.
        if (tail && titleFits(measure(*tail), group[i]->available)) tails[i] = std::move(tail);
    }
    return tails;
}

}  // namespace kestrune
