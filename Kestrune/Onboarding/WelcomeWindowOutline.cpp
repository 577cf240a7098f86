/*
 * Turns the system's window list into a few outlines for the welcome picture.
 * `windowListOutlineRows` filters the untyped entries, dropping what it cannot read instead of
 * failing; `welcomeWindowOutlines` then cuts, orders and scales what is left. The list's order,
 * front-most first, decides both which windows are kept and which comes first.
 */
#include "Kestrune/Onboarding/WelcomeWindowOutline.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune {

namespace {

constexpr std::size_t mostOutlines = 6;
// Smaller windows, such as little palettes, are not drawn.
constexpr double leastWindowWidth = 160, leastWindowHeight = 120;

/// A kept entry of the list.
struct Seen {
    double x = 0;
    double width = 0;
    std::string name;
    /// Its index in the list, 0 the front-most.
    int z = 0;
};

// Accepts the three number kinds a property list can hold; a bool or a string is no number.
std::optional<double> outlineNumber(const PlistValue& value) {
    if (const auto* integer = value.asInteger()) return static_cast<double>(*integer);
    if (const auto* whole = value.asUnsigned()) return static_cast<double>(*whole);
    if (const auto* real = value.asReal()) return *real;
    return std::nullopt;
}

const PlistValue* outlineField(const PlistDictionary& entry, std::string_view key) {
    const auto found = entry.find(key);
    return found == entry.end() ? nullptr : &found->second;
}

/// The entries worth an outline, in list order; a value of another kind than
/// asked rejects its entry.
std::vector<Seen> windowListOutlineRows(const std::optional<PlistValue>& list, Pid ownPid) {
    std::vector<Seen> rows;
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return rows;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const PlistDictionary* entry = (*entries)[i].asDictionary();
        if (!entry) continue;
        const PlistValue* layer = outlineField(*entry, "kCGWindowLayer");
        // Only a whole-number zero counts; a missing layer, or one stored as a real, drops the
        // entry.
        const bool normalLayer = layer && ((layer->asInteger() && *layer->asInteger() == 0) ||
                                           (layer->asUnsigned() && *layer->asUnsigned() == 0));
        if (!normalLayer) continue;
        if (const PlistValue* pid = outlineField(*entry, "kCGWindowOwnerPID")) {
            const std::int64_t* number = pid->asInteger();
            // The range check keeps a number too large for a pid from matching. An entry without a
            // pid is kept.
            if (number && *number >= std::numeric_limits<std::int32_t>::min() &&
                *number <= std::numeric_limits<std::int32_t>::max() && *number == ownPid)
                continue;
        }
        const PlistValue* owner = outlineField(*entry, "kCGWindowOwnerName");
        if (!owner || !owner->asString()) continue;
        const PlistValue* boundsValue = outlineField(*entry, "kCGWindowBounds");
        const PlistDictionary* bounds = boundsValue ? boundsValue->asDictionary() : nullptr;
        if (!bounds) continue;
        bool numbers = true;
        // Checks every member, even those not used, so the dereferences of `outlineNumber` below
        // always have a value.
        for (const auto& [key, value] : *bounds) numbers = numbers && outlineNumber(value).has_value();
        const PlistValue* width = outlineField(*bounds, "Width");
        const PlistValue* height = outlineField(*bounds, "Height");
        if (!numbers || !width || !height) continue;
        const double w = *outlineNumber(*width), h = *outlineNumber(*height);
        const PlistValue* x = outlineField(*bounds, "X");
        // A missing X reads as 0, the left edge, whereas a missing width or height has already
        // dropped the entry.
        const double left = x ? *outlineNumber(*x) : 0;
        // NaN would pass the size test below, as its comparisons are false, and would upset the
        // ordering by x later.
        if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(left)) continue;
        if (w < leastWindowWidth || h < leastWindowHeight) continue;
        rows.push_back(Seen{left, w, *owner->asString(), static_cast<int>(i)});
    }
    return rows;
}

}  // namespace

std::vector<WelcomeWindowOutline> welcomeWindowOutlines(const std::optional<PlistValue>& list, Pid ownPid) {
    std::vector<Seen> seen = windowListOutlineRows(list, ownPid);
    // Cut before sorting, while the rows are still front to back, so the six front-most stay and
    // not the six left-most.
    if (seen.size() > mostOutlines) seen.resize(mostOutlines);
    std::vector<WelcomeWindowOutline> outlines;
    if (seen.empty()) {
        // With nothing to show, three unnamed outlines stand in, enough for the picture to move.
        for (int i = 0; i < 3; ++i) outlines.push_back(WelcomeWindowOutline{i, "", 150});
        return outlines;
    }
    // Sorted left to right, then turned so that the front-most leads and the rest follow in a
    // ring. Front to back at x = 700, 0, 300, they sort to 0, 300, 700 and end as 700, 0, 300.
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.x < b.x; });
    const auto front = std::min_element(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.z < b.z; });
    std::rotate(seen.begin(), front, seen.end());
    // A sixth of the real width, held to 120 to 200: 600 gives 100 and becomes 120, 900 gives 150,
    // 1500 gives 250 and becomes 200.
    for (std::size_t i = 0; i < seen.size(); ++i)
        outlines.push_back(WelcomeWindowOutline{static_cast<int>(i), seen[i].name, std::clamp(seen[i].width / 6, 120.0, 200.0)});
    return outlines;
}

}  // namespace kestrune
