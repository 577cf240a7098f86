/*
 * Adds windows from the full window list to the switcher's monitor and Desktop tree when an
 * earlier pass has not already recorded them. Each list entry is parsed into plain fields,
 * filtered by owner and eligibility, given a target monitor and Desktop, then filtered by content
 * and appended. Placement draws on the scan's membership data, on a host lookup or on live space
 * queries, depending on what the scan offers. The caller's set of seen window numbers links the
 * passes, so it must already hold the earlier windows when this code runs.
 */
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "KestruneRules/Membership/SpaceBinning.hpp"

#include <algorithm>

namespace kestrune {
namespace {

namespace fields = windowListFields;

// Recasts each (monitor index, desktop index) pair as the Bin type that SpaceBinning::bin takes; a
// space at {1, 2} becomes Bin{1, 2}.
std::map<std::uint64_t, SpaceBinning::Bin> binsFor(const SwitcherSnapshot::SpaceBins& spaceBins) {
    std::map<std::uint64_t, SpaceBinning::Bin> bins;
    for (const auto& [space, at] : spaceBins) bins[space] = SpaceBinning::Bin{at.first, at.second};
    return bins;
}

struct WindowEntry {
    std::int64_t layer = 0;
    WindowNumber window = 0;
    Pid owner = 0;
    Rect frame;
    // Alpha and title stay empty when the entry lacks them, and that alone does not reject the
    // entry.
    std::optional<double> alpha;
    std::optional<std::string> title;
};

// The entry's fields when it has a usable level, number, owner and bounds.
std::optional<WindowEntry> readEntry(const PlistDictionary& entry) {
    WindowEntry out;
    auto layer = fields::wholeNumber(fields::field(entry, "kCGWindowLayer"));
    auto window = fields::windowNumber(fields::field(entry, "kCGWindowNumber"));
    auto owner = fields::pid(fields::field(entry, "kCGWindowOwnerPID"));
    if (!layer || !window || !owner) return std::nullopt;
    const PlistValue* boundsValue = fields::field(entry, "kCGWindowBounds");
    const PlistDictionary* bounds = boundsValue ? boundsValue->asDictionary() : nullptr;
    // Every value in the bounds must be numeric, even under keys not read below. A missing key
    // passes this test and reads as 0, so bounds with only X, Y and Width give a frame of height
    // 0.
    if (!bounds || !std::all_of(bounds->begin(), bounds->end(),
                                [](const auto& item) { return fields::realNumber(&item.second).has_value(); }))
        return std::nullopt;
    auto number = [&](const char* key) { return fields::realNumber(fields::field(*bounds, key)).value_or(0); };
    out.layer = *layer;
    out.window = *window;
    out.owner = *owner;
    out.frame = Rect{{number("X"), number("Y")}, {number("Width"), number("Height")}};
    if (const PlistValue* alpha = fields::field(entry, "kCGWindowAlpha"); alpha && alpha->asReal())
        out.alpha = *alpha->asReal();
    if (const PlistValue* name = fields::field(entry, "kCGWindowName"); name && name->asString())
        out.title = *name->asString();
    return out;
}

}  // namespace

// Answers true only on positive evidence: known spaces, a known element, no full-screen space, at
// least one user space, and a Resume decision. Anything missing gives false, which leaves the
// caller's full-screen fallback in force.
bool SwitcherSnapshot::hasLeftNativeFullScreen(ProcessContext& context,
                                               const std::optional<std::vector<SpaceId>>& spaces,
                                               const std::optional<AXElement>& element) {
    if (!spaces || !element) return false;
    bool anyUser = false;
    for (SpaceId space : *spaces) {
        auto type = context.skyLight().spaceType(space);
        // A space whose type cannot be read counts against leaving, just as a full-screen one
        // does.
        if (!type || *type == SpaceType::fullscreen) return false;
        if (*type == SpaceType::user) anyUser = true;
    }
    if (!anyUser) return false;
    std::optional<bool> fullScreen;
    {
        // The bracket has its own scope so that it ends right after the one attribute read.
        auto bracket = context.axClient().withTimeout(*element);
        fullScreen = context.axClient().readBool(*element, "AXFullScreen");
    }
    auto decision = NativeFullscreenOwnership::decide(std::nullopt, true, true, fullScreen, true);
    return std::holds_alternative<NativeFullscreenOwnership::Resume>(decision);
}

// Keeps "no windows" apart from "no answer": a successful reply without an array counts as 0,
// while a failed query gives an empty result.
std::optional<std::int64_t> SwitcherSnapshot::accessibilityWindowCount(
    ProcessContext& context, Pid pid, std::map<Pid, std::optional<std::int64_t>>& cache) {
    // Failed answers are cached too, so an app that does not reply is asked once per cache, not
    // once per window.
    if (auto cached = cache.find(pid); cached != cache.end()) return cached->second;
    const AXElement app = context.axClient().appElement(pid);
    AXResult answer = context.host().accessibility().copyAttribute(app, "AXWindows");
    std::optional<std::int64_t> count;
    if (answer.error == axError::success) {
        const AXArray* list = answer.value ? answer.value->array() : nullptr;
        count = list ? static_cast<std::int64_t>(list->size()) : 0;
    }
    cache[pid] = count;
    return count;
}

// Returns how many windows were appended. The desktop indices in scan.spaceBins must match the
// monitors passed in, because they are used as subscripts without a range check.
std::int64_t SwitcherSnapshot::appendOffDesktopWindows(ProcessContext& context,
                                                       std::vector<SwitcherMonitor>& monitors,
                                                       std::set<WindowNumber>& seen, const OffDesktopScan& scan) {
    Workspace& workspace = context.host().workspace();
    std::map<Pid, RunningApp> apps;
    for (RunningApp& app : workspace.runningApplications()) apps.emplace(app.pid, std::move(app));
    const Pid ownPid = workspace.currentApplication().pid;
    std::set<SpaceId> fullScreenSpaces;
    for (const SwitcherMonitor& monitor : monitors)
        for (const SwitcherDesktop& desktop : monitor.desktops)
            if (desktop.isFullscreen) fullScreenSpaces.insert(desktop.spaceID);
    std::map<Pid, std::optional<std::int64_t>> windowCounts;

    const auto list = context.host().graphics().windowList(windowListOption::all, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries || entries->empty()) return 0;
    // One entry that is not a dictionary rejects the whole list. The loop below relies on this
    // when it dereferences asDictionary().
    if (!std::all_of(entries->begin(), entries->end(), [](const PlistValue& v) { return v.asDictionary(); }))
        return 0;

    auto isManaged = [&](WindowNumber window) { return scan.isManagedWindow && scan.isManagedWindow(window); };
    const auto bins = binsFor(scan.spaceBins);
    const WindowLevels& levels = context.axClient().windowLevels();
    const bool accessoriesManaged = context.axClient().manageAccessoryWindows();
    std::int64_t added = 0;

    for (const PlistValue& value : *entries) {
        auto entry = readEntry(*value.asDictionary());
        // Since seen grows as windows are added, a number repeated in the list is added only once.
        if (!entry || seen.contains(entry->window) || entry->owner == ownPid) continue;
        auto owner = apps.find(entry->owner);
        if (owner == apps.end() || owner->second.terminated) continue;
        const RunningApp& app = owner->second;
        if (app.policy == ActivationPolicy::prohibited) continue;
        // An accessory app's window needs the setting switched on, and then either the window
        // itself managed or its bundle known as manageable.
        if (app.policy == ActivationPolicy::accessory) {
            if (!accessoriesManaged) continue;
            const bool known = app.bundleIdentifier &&
                               context.axClient().knownManageableBundles.contains(*app.bundleIdentifier);
            if (!isManaged(entry->window) && !known) continue;
        }
        if (!WindowAdmission::offSpaceEligible(app.policy == ActivationPolicy::regular, entry->layer, entry->alpha,
                                               entry->frame.size.width, entry->frame.size.height,
                                               isManaged(entry->window), levels))
            continue;
        // Home is the monitor index worked out from the frame; it also subscripts monitors and
        // scan.currentSpaces below.
        const std::int64_t home = dominantMonitorIndex(entry->frame, monitors);

        // Placement, by the first route that applies.
        std::optional<std::pair<std::int64_t, std::int64_t>> target;
        auto mapped = scan.membership.find(entry->window);
        // An empty membership list is treated like no entry, and only such windows are put to
        // hostedHome.
        const bool unmapped = mapped == scan.membership.end() || mapped->second.empty();
        std::optional<SpaceId> hosted = unmapped && scan.hostedHome ? scan.hostedHome(entry->window) : std::nullopt;
        if (hosted) {
            auto bin = scan.spaceBins.find(*hosted);
            // A hosted window whose space has no bin is dropped; it does not fall through to the
            // other routes.
            if (bin == scan.spaceBins.end()) continue;
            target = bin->second;
        } else if (scan.membershipTrusted) {
            std::vector<SpaceId> spaces = unmapped ? std::vector<SpaceId>{} : mapped->second;
            // Full-screen spaces win over the rest: with spaces {3, 7} and 7 full-screen, only 7
            // is binned.
            if (auto onFullScreen = filterSpaces(spaces, fullScreenSpaces); !onFullScreen.empty())
                spaces = std::move(onFullScreen);
            auto bin = SpaceBinning::bin(std::nullopt, spaces, bins, home,
                                         scan.currentSpaces[static_cast<std::size_t>(home)]);
            if (!bin) continue;
            target = std::pair{bin->monitor, bin->desktop};
        } else {
            // The bridged answer is preferred, even when it is an empty list; the direct query
            // runs only when there is none.
            auto bridged = context.spaceMover().bridgedSpacesForWindow(entry->window);
            std::vector<SpaceId> spaces = bridged ? *bridged : context.skyLight().spacesForWindow(entry->window);
            std::optional<AXElement> cachedElement;
            for (const auto& [space, windows] : context.switcherFullScreenWindowCache()) {
                for (const SwitcherWindow& remembered : windows)
                    if (remembered.windowID == entry->window && remembered.app.pid == entry->owner) {
                        cachedElement = remembered.element;
                        break;
                    }
                if (cachedElement) break;
            }
            // This gets the bridged answer, not the fallback list, so without a bridged answer it
            // is false.
            const bool left = hasLeftNativeFullScreen(context, bridged, cachedElement);
            std::optional<SpaceId> fullScreenMatch;
            if (auto found = filterSpaces(spaces, fullScreenSpaces); !found.empty()) fullScreenMatch = found.front();
            // Recorded membership can still place the window on a full-screen Desktop, unless the
            // window has demonstrably left it.
            if (!fullScreenMatch && !left && !unmapped)
                if (auto found = filterSpaces(mapped->second, fullScreenSpaces); !found.empty())
                    fullScreenMatch = found.front();
            if (fullScreenMatch) {
                spaces = {*fullScreenMatch};
            } else {
                const Rect& screen = monitors[static_cast<std::size_t>(home)].display.frameFull;
                // On a 1920 by 1080 screen this means at least 1916 wide and 1020 high.
                const bool coversMonitor = entry->frame.size.width >= screen.size.width - 4 &&
                                           entry->frame.size.height >= screen.size.height - 60;
                // Only a confirmed count of 0 drops the window; an empty count does not equal 0,
                // so a failed query keeps it.
                if (coversMonitor && accessibilityWindowCount(context, entry->owner, windowCounts) == 0) continue;
            }
            for (SpaceId space : spaces) {
                auto bin = scan.spaceBins.find(space);
                if (bin == scan.spaceBins.end()) continue;
                // A bin on the home monitor ends the search; otherwise the first binned space
                // stands. With home 0, space 4 at {1, 0} and space 5 at {0, 2}, the target starts
                // as {1, 0} and ends as {0, 2}.
                if (bin->second.first == home) {
                    target = bin->second;
                    break;
                }
                if (!target) target = bin->second;
            }
            if (!target) continue;
        }

        SwitcherDesktop& desktop =
            monitors[static_cast<std::size_t>(target->first)].desktops[static_cast<std::size_t>(target->second)];
        // The first pass owns the current Desktop's windows, but Accessibility does not list a window its
        // tile host parks out of view: the home Desktop keeps that one, current or not.
        if (desktop.isCurrent && !desktop.isFullscreen && !hosted) continue;
        // When contentFilter is set it replaces isIgnored entirely; the two are not combined.
        if (scan.contentFilter) {
            if (scan.contentFilter(app, entry->window, entry->title, std::nullopt)) continue;
        } else if (scan.isIgnored && scan.isIgnored(app.bundleIdentifier, entry->title) == true) {
            continue;
        }
        SwitcherWindow record;
        record.app = app;
        record.windowID = entry->window;
        record.title = entry->title.value_or("");
        record.appName = app.localizedName.value_or("App");
        record.icon = workspace.icon(app.pid);
        record.width = entry->frame.size.width;
        record.height = entry->frame.size.height;
        desktop.windows.push_back(std::move(record));
        // Marked only after every filter has passed, so a rejected window stays unseen for the
        // caller.
        seen.insert(entry->window);
        ++added;
    }
    return added;
}

}  // namespace kestrune
