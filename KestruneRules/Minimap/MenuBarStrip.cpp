/*
 * Turns each display's desktops and full-screen desktops into two independent results: lists of
 * tokens to draw and one line of spoken text. `tokens` finds the current position, lets
 * `shownRange` pick the stretch of the combined list to keep, and builds tokens for that stretch
 * plus any ellipses. `summary` takes one text per display from `sentence`. Both let a current
 * full-screen desktop win over a current desktop, and both pass desktop names and counts through
 * the same helpers, so an empty name or a negative count is treated as absent in each.
 */
#include "KestruneRules/Minimap/MenuBarStrip.hpp"

#include "KestruneRules/Support/Graphemes.hpp"

#include <algorithm>

namespace kestrune {

namespace {

using StripToken = MenuBarStrip::Token;
using StripEmphasis = MenuBarStrip::Emphasis;

constexpr std::size_t wholeNameCharacters = 16;
constexpr std::string_view stripEllipsis = "\xE2\x80\xA6";

/// The name as valid UTF-8, none when empty.
std::optional<std::string> usableName(const std::optional<std::string>& name) {
    if (!name || name->empty()) return std::nullopt;
    return Graphemes::validUTF8(*name);
}

/// A count that is not negative.
std::optional<std::int64_t> usableCount(std::optional<std::int64_t> count) {
    if (count && *count < 0) return std::nullopt;
    return count;
}

// A name of 16 characters stays whole; one of 17 keeps 15 and gains the ellipsis, so the result is
// again 16 long. The byte test first spares short names the search for character bounds.
std::string shortened(const std::string& name) {
    if (name.size() <= wholeNameCharacters) return name;  // never more characters than bytes
    const std::vector<std::size_t> at = Graphemes::bounds(name);
    if (at.size() - 1 <= wholeNameCharacters) return name;
    // `at[15]` is the byte where the 16th character starts, so the cut never splits a character.
    return name.substr(0, at[wholeNameCharacters - 1]) + std::string(stripEllipsis);
}

std::string joinedAppNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        // Tests the text built so far, not the position, so a skipped empty name leaves no stray
        // separator: "", "A", "B" gives "A + B".
        if (!joined.empty()) joined += " + ";
        joined += Graphemes::validUTF8(name);
    }
    return joined;
}

std::string fullscreenText(const MenuBarStrip::Fullscreen& space) {
    const std::string names = joinedAppNames(space.appNames);
    return names.empty() ? "Full Screen" : "Full Screen \xE2\x80\x94 " + names;
}

// Zero would read "0 windows", as it does in `sentence`; `desktopToken` says "empty" instead.
std::string windowsText(std::int64_t count) {
    return count == 1 ? std::string("1 window") : std::to_string(count) + " windows";
}

// `emphasise` is false while a full-screen desktop of the same display is current. The desktop
// then takes the emphasis its window count gives, and ", current" is not spoken either.
StripToken desktopToken(const MenuBarStrip::Segment& segment, const MenuBarStrip::Desktop& desktop, bool emphasise) {
    const std::optional<std::int64_t> count = usableCount(desktop.windowCount);
    const std::optional<std::string> name = usableName(desktop.name);
    StripToken token;
    token.displayUUID = segment.displayUUID;
    token.index = desktop.index;
    token.label = std::to_string(desktop.label);
    // A count of zero is left out of the token but still decides the emphasis below, which keeps
    // an empty desktop distinct from one whose count is not known.
    if (count && *count > 0) token.count = count;
    if (desktop.isCurrent && emphasise)
        token.emphasis = StripEmphasis::current;
    else if (!count)
        token.emphasis = StripEmphasis::unknown;
    else
        token.emphasis = *count == 0 ? StripEmphasis::empty : StripEmphasis::occupied;
    // Built in spoken order, for example "Desktop 3, Work, 2 windows, current". The whole name
    // goes in here, while `token.name` gets the shortened one.
    token.axLabel = "Desktop " + token.label;
    if (name) token.axLabel += ", " + *name;
    if (count) token.axLabel += *count == 0 ? std::string(", empty") : ", " + windowsText(*count);
    if (token.emphasis == StripEmphasis::current) token.axLabel += ", current";
    if (name) token.name = shortened(*name);
    token.spaceID = desktop.spaceID;
    token.slots = desktop.slots;
    return token;
}

// `label`, `index` and `count` keep their defaults; the token is identified by
// `fullscreenSpaceID`, not `spaceID`.
StripToken fullscreenToken(const MenuBarStrip::Segment& segment, const MenuBarStrip::Fullscreen& space) {
    StripToken token;
    token.displayUUID = segment.displayUUID;
    token.emphasis = space.isCurrent ? StripEmphasis::current : StripEmphasis::occupied;
    token.axLabel = fullscreenText(space);
    if (space.isCurrent) token.axLabel += ", current";
    token.fullscreenSpaceID = space.spaceID;
    token.pids = space.pids;
    return token;
}

/// The positions a display shows of its `n` tokens: at most `limit` around
/// the current one `cur`, with an ellipsis for each side left out; a single
/// token left out at an edge is shown instead.
struct ShownRange {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

ShownRange shownRange(std::int64_t n, std::int64_t cur, std::int64_t limit) {
    // One token too many is shown rather than replaced, since an ellipsis would take up a place as
    // well. It also leaves `n - limit` at 2 or more below, so the clamp's bounds are in order.
    if (n <= limit + 1) return {0, n};
    // Centres the window on `cur`, then pushes it back inside the list. With `n` 10 and `limit` 7,
    // `cur` 5 gives start 2 and end 9; `cur` 9 gives start 3 and end 10.
    const std::int64_t start = std::clamp<std::int64_t>(cur - (limit - 1) / 2, 0, n - limit);
    const std::int64_t end = start + limit;
    // Start 2 and end 9 of 10 leave one token out on the right, so the range becomes 2 to 10 with
    // an ellipsis on the left only.
    return {start == 1 ? 0 : start, n - end == 1 ? n : end};
}

StripToken ellipsisToken(const std::string& displayUUID) {
    StripToken ellipsis;
    ellipsis.displayUUID = displayUUID;
    ellipsis.label = std::string(stripEllipsis);
    ellipsis.emphasis = StripEmphasis::ellipsis;
    ellipsis.axLabel = "More desktops";
    return ellipsis;
}

std::optional<std::string> sentence(const MenuBarStrip::Segment& segment) {
    const auto fullscreen = std::find_if(segment.fullscreen.begin(), segment.fullscreen.end(),
                                         [](const MenuBarStrip::Fullscreen& f) { return f.isCurrent; });
    // Checked before the desktops, so a display with both marked current is described by its
    // full-screen one.
    if (fullscreen != segment.fullscreen.end()) return fullscreenText(*fullscreen);
    const auto desktop = std::find_if(segment.desktops.begin(), segment.desktops.end(),
                                      [](const MenuBarStrip::Desktop& d) { return d.isCurrent; });
    if (desktop == segment.desktops.end()) return std::nullopt;
    std::string text;
    if (const std::optional<std::string> name = usableName(desktop->name))
        text = *name + " (Desktop " + std::to_string(desktop->label) + ")";
    else
        // "N of M" is the place among the display's desktops: its own number
        // may run past M on a second display.
        text = "Desktop " + std::to_string(desktop->index) + " of " + std::to_string(segment.desktops.size());
    if (const std::optional<std::int64_t> count = usableCount(desktop->windowCount))
        text += " \xE2\x80\x94 " + windowsText(*count);
    return text;
}

}  // namespace

std::vector<std::vector<StripToken>> MenuBarStrip::tokens(const std::vector<Segment>& segments) {
    // Displays with nothing to show still count towards this limit, although they get no list
    // below.
    const std::int64_t limit = maxDesktops(static_cast<std::int64_t>(segments.size()));
    std::vector<std::vector<StripToken>> result;
    for (const Segment& segment : segments) {
        const auto desktops = static_cast<std::int64_t>(segment.desktops.size());
        const std::int64_t n = desktops + static_cast<std::int64_t>(segment.fullscreen.size());
        if (n == 0) continue;
        // The current token is found before any is made, so that only the
        // shown ones are.
        const auto fullscreenCurrent = std::find_if(segment.fullscreen.begin(), segment.fullscreen.end(),
                                                    [](const Fullscreen& f) { return f.isCurrent; });
        const bool noFullscreenCurrent = fullscreenCurrent == segment.fullscreen.end();
        // With nothing current the range starts at the first token.
        std::int64_t cur = 0;
        if (noFullscreenCurrent) {
            const auto current = std::find_if(segment.desktops.begin(), segment.desktops.end(),
                                              [](const Desktop& d) { return d.isCurrent; });
            if (current != segment.desktops.end()) cur = current - segment.desktops.begin();
        } else {
            // Full-screen desktops follow the desktops in the combined positions: after three
            // desktops, the second full-screen one is at 4.
            cur = desktops + (fullscreenCurrent - segment.fullscreen.begin());
        }
        const ShownRange shown = shownRange(n, cur, limit);
        std::vector<StripToken> list;
        // Two extra places for an ellipsis at each end.
        list.reserve(static_cast<std::size_t>(shown.to - shown.from + 2));
        if (shown.from > 0) list.push_back(ellipsisToken(segment.displayUUID));
        for (std::int64_t i = shown.from; i < shown.to; ++i) {
            if (i < desktops)
                list.push_back(desktopToken(segment, segment.desktops[static_cast<std::size_t>(i)], noFullscreenCurrent));
            else
                list.push_back(fullscreenToken(segment, segment.fullscreen[static_cast<std::size_t>(i - desktops)]));
        }
        if (shown.to < n) list.push_back(ellipsisToken(segment.displayUUID));
        result.push_back(std::move(list));
    }
    return result;
}

std::string MenuBarStrip::summary(const std::vector<Segment>& segments) {
    std::string result;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::optional<std::string> text = sentence(segments[i]);
        if (!text) continue;
        if (!result.empty()) result += "  \xC2\xB7  ";
        // The number is the display's place in the input, so skipped displays still use theirs up:
        // if only the second has a current desktop, the text starts "Monitor 2: ".
        if (segments.size() >= 2) result += "Monitor " + std::to_string(i + 1) + ": ";
        result += *text;
    }
    return result;
}

}  // namespace kestrune
