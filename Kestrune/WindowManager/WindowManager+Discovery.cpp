/*
 * Finds windows that the window server knows but an application's accessibility list left out, and
 * adds them to the scan. Candidates come from the current Desktops and from hidden applications.
 * Their elements are sought by remote token within a time budget, and `refreshing` keeps the
 * elements found, a resume cursor for each process and a list of windows to skip from one pass to
 * the next. Each pass prunes that state to the present candidates before it probes, then checks
 * and classifies the cached elements. Cursors left at the end mean unfinished work and lead to
 * another refresh.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/WindowManager/HiddenAppWindowRow.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// Seconds one pass may spend on probing, shared by all applications.
constexpr double discoveryBudget = 0.03;
// A probe that gets this far counts as having searched everything.
constexpr std::uint64_t discoveryProbeLimit = 4096;
// How long a window is left alone after a fruitless search or an unsuitable role.
constexpr double discoverySkipSeconds = 300;
constexpr double hiddenScanQuietSeconds = 5;
constexpr double discoveryFollowUpDelay = 0.25;

const std::string discoveryRoleNames[] = {"AXRole", "AXSubrole"};

std::string discoverySpacesText(const std::vector<SpaceId>& spaces) {
    std::string text = "[";
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(spaces[i]);
    }
    text += ']';
    return text;
}

}  // namespace

void WindowManager::discoverUnvendedWindows(ApplicationScan& scan,
                                            const std::optional<std::set<WindowNumber>>& eligible,
                                            const std::map<WindowNumber, Pid>& owners,
                                            const std::set<SpaceId>& currentSpaces) {
    AXPrivate& tokens = context_.axPrivate();
    if (!tokens.hasRemoteTokenFunctions()) return;

    std::map<Pid, std::size_t> pidIndex;
    std::set<WindowNumber> reported;
    for (std::size_t i = 0; i < scan.entries.size(); ++i) {
        const auto& windows = scan.entries[i].windows;
        // An absent list differs from an empty one: such an application is not indexed, so nothing
        // is sought for it. Indexed entries therefore have a list that can be appended to at the
        // end.
        if (!windows) continue;
        pidIndex.emplace(scan.entries[i].app.pid, i);
        for (const ApplicationScan::Window& window : *windows) reported.insert(window.windowID);
    }

    ProcessInfo& info = context_.host().processInfo();
    SkyLight& skyLight = context_.skyLight();
    auto& elements = refreshing.unvendedElements;
    auto& cursors = refreshing.unvendedCursor;
    auto& skips = refreshing.unvendedSkip;
    const double now = info.uptime();

    std::map<WindowNumber, Pid> candidateOwners;
    std::map<Pid, std::set<WindowNumber>> wanted;
    const auto consider = [&](WindowNumber window, Pid pid) {
        // Recorded before the skip test, because the pruning below drops the skip of any window
        // that has no candidate owner.
        candidateOwners[window] = pid;
        const auto skip = skips.find(window);
        // A skip holds only for the process it was noted for, so a window number that turns up
        // under another one is probed again. Noted at 100, it lasts until just before 400.
        if (skip != skips.end() && skip->second.pid == pid && now < skip->second.until) return;
        wanted[pid].insert(window);
    };
    // Without an eligible set the current Desktops yield nothing, and only hidden applications are
    // considered.
    if (eligible)
        for (const SpaceId space : currentSpaces) {
            const auto listed = skyLight.windowsOnSpace(space, false);
            if (!listed) continue;
            for (const WindowNumber window : *listed) {
                if (reported.contains(window) || !eligible->contains(window)) continue;
                const auto owner = owners.find(window);
                if (owner == owners.end() || !pidIndex.contains(owner->second)) continue;
                consider(window, owner->second);
            }
        }
    const auto hidden = hiddenAppCandidates(scan.entries, pidIndex, reported, currentSpaces, now);
    for (const auto& [window, pid] : hidden) consider(window, pid);

    // Drops the element of a window that is no longer a candidate or is being skipped.
    std::erase_if(elements, [&](const auto& item) {
        const auto owner = candidateOwners.find(item.first);
        return owner == candidateOwners.end() || !wanted.contains(owner->second) ||
               !wanted.at(owner->second).contains(item.first);
    });
    std::erase_if(skips, [&](const auto& item) {
        const auto owner = candidateOwners.find(item.first);
        return owner == candidateOwners.end() || owner->second != item.second.pid || !(now < item.second.until);
    });
    std::erase_if(cursors, [&](const auto& item) { return !wanted.contains(item.first); });

    // Probing, one application after another, until the budget is spent.
    const double deadline = now + discoveryBudget;
    for (const auto& [pid, windows] : wanted) {
        std::set<WindowNumber> missing;
        for (const WindowNumber window : windows)
            if (!elements.contains(window)) missing.insert(window);
        if (missing.empty()) {
            cursors.erase(pid);
            continue;
        }
        // Once the budget is spent, a cursor at 0 marks the process as still to be done, so the
        // follow-up below is scheduled. try_emplace leaves an earlier position untouched.
        if (info.uptime() >= deadline) {
            cursors.try_emplace(pid, 0);
            continue;
        }
        const auto cursor = cursors.find(pid);
        const std::uint64_t start = cursor == cursors.end() ? 0 : cursor->second;
        const auto probe = tokens.windowElementsByRemoteToken(pid, missing, start, discoveryProbeLimit, deadline);
        // A slow application is given up just like an exhausted search. With three windows
        // missing, two found and continueId at the limit, the third is skipped for 300 seconds and
        // the cursor goes. With continueId at 1500 and no slowness, the cursor becomes 1500 and
        // the next pass resumes there.
        const bool givenUp = probe.slow || probe.continueId >= discoveryProbeLimit;
        if (probe.windows.size() >= missing.size()) {
            cursors.erase(pid);
        } else if (givenUp) {
            cursors.erase(pid);
            for (const WindowNumber window : missing)
                if (!probe.windows.contains(window))
                    skips[window] = RefreshState::SkipUntil{pid, now + discoverySkipSeconds};
        } else {
            cursors[pid] = probe.continueId;
        }
        for (const auto& [window, element] : probe.windows) {
            elements[window] = element;
            std::string line = "discovery: wid=" + std::to_string(window) + " pid=" + std::to_string(pid);
            if (hidden.contains(window))
                line += " of a hidden app — resolved by token spaces=" +
                        discoverySpacesText(skyLight.spacesForWindow(window));
            else
                line += " on a current Desktop but not in kAXWindows — resolved by token";
            context_.logger().log(LogLevel::info, line);
        }
    }

    // Only elements that still name their own window enter the scan.
    Accessibility& accessibility = context_.host().accessibility();
    AXClient& ax = context_.axClient();
    for (const auto& [pid, windows] : wanted) {
        std::vector<std::pair<WindowNumber, AXElement>> valid;
        for (const WindowNumber window : windows) {
            const auto cached = elements.find(window);
            if (cached == elements.end()) continue;
            // A cached element can outlive its window or come to name another. It is then erased,
            // and a later pass searches again if the window is still wanted.
            if (axWindowNumber(accessibility, cached->second) == window) valid.emplace_back(window, cached->second);
            else elements.erase(cached);
        }
        auto& entry = scan.entries[pidIndex.at(pid)];
        for (const auto& [window, element] : valid) {
            std::optional<WindowAdmission::WindowKind> kind;
            {
                // The inner scope ends the timeout bracket right after this one read.
                const auto bracket = ax.withTimeout(element);
                kind = AXClient::windowKind(ax.copyMultipleAttributes(element, discoveryRoleNames));
            }
            // An unreadable role notes no skip, so the cached element gets another try on the next
            // pass. A role read as `other` is a firm answer and is skipped.
            if (!kind) continue;
            if (*kind == WindowAdmission::WindowKind::other) {
                skips[window] = RefreshState::SkipUntil{pid, now + discoverySkipSeconds};
                continue;
            }
            // A hidden application's auxiliary window gets a second test by its full screen
            // button. No verdict leaves it out of this pass only; a verdict other than standard
            // skips it for longer.
            if (hidden.contains(window) && *kind == WindowAdmission::WindowKind::auxiliary) {
                const auto verdict = HiddenAppWindows::kind(kind, ax.hasFullScreenButton(element));
                if (!verdict) continue;
                if (*verdict != WindowAdmission::WindowKind::standard) {
                    skips[window] = RefreshState::SkipUntil{pid, now + discoverySkipSeconds};
                    continue;
                }
                kind = verdict;
            }
            // Auxiliary windows enter the scan as well but are not counted in these totals.
            if (*kind == WindowAdmission::WindowKind::standard) {
                scan.stdWins += 1;
                scan.withID += 1;
            }
            entry.windows->push_back({element, window, *kind});
            if (!scan.spacesByWindow.contains(window)) scan.spacesByWindow[window] = skyLight.spacesForWindow(window);
        }
    }

    // A refresh that is already waiting is left as it is.
    if (!cursors.empty() && !refreshing.refreshWork) scheduleRefresh(false, false, discoveryFollowUpDelay);
}

// Returns the hidden applications' windows that are in neither the accessibility lists nor a
// canvas, with their owners.
std::map<WindowNumber, Pid> WindowManager::hiddenAppCandidates(const std::vector<ApplicationScan::Entry>& entries,
                                                               const std::map<Pid, std::size_t>& pidIndex,
                                                               const std::set<WindowNumber>& reported,
                                                               const std::set<SpaceId>& currentSpaces, double now) {
    std::map<Pid, bool> hidden;
    std::set<Pid> hiddenPids;
    for (const auto& [pid, at] : pidIndex)
        if (entries[at].app.hidden) {
            // The key set says which applications are hidden; the value says whether their
            // activation policy is regular.
            hidden[pid] = entries[at].app.policy == ActivationPolicy::regular;
            hiddenPids.insert(pid);
        }

    auto& quiet = refreshing.hiddenScanQuiet;
    // After a scan that found nothing, the window list is not read again while the hidden
    // processes and current Spaces stay the same. Empty at 100, it answers at once until 105, but
    // hiding one more application forces a scan.
    if (quiet && quiet->pids == hiddenPids && quiet->spaces == currentSpaces && now < quiet->until) return {};
    quiet.reset();
    if (hidden.empty()) return {};

    const auto list = context_.host().graphics().windowList(windowListOption::all, 0);
    const PlistArray* descriptions = list ? list->asArray() : nullptr;
    // One entry that is not a dictionary rejects the whole list. No quiet period is set, so the
    // next pass reads it again.
    if (!descriptions ||
        !std::all_of(descriptions->begin(), descriptions->end(), [](const PlistValue& v) { return v.asDictionary(); }))
        return {};
    std::vector<HiddenAppWindows::Row> rows;
    for (const PlistValue& description : *descriptions)
        if (auto row = hiddenAppWindowRow(*description.asDictionary(), hidden)) rows.push_back(*row);

    std::set<WindowNumber> known = reported;
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows) known.insert(window->windowID);

    SkyLight& skyLight = context_.skyLight();
    std::map<WindowNumber, Pid> candidates;
    const auto found = HiddenAppWindows::candidates(rows, hidden, known, context_.axClient().windowLevels());
    for (const auto& [pid, windows] : found)
        for (const WindowNumber window : windows) {
            // Windows on no Space or on a current one stay. With Space 3 current, a window on 3
            // and 5 is kept and one only on 5 is left out.
            const auto spaces = skyLight.spacesForWindow(window);
            if (spaces.empty() || std::any_of(spaces.begin(), spaces.end(),
                                              [&](SpaceId space) { return currentSpaces.contains(space); }))
                candidates[window] = pid;
        }
    if (candidates.empty()) quiet = HiddenScanQuiet{std::move(hiddenPids), currentSpaces, now + hiddenScanQuietSeconds};
    return candidates;
}

}  // namespace kestrune
