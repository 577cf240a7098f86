/*
 * Builds a switcher snapshot by joining what the window server says about Spaces with what
 * accessibility says about windows. One Capture object lists the monitors and desktops, puts each
 * accessible window into a desktop, a minimized list or an unplaced list, and then adds windows
 * that accessibility did not yield. The passes talk through shared members: the space bins give
 * each Space its slot, and the seen set stops a later pass from listing a window that an earlier
 * one handled or rejected. The server's membership lists may be dropped midway if they contradict
 * accessibility. A cache in the process context carries full-screen windows from one capture to
 * the next.
 */
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "KestruneRules/Membership/SpaceBinning.hpp"

#include <algorithm>
#include <array>

namespace kestrune {
namespace {

using Bin = std::pair<std::int64_t, std::int64_t>;

// Ties a full-screen window to the process that owned it when it was checked, so that a window
// number reused by another process is not taken for it.
struct FullScreenMember {
    SpaceId space = 0;
    Pid owner = 0;
};

// The window server's description of one window; none when it cannot be read.
std::optional<PlistDictionary> describe(ProcessContext& context, WindowNumber window) {
    const std::array<WindowNumber, 1> named{window};
    auto list = context.host().graphics().describeWindows(named);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    // The answer is searched for the number asked about instead of trusting its first entry, so a
    // description of another window is never used.
    for (const PlistValue& value : *entries)
        if (const PlistDictionary* entry = value.asDictionary();
            entry && windowListFields::windowNumber(windowListFields::field(*entry, "kCGWindowNumber")) == window)
            return *entry;
    return std::nullopt;
}

std::optional<Pid> windowOwnerPID(ProcessContext& context, WindowNumber window) {
    auto entry = describe(context, window);
    if (!entry) return std::nullopt;
    return windowListFields::pid(windowListFields::field(*entry, "kCGWindowOwnerPID"));
}

/// Yes, no, or unknown (none).
std::optional<bool> windowIsOnscreen(ProcessContext& context, WindowNumber window) {
    auto entry = describe(context, window);
    if (!entry) return std::nullopt;
    const PlistValue* flag = windowListFields::field(*entry, "kCGWindowIsOnscreen");
    // The window server leaves this key out for a window that is off screen, so a missing key
    // means no. A value of the wrong type gives unknown instead.
    if (!flag) return false;
    const bool* onScreen = flag->asBool();
    return onScreen ? std::optional(*onScreen) : std::nullopt;
}

// A record's application snapshot may be from an earlier capture: ask again.
bool isTerminated(ProcessContext& context, const RunningApp& app) {
    auto now = context.host().workspace().application(app.pid);
    // An application the workspace no longer knows counts as terminated.
    return !now || now->terminated;
}

AXClient::MinimizedState bracketedMinimizedState(ProcessContext& context, const AXElement& element) {
    // The timeout holds while this object lives, so it must stay in scope until the read below is
    // done.
    auto bracket = context.axClient().withTimeout(element);
    return context.axClient().minimizedState(element);
}

// True only when the element is invalid and is known not to be minimized. An invalid element whose
// minimized state could not be read is unknown, not gone, and callers treat that case differently.
bool reportsInvalid(const AXClient::MinimizedState& state) { return !state.valid && state.minimized == false; }

// Holds the state of a single capture. The passes in run() depend on each other's results, and
// run() moves the monitors out at the end, so an object serves one run.
class Capture {
public:
    Capture(ProcessContext& context, const SwitcherSnapshot::Inputs& inputs)
        : context_(context), inputs_(inputs), cache_(context.switcherFullScreenWindowCache()) {}

    SwitcherSnapshot run() {
        std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
        // Monitors are numbered from left to right by their left edge; the stable sort keeps the
        // display model's order where two edges are equal.
        std::stable_sort(displays.begin(), displays.end(), [](const DisplayInfo& a, const DisplayInfo& b) {
            return a.frameFull.minX() < b.frameFull.minX();
        });
        // Later passes index the monitors by a window's home monitor, so there must be at least
        // one. Returning here also leaves the full-screen cache as it was.
        if (displays.empty()) return {};
        // The order of the passes matters. Monitors and bins come first because everything else
        // looks up in them, and membership is read before windows are placed by it. The
        // plausibility check needs the finished placements, and the off-desktop pass needs its
        // verdict. The cache is refreshed last, from the final window lists.
        listMonitors(displays);
        readSpaceLists();
        accessibilityPass();
        checkPlausibility();
        const std::int64_t offSpace = offDesktopPass();
        const std::int64_t rememberedMinimized = rememberedMinimizedPass();
        refreshFullScreenCache();
        std::string line = "switcher snapshot: monitors=" + std::to_string(monitors_.size()) +
                           " apps=" + std::to_string(appCount_) + " windows=" + std::to_string(windowCount_) +
                           " placed=" + std::to_string(placed_) + " unplaced=" + std::to_string(unplaced_) +
                           " +offspace=" + std::to_string(offSpace) + " +min=" + std::to_string(rememberedMinimized) +
                           " membership=";
        // For example "on(12w/3s)" when 12 windows were listed over 3 Spaces, or "OFF" when the
        // lists failed to read or were distrusted.
        line += spaceMembers_ ? "on(" + std::to_string(membership_.size()) + "w/" +
                                    std::to_string(spaceBins_.size()) + "s)"
                              : std::string("OFF");
        context_.logger().log(LogLevel::info, line);
        // The monitors are moved out, so the log line above has to read their count first.
        return SwitcherSnapshot{std::move(monitors_)};
    }

private:
    bool managed(WindowNumber window) const { return inputs_.isManagedWindow && inputs_.isManagedWindow(window); }
    std::optional<SpaceId> hostedHome(WindowNumber window) const {
        return inputs_.hostedHome ? inputs_.hostedHome(window) : std::nullopt;
    }
    std::vector<NativeFullscreenDestination> destinations(const DisplayInfo& display) const {
        return inputs_.fullscreenDestinations ? inputs_.fullscreenDestinations(display)
                                              : std::vector<NativeFullscreenDestination>{};
    }
    std::vector<SpaceId> membershipOf(WindowNumber window) const {
        auto found = membership_.find(window);
        return found == membership_.end() ? std::vector<SpaceId>{} : found->second;
    }

    void listMonitors(const std::vector<DisplayInfo>& displays) {
        const std::map<SpaceId, int> numbers = SpacesService::desktopNumbers(context_);
        for (std::size_t m = 0; m < displays.size(); ++m) {
            const DisplayInfo& display = displays[m];
            const std::optional<SpaceId> current = context_.skyLight().managedDisplayCurrentSpace(display.uuid);
            const std::vector<NativeFullscreenDestination> fullScreen = destinations(display);
            collectFullScreenMembers(fullScreen);
            std::vector<SpaceId> spaces = SpacesService::spaceIDs(context_, display);
            // Full-screen Spaces are appended after the ordinary ones, so this count is the border
            // between them: with 2 ordinary Spaces and 1 full-screen one, the desktop at position
            // 2 is the full-screen one.
            const std::size_t ordinary = spaces.size();
            for (const NativeFullscreenDestination& destination : fullScreen) spaces.push_back(destination.id);

            SwitcherMonitor monitor{display, static_cast<std::int64_t>(m) + 1, {}, {}};
            std::optional<Bin> currentBin;
            for (std::size_t d = 0; d < spaces.size(); ++d) {
                SwitcherDesktop desktop;
                desktop.spaceID = spaces[d];
                desktop.isFullscreen = d >= ordinary;
                desktop.isCurrent = current == spaces[d];
                if (!desktop.isFullscreen) {
                    auto number = numbers.find(spaces[d]);
                    // Without a known Desktop number, the position on this display stands in: the
                    // second Space gets 2.
                    desktop.index = number != numbers.end() ? number->second : static_cast<std::int64_t>(d) + 1;
                    if (inputs_.nameForSpace) desktop.customName = inputs_.nameForSpace(spaces[d]);
                    desktop.nameIsAI = inputs_.isAINameForSpace && inputs_.isAINameForSpace(spaces[d]);
                    if (inputs_.summaryForSpace) desktop.summary = inputs_.summaryForSpace(spaces[d]);
                }
                const Bin bin{static_cast<std::int64_t>(m), static_cast<std::int64_t>(d)};
                // The first slot found for a Space is kept if the same Space is listed again, so a
                // window maps to one place.
                spaceBins_.emplace(spaces[d], bin);
                if (desktop.isCurrent && !currentBin) currentBin = bin;
                monitor.desktops.push_back(std::move(desktop));
            }
            // The two lists grow in step with the monitors and share their index. A monitor can
            // have a current Space but no current bin, when that Space is not among those listed.
            currentSpaces_.push_back(current);
            currentBins_.push_back(currentBin);
            monitors_.push_back(std::move(monitor));
        }
        for (const SwitcherMonitor& monitor : monitors_)
            for (const SwitcherDesktop& desktop : monitor.desktops)
                if (desktop.isFullscreen) fullScreenSpaces_.insert(desktop.spaceID);
    }

    // Windows the server lists on a full-screen desktop, or the cache remembers
    // there, that are alive and still in native full screen.
    void collectFullScreenMembers(const std::vector<NativeFullscreenDestination>& fullScreen) {
        for (const NativeFullscreenDestination& destination : fullScreen) {
            auto cached = cache_.find(destination.id);
            const std::vector<SwitcherWindow> remembered =
                cached == cache_.end() ? std::vector<SwitcherWindow>{} : cached->second;
            std::set<WindowNumber> candidates(destination.windows.begin(), destination.windows.end());
            // When the server cannot tell the members, the windows remembered from earlier
            // captures join those it did list. With 7 listed and 5 remembered, both 5 and 7 are
            // checked.
            if (!destination.membersKnown)
                for (const SwitcherWindow& window : remembered) candidates.insert(window.windowID);
            std::vector<WindowNumber> ordered = destination.membersKnown ? destination.windows
                                                                         : std::vector<WindowNumber>(candidates.begin(),
                                                                                                     candidates.end());
            for (WindowNumber window : ordered) {
                const SwitcherWindow* prior = nullptr;
                for (const SwitcherWindow& record : remembered)
                    if (record.windowID == window) {
                        prior = &record;
                        break;
                    }
                // An element that reports itself invalid rules the window out before the window
                // server is asked.
                if (prior && prior->element && reportsInvalid(bracketedMinimizedState(context_, *prior->element)))
                    continue;
                std::optional<Pid> owner = windowOwnerPID(context_, window);
                // If the server cannot name the owner, the remembered process stands in; with
                // neither, the window is skipped, as its process cannot be checked.
                if (!owner && prior) owner = prior->app.pid;
                if (!owner) continue;
                // The owner must be a running application of this desktop, or the remembered one
                // with the same process id. A reused window number therefore does not pass on the
                // strength of its old record.
                const bool alive =
                    std::any_of(destination.apps.begin(), destination.apps.end(),
                                [&](const RunningApp& app) { return app.pid == *owner && !isTerminated(context_, app); }) ||
                    (prior && prior->app.pid == *owner && !isTerminated(context_, prior->app));
                if (!alive) continue;
                // Only a definite no drops the window; an unknown answer lets it go on to the next
                // test.
                if (windowIsOnscreen(context_, window) == false) continue;
                const std::optional<AXElement> element = prior ? prior->element : std::nullopt;
                if (!SwitcherSnapshot::hasLeftNativeFullScreen(
                        context_, context_.spaceMover().bridgedSpacesForWindow(window), element))
                    fullScreenMembers_[window] = FullScreenMember{destination.id, *owner};
            }
        }
    }

    void readSpaceLists() {
        // An engaged but empty map means that lists are being collected; from here on, none means
        // that they must not be relied on.
        spaceMembers_.emplace();
        for (const auto& [space, bin] : spaceBins_) {
            auto listed = context_.skyLight().windowsOnSpace(space, false);
            // One unreadable Space discards all the lists. With partial lists, a window on the
            // failed Space would look as if it were on no Space at all.
            if (!listed) {
                spaceMembers_.reset();
                membership_.clear();
                return;
            }
            (*spaceMembers_)[space] = std::set<WindowNumber>(listed->begin(), listed->end());
            // A window shown on several Spaces collects all of them, and the binning later chooses
            // among them.
            for (WindowNumber window : *listed) membership_[window].push_back(space);
        }
    }

    void accessibilityPass() {
        AXClient& client = context_.axClient();
        const AXClient::CandidateScan scan = client.candidateApplications();
        appCount_ = static_cast<std::int64_t>(scan.apps.size());
        for (const RunningApp& app : scan.apps) {
            const std::string appName = app.localizedName.value_or("App");
            const std::optional<Image> icon = context_.host().workspace().icon(app.pid);
            // An unreadable hidden state counts as not hidden.
            const bool hidden = client.readBool(client.appElement(app.pid), "AXHidden") == true;
            auto windows = client.classifiedWindows(app, {}, false);
            if (!windows) continue;
            for (const AXClient::ClassifiedWindow& pair : *windows) {
                auto number = axWindowNumber(context_.host().accessibility(), pair.element);
                if (!number) continue;
                const WindowNumber window = *number;
                // Auxiliary windows are left out unless the window manager manages them. Marking
                // them as seen keeps the remembered-minimized pass from bringing them back.
                if (pair.kind == WindowAdmission::WindowKind::auxiliary && !managed(window)) {
                    seen_.insert(window);
                    continue;
                }
                const std::optional<Rect> frame = client.readFrame(pair.element);
                std::optional<std::string> title;
                {
                    auto bracket = client.withTimeout(pair.element);
                    title = client.readString(pair.element, "AXTitle");
                }
                // A failed title read skips the window without marking it as seen, so it is not
                // treated as rejected and a later pass may still list it.
                if (!title) continue;
                // A content filter, when set, replaces the ignore test altogether. Otherwise an
                // ignore answer of none keeps the window.
                const bool excluded = inputs_.contentFilter
                                          ? inputs_.contentFilter(app, window, title, pair.element)
                                          : inputs_.isIgnored && inputs_.isIgnored(app.bundleIdentifier, title) == true;
                if (excluded) {
                    seen_.insert(window);
                    continue;
                }
                // Standard windows of applications that are not regular ones have to pass an extra
                // admission test. It needs a frame and readable signals; a window lacking either
                // is skipped without being marked as seen, while one that fails the test is
                // marked.
                if (app.policy != ActivationPolicy::regular && pair.kind == WindowAdmission::WindowKind::standard) {
                    if (!frame) continue;
                    auto layer = scan.layerByWindow.find(window);
                    auto alpha = scan.alphaByWindow.find(window);
                    auto signals = client.windowSignals(
                        pair.element, membershipOf(window),
                        layer == scan.layerByWindow.end() ? std::nullopt : std::optional(layer->second),
                        alpha == scan.alphaByWindow.end() ? std::nullopt : std::optional(alpha->second), std::nullopt,
                        *frame);
                    if (!signals) continue;
                    if (!WindowAdmission::axManageable(*signals, 300, 200)) {
                        seen_.insert(window);
                        continue;
                    }
                }
                // Counts every window that got past the filters, including those dropped just
                // below, so the logged total can exceed the placed and unplaced windows of this
                // pass.
                ++windowCount_;
                const AXClient::MinimizedState state = bracketedMinimizedState(context_, pair.element);
                // Invalid with an unknown minimized state is treated as a failed read, so the
                // window is not marked as seen. A window known to be invalid is marked first and
                // then dropped, which also keeps it out of the remembered-minimized pass.
                if (!state.valid && !state.minimized) continue;
                seen_.insert(window);
                if (reportsInvalid(state)) continue;
                place(app, appName, icon, window, pair.element, frame, state.minimized.value_or(false), hidden, title);
            }
        }
    }

    // Picks a desktop in three steps: collect candidate Spaces, with full-screen evidence first;
    // turn them into a bin; then file the record under that bin, under a remembered minimized
    // home, or as unplaced on the home monitor. Each call adds the window exactly once.
    void place(const RunningApp& app, const std::string& appName, const std::optional<Image>& icon,
               WindowNumber window, const AXElement& element, const std::optional<Rect>& frame, bool minimized,
               bool hidden, const std::optional<std::string>& title) {
        const std::int64_t home = SwitcherSnapshot::dominantMonitorIndex(frame, monitors_);
        const std::vector<SpaceId> mapped = membershipOf(window);
        std::vector<SpaceId> fullScreenMapping = SwitcherSnapshot::filterSpaces(mapped, fullScreenSpaces_);
        std::optional<std::vector<SpaceId>> bridged;
        // The bridged Spaces serve only the full-screen decisions below, so they are not asked for
        // when no full-screen desktop exists.
        if (!fullScreenSpaces_.empty()) bridged = context_.spaceMover().bridgedSpacesForWindow(window);

        std::vector<SpaceId> candidates;
        std::optional<SpaceId> hosted;
        const bool fullScreenMember = fullScreenMembers_.contains(window);
        // The server's lists can still name a full-screen Space after the window has left it. Such
        // a window is placed by its bridged Spaces, or by its hosted home when there are none, and
        // is noted so that the off-desktop pass does not restore the old membership.
        if ((!fullScreenMapping.empty() || fullScreenMember) &&
            SwitcherSnapshot::hasLeftNativeFullScreen(context_, bridged, element)) {
            leftFullScreen_.insert(window);
            fullScreenMapping.clear();
            candidates = bridged.value_or(std::vector<SpaceId>{});
            if (candidates.empty()) hosted = hostedHome(window);
        } else {
            // With no full-screen Space in the lists, the bridged Spaces are tried next. The last
            // resort is the window's own full-screen attribute, which counts only while its home
            // monitor is showing a full-screen Space, and then stands for that Space.
            if (fullScreenMapping.empty() && !fullScreenSpaces_.empty()) {
                fullScreenMapping =
                    SwitcherSnapshot::filterSpaces(bridged.value_or(std::vector<SpaceId>{}), fullScreenSpaces_);
                const std::optional<SpaceId> homeCurrent = currentSpaces_[static_cast<std::size_t>(home)];
                if (fullScreenMapping.empty() && homeCurrent && fullScreenSpaces_.contains(*homeCurrent)) {
                    auto bracket = context_.axClient().withTimeout(element);
                    if (context_.axClient().readBool(element, "AXFullScreen") == true)
                        fullScreenMapping = {*homeCurrent};
                }
            }
            // The members checked earlier are used only when the lists could not be read, and only
            // if the owner is still the same process.
            if (fullScreenMapping.empty() && !spaceMembers_) {
                auto member = fullScreenMembers_.find(window);
                if (member != fullScreenMembers_.end() && member->second.owner == app.pid)
                    fullScreenMapping = {member->second.space};
            }
            // A full-screen Space outweighs all other Spaces the window is listed on. The hosted
            // home is asked for only when no Space is known.
            candidates = !fullScreenMapping.empty() ? fullScreenMapping : mapped;
            if (candidates.empty()) hosted = hostedHome(window);
        }

        std::optional<Bin> bin;
        // Minimized and hidden windows get no bin, since they are not visible on any desktop.
        // Full-screen evidence overrides that.
        if (!fullScreenMapping.empty() || !(minimized || hidden)) {
            std::map<std::uint64_t, SpaceBinning::Bin> bins;
            for (const auto& [space, at] : spaceBins_) bins[space] = SpaceBinning::Bin{at.first, at.second};
            auto found = SpaceBinning::bin(hosted, candidates, bins, home, currentSpaces_[static_cast<std::size_t>(home)]);
            if (found) {
                bin = Bin{found->monitor, found->desktop};
            } else {
                // If no candidate leads to a bin, the desktop now showing on the home monitor is
                // used. That can be none as well, and the window then ends up below as one without
                // a desktop.
                bin = currentBins_[static_cast<std::size_t>(home)];
            }
        }

        SwitcherWindow record;
        record.app = app;
        record.element = element;
        // A window placed by its hosted home on a desktop that is not showing loses its element,
        // so the record carries no accessibility handle for it.
        if (hosted && bin && currentBins_[static_cast<std::size_t>(bin->first)] != bin) record.element.reset();
        record.windowID = window;
        record.title = title.value_or("");
        record.appName = appName;
        record.icon = icon;
        if (frame) {
            record.width = frame->size.width;
            record.height = frame->size.height;
        }
        record.minimized = minimized;

        if (!bin) {
            // Only minimized windows have a remembered home. A hidden window that is not minimized
            // goes straight to the unplaced list, as does a minimized one whose home is unknown or
            // no longer listed.
            std::optional<SpaceId> home_ = minimized && inputs_.minimizedHome ? inputs_.minimizedHome(window)
                                                                              : std::nullopt;
            auto at = home_ ? spaceBins_.find(*home_) : spaceBins_.end();
            if (at != spaceBins_.end()) {
                desktopAt(at->second).minimized.push_back(std::move(record));
                ++placed_;
            } else {
                monitors_[static_cast<std::size_t>(home)].unplaced.push_back(std::move(record));
                ++unplaced_;
            }
            return;
        }
        desktopAt(*bin).windows.push_back(std::move(record));
        ++placed_;
        // These placements are the evidence the lists are later checked against. Hosted windows
        // stay out, because their desktop came from the callback and not from a Space the server
        // named.
        if (!hosted && currentBins_[static_cast<std::size_t>(bin->first)] == bin)
            placedOnCurrent_[bin->first].insert(window);
    }

    // Expects a bin made from the listed monitors and desktops; the indexes are not checked.
    SwitcherDesktop& desktopAt(const Bin& bin) {
        return monitors_[static_cast<std::size_t>(bin.first)].desktops[static_cast<std::size_t>(bin.second)];
    }

    // Compares, for each monitor with a known current Space, the windows the server lists there
    // with those placed there through accessibility. It has to run after all placements and before
    // the off-desktop pass.
    void checkPlausibility() {
        if (!spaceMembers_) return;
        std::vector<SpaceBinning::MembershipPair> pairs;
        for (std::size_t m = 0; m < monitors_.size(); ++m) {
            if (!currentSpaces_[m]) continue;
            SpaceBinning::MembershipPair pair;
            // A current Space without a list leaves the pair's membership empty; the pair still
            // takes part in the check.
            if (auto listed = spaceMembers_->find(*currentSpaces_[m]); listed != spaceMembers_->end())
                pair.membership = listed->second;
            if (auto placed = placedOnCurrent_.find(static_cast<std::int64_t>(m)); placed != placedOnCurrent_.end())
                pair.axPlaced = placed->second;
            pairs.push_back(std::move(pair));
        }
        if (SpaceBinning::membershipTrusted(static_cast<std::int64_t>(membership_.size()), pairs)) return;
        context_.logger().log(LogLevel::warn,
                              "switcher snapshot: membership lists fail the AX/nonempty sanity check — distrusting "
                              "SLSCopyWindowsWithOptionsAndTags this capture");
        // Only the per-Space lists go. The membership by window stays and is handed on with the
        // trust flag off.
        spaceMembers_.reset();
    }

    std::int64_t offDesktopPass() {
        // When the lists are not in force, the checked full-screen members replace whatever
        // membership those windows had: window 42, found on Space 9, gets just 9. Windows known to
        // have left full screen are passed over.
        if (!spaceMembers_)
            for (const auto& [window, member] : fullScreenMembers_)
                if (!leftFullScreen_.contains(window)) membership_[window] = {member.space};
        SwitcherSnapshot::OffDesktopScan scan;
        scan.isIgnored = inputs_.isIgnored;
        scan.contentFilter = inputs_.contentFilter;
        scan.isManagedWindow = inputs_.isManagedWindow;
        scan.hostedHome = inputs_.hostedHome;
        // The flag reflects both ways of losing the lists, a failed read and a failed plausibility
        // check.
        scan.membershipTrusted = spaceMembers_.has_value();
        scan.membership = membership_;
        scan.spaceBins = spaceBins_;
        scan.currentSpaces = currentSpaces_;
        return SwitcherSnapshot::appendOffDesktopWindows(context_, monitors_, seen_, scan);
    }

    // Adds minimized windows that are remembered by the minimizedEntries callback but were not met
    // in the earlier passes, and returns how many it added.
    std::int64_t rememberedMinimizedPass() {
        if (!inputs_.minimizedEntries) return 0;
        std::int64_t added = 0;
        for (const SwitcherMinimizedEntry& entry : inputs_.minimizedEntries()) {
            auto at = spaceBins_.find(entry.spaceID);
            // A window already handled or rejected stays as it is, and an entry whose Space is no
            // longer listed has no desktop to go to.
            if (seen_.contains(entry.windowID) || at == spaceBins_.end()) continue;
            SwitcherWindow record;
            record.app = entry.app;
            record.element = entry.element;
            record.windowID = entry.windowID;
            // The entry carries no window title here, so the application's name stands in for it.
            record.title = entry.app.localizedName.value_or("Window");
            record.appName = entry.app.localizedName.value_or("App");
            record.icon = context_.host().workspace().icon(entry.app.pid);
            if (entry.size) {
                record.width = entry.size->width;
                record.height = entry.size->height;
            }
            record.minimized = true;
            desktopAt(at->second).minimized.push_back(std::move(record));
            // Marked as seen so that a second entry for the same window is skipped.
            seen_.insert(entry.windowID);
            ++added;
        }
        return added;
    }

    // Fills gaps in the full-screen desktops from the cache and then stores the result for the
    // next capture. Runs last so that it stores what all the other passes have placed.
    void refreshFullScreenCache() {
        std::set<SpaceId> present;
        for (SwitcherMonitor& monitor : monitors_) {
            const std::vector<NativeFullscreenDestination> fullScreen = destinations(monitor.display);
            for (SwitcherDesktop& desktop : monitor.desktops) {
                if (!desktop.isFullscreen) continue;
                // Noted before the destination is looked up, so a desktop whose destination is
                // missing from this second query keeps its cache entry.
                present.insert(desktop.spaceID);
                auto destination = std::find_if(fullScreen.begin(), fullScreen.end(),
                                                [&](const auto& d) { return d.id == desktop.spaceID; });
                if (destination == fullScreen.end()) continue;
                // Remembered windows are added only while the server cannot tell the members. When
                // it can, a window it did not yield is forgotten by the overwrite below.
                if (!destination->membersKnown)
                    if (auto cached = cache_.find(desktop.spaceID); cached != cache_.end())
                        for (const SwitcherWindow& remembered : cached->second)
                            // Seen once listed, so a second desktop remembering it does not list it again.
                            if (stillInFullScreen(desktop, remembered)) {
                                desktop.windows.push_back(remembered);
                                seen_.insert(remembered.windowID);
                            }
                cache_[desktop.spaceID] = desktop.windows;
            }
        }
        // Drops the entries of full-screen Spaces that are not in this snapshot, so the cache does
        // not grow with Spaces that have been closed.
        std::erase_if(cache_, [&](const auto& entry) { return !present.contains(entry.first); });
    }

    // Decides whether a remembered window may be listed again. Definite evidence against it is
    // needed: an unknown on-screen state or an unreadable owner does not rule it out.
    bool stillInFullScreen(const SwitcherDesktop& desktop, const SwitcherWindow& remembered) {
        const WindowNumber window = remembered.windowID;
        if (seen_.contains(window)) return false;
        // Looks at the desktop itself too, in case a window is already in its list.
        if (std::any_of(desktop.windows.begin(), desktop.windows.end(),
                        [&](const SwitcherWindow& w) { return w.windowID == window; }))
            return false;
        if (isTerminated(context_, remembered.app)) return false;
        if (windowIsOnscreen(context_, window) == false) return false;
        // A different owner means that the window number now belongs to another process.
        if (auto owner = windowOwnerPID(context_, window); owner && *owner != remembered.app.pid) return false;
        if (remembered.element && reportsInvalid(bracketedMinimizedState(context_, *remembered.element)))
            return false;
        return !SwitcherSnapshot::hasLeftNativeFullScreen(
            context_, context_.spaceMover().bridgedSpacesForWindow(window), remembered.element);
    }

    ProcessContext& context_;
    const SwitcherSnapshot::Inputs& inputs_;
    // Belongs to the process context and outlives this object; changes made here are what the next
    // capture remembers.
    SwitcherFullScreenWindowCache& cache_;
    std::vector<SwitcherMonitor> monitors_;
    SwitcherSnapshot::SpaceBins spaceBins_;
    std::vector<std::optional<SpaceId>> currentSpaces_;
    // The slot of each monitor's current Space, none when that Space is not listed; indexed like
    // the monitors.
    std::vector<std::optional<Bin>> currentBins_;
    std::set<SpaceId> fullScreenSpaces_;
    std::map<WindowNumber, FullScreenMember> fullScreenMembers_;
    // None means that the server's lists are unreadable or distrusted.
    std::optional<std::map<SpaceId, std::set<WindowNumber>>> spaceMembers_;
    std::map<WindowNumber, std::vector<SpaceId>> membership_;
    // Windows that are settled, whether listed or deliberately left out.
    std::set<WindowNumber> seen_;
    std::set<WindowNumber> leftFullScreen_;
    std::map<std::int64_t, std::set<WindowNumber>> placedOnCurrent_;
    std::int64_t appCount_ = 0;
    std::int64_t windowCount_ = 0;
    // Counts only the accessibility pass; what later passes add is logged separately.
    std::int64_t placed_ = 0;
    std::int64_t unplaced_ = 0;
};

}  // namespace

SwitcherSnapshot SwitcherSnapshot::capture(ProcessContext& context, const Inputs& inputs) {
    // The object lives just for this call, so the references it keeps to the context and the
    // inputs stay valid throughout.
    return Capture(context, inputs).run();
}

}  // namespace kestrune
