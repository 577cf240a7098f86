/*
 * Decides whether a new window goes to a Smart Strip by rule, and keeps the marks that make this a
 * one-time decision. place answers hold until the metadata suffices or the window has settled, so
 * it is meant to be called again for the same window. Between calls the rules and observations
 * wait in smartRoutePending and the start time in smartRouteFirstSeen; a number in
 * smartRouteDecided is not routed again while the mark lasts. The remaining code ends, moves or
 * clears these marks when a window is placed by hand, renumbered or forgotten, or when the rules
 * change.
 */
#include "Kestrune/SmartStrips/SmartStripRouting.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"
#include "KestruneRules/Admission/WindowStateRecord.hpp"

#include <algorithm>

namespace kestrune {

namespace {

using Observed = SmartRoute::Observed<std::string>;
using Field = SmartRoute::MetadataField;

Observed routingObserved(const AXClient::TextRead& read) {
    switch (read.kind) {
        case AXClient::TextRead::Kind::value: return Observed::of(read.text);
        case AXClient::TextRead::Kind::absent: return Observed::absent();
        case AXClient::TextRead::Kind::unreadable: return Observed::unreadable();
    }
    // Reached only for a kind outside the enumerators, which is treated like a failed read.
    return Observed::unreadable();
}

std::string routingPrefix(WindowNumber window) { return "smart-strips: wid=" + std::to_string(window); }

}  // namespace

// Worked out from the current configuration on every call, so comparing the result with a waiting
// window's stored rules reveals an edit.
std::vector<SmartRoute::Rule> SmartStripRouting::rules() const {
    return SmartStripConfig::effective(manager_.context().configStore().config,
                                       manager_.context().host().processInfo().hostName())
        .rules;
}

bool SmartStripRouting::routesApplication(const std::optional<std::string>& bundleID) const {
    return bundleID && manager_.settings().labsSmartStripsEnabled() && !SmartRoute::candidates(bundleID, rules()).empty();
}

bool SmartStripRouting::rulesDiffer(const std::vector<SmartRoute::Rule>& a, const std::vector<SmartRoute::Rule>& b) {
    return a != b;
}

SmartRoute::Matcher SmartStripRouting::matcher(const std::vector<SmartRoute::Rule>& rules) const {
    ProcessContext& context = manager_.context();
    ProcessInfo& process = context.host().processInfo();
    return SmartRoute::Matcher(rules, process.environment().homeDirectory(), process.hostName(),
                               context.titlePatternOverruns().reporter());
}

void SmartStripRouting::log(const std::string& text) const { manager_.context().logger().log(LogLevel::info, text); }

// Ends the wait for good and returns the value that place hands on. It erases the pending entry,
// so a reference into that entry must not be used afterwards. The first-seen time stays, which
// lets place expire the decision later.
SmartRoute::Intake SmartStripRouting::ordinary(WindowNumber window, const std::string& reason) {
    SmartStripState& s = manager_.smartStrips;
    s.smartRouteDecided.insert(window);
    s.smartRoutePending.erase(window);
    log(routingPrefix(window) + " ordinary placement \u2014 " + reason);
    return SmartRoute::Intake::ordinary;
}

// A window already decided comes back as ordinary at once, even if it was routed before.
SmartRoute::Intake SmartStripRouting::place(WindowNumber window, const AXElement& element, const RunningApp& app) {
    SmartStripState& s = manager_.smartStrips;
    if (s.smartRouteDecided.contains(window)) return SmartRoute::Intake::ordinary;

    const std::vector<SmartRoute::Rule> allRules = rules();
    const std::vector<SmartRoute::Rule> candidates = SmartRoute::candidates(app.bundleIdentifier, allRules);
    // Tested before the empty check below, so a waiting window whose rules were all removed is
    // also settled rather than left pending.
    if (const auto pending = s.smartRoutePending.find(window);
        pending != s.smartRoutePending.end() && rulesDiffer(pending->second.rules, candidates))
        return ordinary(window, "rule changed");
    // Not recorded as a decision: if a rule for the application is added later, the window can
    // still be routed.
    if (candidates.empty()) return SmartRoute::Intake::ordinary;

    const double now = manager_.context().host().processInfo().uptime();
    // Drops the marks of any window first seen too long ago, this one included, in which case its
    // wait starts over. Numbers decided without a first-seen time are not reached here.
    for (auto seen = s.smartRouteFirstSeen.begin(); seen != s.smartRouteFirstSeen.end();) {
        if (now - seen->second > firstSeenLifetime) {
            s.smartRoutePending.erase(seen->first);
            s.smartRouteDecided.erase(seen->first);
            seen = s.smartRouteFirstSeen.erase(seen);
        } else {
            ++seen;
        }
    }
    // try_emplace keeps the earliest time, so repeated calls do not restart the wait. First seen
    // at uptime 100 and asked again at 103, a window has waited 3 seconds, which is held against
    // settleSeconds.
    const double firstSeen = s.smartRouteFirstSeen.try_emplace(window, now).first->second;
    const bool settled = now - firstSeen >= settleSeconds;

    auto [entry, fresh] = s.smartRoutePending.try_emplace(window);
    // The rules are stored as they stand at the first call. Both fields start as unreadable
    // because nothing has been read yet.
    if (fresh) {
        entry->second.rules = candidates;
        entry->second.observation = {app.bundleIdentifier, Observed::unreadable(), Observed::unreadable()};
    }

    const auto located = manager_.locateWindow(window);
    const bool landing = located && located->window && !located->window->isFloating() &&
                         !located->window->minimized && !located->window->hiddenByApp &&
                         !located->window->nativeFullscreenSuspended && located->canvas->key.spaceID != 0;
    // A window that is floating, minimized, hidden or not yet located may still land, so it is
    // held until the settle time runs out. The two refusals after this do not wait.
    if (!landing) return settled ? ordinary(window, "no resolved landing canvas") : SmartRoute::Intake::hold;
    Canvas& canvas = *located->canvas;
    if (!manager_.lanesAvailable(located->display) || !canvas.lanesEnabled)
        return ordinary(window, "Strips unsupported on this display");
    if (!canvas.groupMembers(window).empty()) return ordinary(window, "it is in a window group");

    readMetadata(entry->second, element, settled);

    // A copy, because route erases the entry from smartRoutePending before it reads these rules.
    const SmartRoutePending pending = entry->second;
    const SmartRoute::Verdict verdict = matcher(pending.rules).explain(pending.observation, settled).verdict;
    if (std::holds_alternative<SmartRoute::Verdict::Wait>(verdict.value)) return SmartRoute::Intake::hold;
    if (const auto* plain = std::get_if<SmartRoute::Verdict::Ordinary>(&verdict.value))
        return ordinary(window, SmartRoute::toString(plain->reason));
    return route(window, std::get<SmartRoute::Verdict::Route>(verdict.value), allRules, pending, *located->window,
                 canvas, located->display);
}

// Asks the matcher which field it would need next and reads nothing if there is none, so no
// accessibility call is spent on a verdict that is already clear. Before the settle time, one
// field is read per call.
void SmartStripRouting::readMetadata(SmartRoutePending& pending, const AXElement& element, bool settled) {
    const SmartRoute::Explanation probe = matcher(pending.rules).explain(pending.observation, false);
    const std::optional<Field> field =
        probe.nextMetadataField(settled ? std::nullopt : pending.lastMetadataRead, std::nullopt);
    if (!field) return;
    AXClient& client = manager_.context().axClient();
    // Once settled, both fields come from a single call, unless the probe still names this same
    // field when given it for both arguments.
    if (settled && probe.nextMetadataField(field, field) != field) {
        const AXClient::TitleAndDocumentRead both = client.readTitleAndDocument(element);
        pending.observation.title = routingObserved(both.title);
        pending.observation.documentPath = routingObserved(both.document);
    } else if (*field == Field::document) {
        pending.observation.documentPath = routingObserved(client.readDocument(element));
    } else {
        // Held in a named variable so that it lives through the title read on the next line.
        const auto bracket = client.withTimeout(element, readTimeout);
        pending.observation.title = routingObserved(client.readText(element, "AXTitle"));
    }
    pending.lastMetadataRead = field;
}

SmartRoute::Intake SmartStripRouting::route(WindowNumber window, const SmartRoute::Verdict::Route& verdict,
                                            const std::vector<SmartRoute::Rule>& allRules,
                                            const SmartRoutePending& pending, ManagedWindow& managed,
                                            Canvas& canvas, const DisplayInfo& display) {
    SmartStripState& s = manager_.smartStrips;
    // Marked before the plan is checked, so a window turned away as incompatible below stays
    // ordinary and is not tried again.
    s.smartRouteDecided.insert(window);
    s.smartRoutePending.erase(window);

    // verdict.rule indexes the application's own candidates, but the log gives the position in the
    // full list, counted from 1. With rules [r1, r2, r3] and candidates [r2, r3], index 1 means r3
    // and is logged as rule 3.
    std::size_t number = verdict.rule + 1;
    if (verdict.rule < pending.rules.size()) {
        const auto first = std::find(allRules.begin(), allRules.end(), pending.rules[verdict.rule]);
        if (first != allRules.end()) number = static_cast<std::size_t>(first - allRules.begin()) + 1;
    }
    const std::string prefix = routingPrefix(window) + " rule " + std::to_string(number) + " \u2192 " + verdict.strip;

    const LaneID lane(verdict.strip);
    // The return is planned before the membership is set, so a window that would be blocked does
    // not become a member at all.
    if (std::find(canvas.laneOrder.begin(), canvas.laneOrder.end(), lane) == canvas.laneOrder.end()) {
        const auto strips = SmartStripConfig::strips(manager_.context().configStore().config, true);
        const auto definition = std::find_if(strips.begin(), strips.end(),
                                             [&](const auto& strip) { return strip.id == verdict.strip; });
        if (definition != strips.end()) {
            const SmartStripReturn::Plan plan =
                manager_.smartReturnPlan(managed, verdict.strip, *definition, canvas, display);
            if (const auto* blocked = std::get_if<SmartStripReturn::Blocked>(&plan)) {
                log(prefix + ": ordinary placement \u2014 incompatible: wid=" + std::to_string(blocked->windowID) +
                    " of lane '" + blocked->lane.raw + "' would be a middle row");
                return SmartRoute::Intake::ordinary;
            }
        }
    }

    manager_.setSmartMembership(window, verdict.strip);
    // The old lane has to go after the membership is set and before placing: a member that still
    // sits in a listed lane is normally left there.
    canvas.laneOf.erase(window);
    manager_.placeSmartStripMembers(canvas, display);
    // Copied before normalizeArrangement runs, so the sync leaves out the windows that were
    // waiting for a new home until then.
    const std::set<WindowNumber> rehoming = canvas.pendingRehome;
    canvas.normalizeArrangement();
    manager_.syncSmartMembership(canvas, rehoming);
    manager_.scheduleRefresh(false, false, routedRefreshDelay);
    log(prefix + " on this Desktop (seated, no Kestrune raise)");
    return SmartRoute::Intake::routed;
}

// Placing a window by hand outranks the rules. The restored mark goes too, or the next placement
// could pull the window back to its remembered strip.
void SmartStripRouting::endClassification(WindowNumber window) {
    SmartStripState& s = manager_.smartStrips;
    s.smartRestoredMembers.erase(window);
    // The window's process is needed only for a pending create without an element.
    std::optional<std::optional<Pid>> pid;
    // The outer optional says whether the lookup was made, the inner one whether it found a
    // process, so a failed lookup is not repeated for each entry.
    const auto pidOfWindow = [&] {
        if (!pid) {
            const auto located = manager_.locateWindow(window);
            pid = located && located->window ? std::optional(located->window->pid) : std::nullopt;
        }
        return *pid;
    };
    Accessibility& ax = manager_.context().host().accessibility();
    std::erase_if(manager_.model.pendingCreates, [&](const PendingCreate& entry) {
        // Without an element, the process is the sole clue, so any such entry of the same process
        // is dropped. If the owner is unknown, the entry stays.
        if (!entry.element) {
            const auto owner = pidOfWindow();
            return owner && entry.pid == *owner;
        }
        // An unreadable number or 0 identifies no window, so the entry is kept.
        const auto number = axWindowNumber(ax, *entry.element);
        return number && *number != 0 && *number == window;
    });
    if (s.smartRouteFirstSeen.contains(window)) log(routingPrefix(window) + " classification ended \u2014 placed by you");
    s.smartRoutePending.erase(window);
    s.smartRouteDecided.insert(window);
}

// Clears the decided mark and the first-seen time as well, so a window that later carries this
// number starts afresh.
void SmartStripRouting::forget(WindowNumber window) {
    SmartStripState& s = manager_.smartStrips;
    manager_.setSmartMembership(window, std::nullopt);
    s.smartBlocked.erase(window);
    s.smartFullscreenReturns.erase(window);
    s.smartRestoredMembers.erase(window);
    s.smartRouteFirstSeen.erase(window);
    s.smartRoutePending.erase(window);
    s.smartRouteDecided.erase(window);
}

// The record is rekeyed first, because clearing the old number's membership further down also
// clears the strip in its record.
void SmartStripRouting::rekey(WindowNumber from, WindowNumber to) {
    WindowStateMemory& memory = manager_.stateMemory();
    if (WindowStateRecord::rekeyMembership(from, to, memory.entries, manager_.wallSeconds(), rekeyTimeToLive))
        memory.scheduleFlush();
    SmartStripState& s = manager_.smartStrips;
    if (const auto member = s.smartMembers.find(from); member != s.smartMembers.end()) {
        const std::string strip = member->second;
        manager_.setSmartMembership(to, strip);
    }
    manager_.setSmartMembership(from, std::nullopt);
    for (std::set<WindowNumber>* marks : {&s.smartBlocked, &s.smartFullscreenReturns, &s.smartRestoredMembers})
        if (marks->erase(from)) marks->insert(to);
    // A reincarnated window is never routed again.
    const bool decided = s.smartRouteDecided.erase(from) != 0;
    // The wait is not carried over. If 40 was seen but undecided and becomes 41, then 41 counts as
    // decided and stays where it is.
    s.smartRoutePending.erase(from);
    const bool seen = s.smartRouteFirstSeen.erase(from) != 0;
    if (decided || seen) s.smartRouteDecided.insert(to);
}

// Settles as ordinary the waiting windows whose candidate rules changed. They are gathered first
// because ordinary erases from smartRoutePending, the map being walked.
void SmartStripRouting::revalidatePending() {
    manager_.reconcileSmartStripDefinitions();
    SmartStripState& s = manager_.smartStrips;
    const std::vector<SmartRoute::Rule> allRules = rules();
    std::vector<WindowNumber> changed;
    for (const auto& [window, pending] : s.smartRoutePending)
        if (rulesDiffer(pending.rules, SmartRoute::candidates(pending.observation.bundleID, allRules)))
            changed.push_back(window);
    for (const WindowNumber window : changed) ordinary(window, "rule changed");
}

void SmartStripRouting::switched() {
    SmartStripState& s = manager_.smartStrips;
    if (manager_.settings().labsSmartStripsEnabled()) {
        manager_.reconcileSmartStripDefinitions();
    } else {
        // Windows waiting at switch-off count as decided, so switching on again does not suddenly
        // route them. Memberships are not touched here.
        for (const auto& entry : s.smartRoutePending) s.smartRouteDecided.insert(entry.first);
        s.smartRoutePending.clear();
        s.smartReturnInsertions.clear();
    }
    manager_.publishAllMinimaps();
}

}  // namespace kestrune
