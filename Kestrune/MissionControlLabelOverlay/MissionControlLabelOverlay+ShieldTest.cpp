/*
 * Decides from the on-screen window list whether Mission Control's shield window is up. One
 * predicate judges a single list entry, and both the yes-or-no test and the text summary for logs
 * walk the list with it, so the two agree on what a shield is. Entries are loosely typed property
 * lists, so the helpers return nothing for a missing key or a wrong type, and such an entry simply
 * fails to match.
 */
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <cstdio>

namespace kestrune {

namespace {

const PlistValue* shieldEntryMember(const PlistDictionary& entry, std::string_view key) {
    auto found = entry.find(key);
    return found == entry.end() ? nullptr : &found->second;
}

/// A plist integer, signed or unsigned; a real is none.
std::optional<std::int64_t> shieldEntryInteger(const PlistDictionary& entry, std::string_view key) {
    const PlistValue* value = shieldEntryMember(entry, key);
    if (!value) return std::nullopt;
    // Either integer form is accepted. An unsigned value above INT64_MAX gives no result, because
    // the cast would turn it into a different, negative number.
    if (const auto* n = value->asInteger()) return *n;
    if (const auto* u = value->asUnsigned(); u && *u <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(*u);
    return std::nullopt;
}

const std::string* shieldEntryText(const PlistDictionary& entry, std::string_view key) {
    const PlistValue* value = shieldEntryMember(entry, key);
    return value ? value->asString() : nullptr;
}

// Unlike shieldEntryInteger(), this accepts reals as well as both integer forms, since a
// coordinate may be stored as any of them.
std::optional<double> shieldBoundsNumber(const PlistDictionary& bounds, std::string_view key) {
    const PlistValue* value = shieldEntryMember(bounds, key);
    if (!value) return std::nullopt;
    if (const double* real = value->asReal()) return *real;
    if (const auto* whole = value->asInteger()) return static_cast<double>(*whole);
    if (const auto* whole = value->asUnsigned()) return static_cast<double>(*whole);
    return std::nullopt;
}

std::string shieldBoundsSummary(const PlistDictionary& entry) {
    const PlistValue* value = shieldEntryMember(entry, "kCGWindowBounds");
    const PlistDictionary* bounds = value ? value->asDictionary() : nullptr;
    if (!bounds) return "?";
    const auto x = shieldBoundsNumber(*bounds, "X"), y = shieldBoundsNumber(*bounds, "Y");
    const auto w = shieldBoundsNumber(*bounds, "Width"), h = shieldBoundsNumber(*bounds, "Height");
    // One missing number makes the whole summary "?", so a partial rectangle is never printed as
    // if it were complete.
    if (!x || !y || !w || !h) return "?";
    char text[160];
    // Rounded to whole points for reading: 0, 33.4, 1512, 948.6 prints as "0,33,1512,949".
    std::snprintf(text, sizeof text, "%.0f,%.0f,%.0f,%.0f", *x, *y, *w, *h);
    return text;
}

}  // namespace

bool MissionControlLabelOverlay::isExposeShieldWindow(ProcessInfo& processInfo, const PlistDictionary& entry) {
    const std::string* owner = shieldEntryText(entry, "kCGWindowOwnerName");
    // Only the two owners can hold the shield: the rest of the entry and the
    // OS version are read for them alone (every window-list entry is asked).
    if (!owner || (*owner != "Dock" && *owner != "WindowManager")) return false;
    const auto layer = shieldEntryInteger(entry, "kCGWindowLayer");
    const std::string* name = shieldEntryText(entry, "kCGWindowName");
    // `layer` is optional, and an absent one equals no number, so an entry without a layer never
    // matches. Before 27 the window must have no name at all; even an empty one rules it out.
    if (processInfo.osVersion().major < 27) return *owner == "Dock" && layer == 18 && !name;
    // From 27 the name may be absent, but if there is one it must be this one. A WindowManager
    // window on layer 19 with another name is not the shield.
    return *owner == "WindowManager" && layer == 19 && (!name || *name == "ExposeShieldWindow");
}

// Describes the first matching entry. "unreadable" means there was no list to search and "none"
// that the list held no shield. Fields that cannot be read get placeholders: 0 for the pid and
// window number, -1 for the layer.
std::string MissionControlLabelOverlay::shieldWindowSummary(ProcessContext& context) {
    Host& host = context.host();
    const auto list = host.graphics().windowList(windowListOption::onScreenWithoutDesktop, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return "unreadable";
    for (const auto& each : *entries) {
        const PlistDictionary* entry = each.asDictionary();
        if (!entry || !isExposeShieldWindow(host.processInfo(), *entry)) continue;
        const std::string* owner = shieldEntryText(*entry, "kCGWindowOwnerName");
        const std::string* name = shieldEntryText(*entry, "kCGWindowName");
        return "owner=" + (owner ? *owner : std::string("?")) +
               " pid=" + std::to_string(shieldEntryInteger(*entry, "kCGWindowOwnerPID").value_or(0)) +
               " layer=" + std::to_string(shieldEntryInteger(*entry, "kCGWindowLayer").value_or(-1)) +
               " wid=" + std::to_string(shieldEntryInteger(*entry, "kCGWindowNumber").value_or(0)) +
               " name=" + (name ? *name : std::string("nil")) + " bounds=" + shieldBoundsSummary(*entry);
    }
    return "none";
}

// Has three answers: true for a shield, false for a list without one, and no value when the list
// could not be read. Callers must keep the last two apart, as trackTick() does, or a failed read
// would look like a close.
std::optional<bool> MissionControlLabelOverlay::shieldOnScreen(ProcessContext& context, bool everyEntryADictionary) {
    Host& host = context.host();
    const auto list = host.graphics().windowList(windowListOption::onScreenWithoutDesktop, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    for (const auto& entry : *entries) {
        const PlistDictionary* dictionary = entry.asDictionary();
        // In the strict mode a malformed entry makes the answer unknown, because it might have
        // been the shield. The walk stops at the first match, so a malformed entry after the
        // shield does not change a true result.
        if (!dictionary && everyEntryADictionary) return std::nullopt;
        if (dictionary && isExposeShieldWindow(host.processInfo(), *dictionary)) return true;
    }
    return false;
}

}  // namespace kestrune
