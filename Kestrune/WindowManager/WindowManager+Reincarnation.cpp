/*
 * Finds a successor for windows a reconcile pass is about to drop, among live windows on the same
 * display that no canvas manages. The returned map holds each rescued old number with its new one;
 * a number mapped to itself marks a record that is only shielded for now and was not re-keyed.
 * Candidates are collected once and each match uses one up. A re-key first clears or moves what
 * other tables hold under the old number, then changes the record itself, and the flow anchor
 * follows at the end.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/DisplayOverlap.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneRules/Admission/WindowReincarnation.hpp"

#include <string>

// Applications that rebuild a window under a new number (a tab torn off and
// merged back, an identity change) would otherwise cost the user its slot and
// width: the old record takes the new number instead of being forgotten.

namespace kestrune {

namespace {

using Tileability = WindowAdmission::PhysicalTileability;

constexpr double minOverlap = 0.9;
constexpr double deferredShieldSeconds = 1.0;

// The entry points into the caller's list of live windows, so a candidate must not outlive that
// list.
struct Candidate {
    const LiveEntry* entry = nullptr;
    Rect frame;
};

}  // namespace

std::map<WindowNumber, WindowNumber> WindowManager::reconcileReincarnations(
    const std::vector<std::shared_ptr<ManagedWindow>>& removed, const std::vector<LiveEntry>& liveOnSpace,
    Canvas& canvas, const std::vector<DisplayInfo>& displays, double now) {
    std::map<WindowNumber, WindowNumber> result;
    if (removed.empty()) return result;

    // Gathered from every canvas, not only this one, so that a live window managed elsewhere is
    // never taken as a successor.
    std::set<WindowNumber> allManaged;
    for (const auto& [key, other] : model.canvases)
        for (const auto& window : other->windows) allManaged.insert(window->windowID);
    const bool probeOnly = context_.host().processInfo().environment().variable("KESTRUNE_JQX246_MC_PROBE") == "1";
    const std::set<WindowNumber> fixtures = probeOnly ? context_.jqx246FixtureIDs() : std::set<WindowNumber>{};

    AXClient& ax = context_.axClient();
    std::vector<Candidate> candidates;
    for (const LiveEntry& entry : liveOnSpace) {
        if (entry.tileability == Tileability::reject || allManaged.count(entry.wid)) continue;
        if (probeOnly && !fixtures.count(entry.wid)) continue;
        std::optional<Rect> frame;
        {
            const auto bracket = ax.withTimeout(entry.element);
            frame = ax.readFrame(entry.element);
        }
        if (!frame) continue;
        // A window that straddles displays counts for the one it overlaps most; without an overlap
        // it is no candidate.
        const auto overlapped = displayWithLargestOverlap(displays, *frame);
        if (!overlapped || overlapped->uuid != canvas.key.displayUUID) continue;
        candidates.push_back({&entry, *frame});
    }

    Logger& logger = context_.logger();
    for (const auto& windowPtr : removed) {
        ManagedWindow& w = *windowPtr;
        if (candidates.empty() || !w.lastManagedRect) continue;
        std::vector<WindowReincarnation::Candidate> rules;
        rules.reserve(candidates.size());
        // Built in the order of the candidates, so the index that comes back is valid for both
        // lists. It is rebuilt for each removed window because matches shrink the candidates.
        for (const Candidate& c : candidates) rules.push_back({c.entry->wid, c.entry->app.pid, c.frame});
        const auto index = WindowReincarnation::matchIndex(w.pid, *w.lastManagedRect, rules, minOverlap);
        if (!index) continue;
        // Refers to the caller's entry and not to the candidate, so it stays valid after the erase
        // below.
        const LiveEntry& c = *candidates[*index].entry;
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(*index));

        if (c.tileability == Tileability::deferred) {
            // The first deferred match starts the clock and later ones keep it: started at 10.0, a
            // pass at 10.4 still passes 10.0 as the start. While the shield holds, the
            // self-mapping makes applyRemovals keep the window; afterwards there is no entry and
            // the removal goes ahead.
            const double since = w.deferredReincarnationSince.value_or(now);
            w.deferredReincarnationSince = since;
            if (WindowReincarnation::deferredShieldActive(since, now, deferredShieldSeconds))
                result[w.windowID] = w.windowID;
            continue;
        }

        const WindowNumber old = w.windowID;
        const WindowNumber fresh = c.wid;
        w.isReincarnated = true;
        model.contentPolicyTitles.erase(old);
        model.contentPolicyTitles.erase(fresh);
        // The cleanup from here on runs while the record still carries its old number and element,
        // which is what those tables know it by.
        observers().dropObservedWindow(old);
        forgetWindowSideState(w, "reconcileReincarnations(removed:liveOnSpace:canvas:displays:now:)");
        rekeyLimelightWindow(old, fresh);
        rekeyWindowState(old, fresh);
        forgetLimelightWindow(old);
        rekeyFloatHost(old, fresh);
        floats.floatHostSentAway.erase(old);
        canvas.reKeyWindow(old, fresh);
        w.windowID = fresh;
        w.element = c.element;
        w.resetPresenceEvidence();
        // The learned size limits belonged to the old window.
        w.minMain.reset();
        w.maxMain.reset();
        w.minCross.reset();
        w.isDialogFloat = c.tileability == Tileability::floatOnly && c.isDialog;
        // A tiled window whose successor can only float becomes a float here. The hold is released
        // under the new number because the canvas was re-keyed above.
        if (c.tileability == Tileability::floatOnly && !w.isFloating()) {
            w.setFloating(true);
            w.nativeFullscreenResumed = false;
            w.parked = false;
            w.parkedOrigin.reset();
            canvas.releaseHold(fresh);
            logger.log(LogLevel::info, "float-only wid=" + std::to_string(fresh) + " '" +
                                           oneLineTitle(w.lastKnownTitle) + "' (adopted as a float)");
        }
        observers().observeApp(c.app);
        result[old] = fresh;
        logger.log(LogLevel::info, "reincarnate wid=" + std::to_string(fresh) + " \u2190 old=" + std::to_string(old) +
                                       " '" + oneLineTitle(w.lastKnownTitle) + "' (tab/identity change, slot kept)");
    }

    // A shielded window maps to itself and leaves the anchor as it is.
    if (const auto anchor = flowAnchorID()) {
        const auto moved = result.find(*anchor);
        // Setting the anchor republishes the minimaps it moved between.
        if (moved != result.end() && moved->second != *anchor) setFlowAnchorID(moved->second);
    }
    return result;
}

}  // namespace kestrune
