/*
 * Sorts candidate windows into ones ready to host, ones to pass over until a later time or for
 * good, and ones left for another pass. verdicts() first filters by owner and groups the survivors
 * by pid, then runs one element search per pid and hands each element found to verdict(). The
 * three-way answer either adds a window to the result or writes a skip entry. Skips and search
 * cursors live in the manager's prewarm state, so they outlast the call; the skips are written
 * here but not consulted, and candidates are taken as given.
 */
#include "Kestrune/TileHosting/Prewarm.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>
#include <cmath>
#include <set>

// A verdict for each candidate: its owner checked, its element found by
// remote token (never by listing an application's windows, and resuming
// where the last pass stopped), then its Accessibility reads and rules.

namespace kestrune {

namespace {

constexpr double prewarmOwnerRetrySeconds = 5;
constexpr double prewarmRetrySeconds = 30;
constexpr double prewarmSlowAppSeconds = 60;
// Both the end of the id search and the cap on a stored cursor; a probe that continues from here
// has nothing left to look at.
constexpr std::uint64_t prewarmElementIdLimit = 4096;
// Added to the host's uptime to form the deadline of one search. Each owner gets its own
// allowance, so a pass over three owners may spend about 0.09 seconds searching.
constexpr double prewarmProbeSeconds = 0.03;
constexpr double prewarmMinimumWidth = 240;
constexpr double prewarmSpanTolerance = 2;

}  // namespace

// The now argument only feeds the skip times, while the search deadline comes from the host's
// uptime. The deferred count covers candidates that were left without a decision and without a
// skip entry, so nothing recorded here holds them back next time.
WindowManager::PrewarmVerdicts Prewarm::verdicts(WindowManager& manager, const std::vector<Candidate>& candidates,
                                                 double now) {
    WindowManager::PrewarmVerdicts out;
    ProcessContext& context = manager.context();
    Logger& logger = context.logger();
    Host& host = context.host();
    auto& skips = manager.prewarm.prewarmSkip;
    auto& cursors = manager.prewarm.prewarmCursor;
    const Pid ownPid = host.processInfo().ownPid();
    const WindowLevels& levels = context.axClient().windowLevels();

    // Owners first: at most three candidates go on to the element search.
    std::map<Pid, std::vector<Candidate>> groups;
    std::size_t accepted = 0;
    for (const Candidate& candidate : candidates) {
        // Only accepted candidates use up the limit; refused ones do not. With a limit of three
        // and five eligible windows, the last two are deferred before their owner is even looked
        // up.
        if (accepted >= perPass) {
            ++out.deferred;
            continue;
        }
        const auto owner = windowOwnerAndLayer(host.graphics(), candidate.wid);
        if (!owner) {
            // An owner that can't be read may be a passing state, so this gets the shortest delay
            // instead of a lasting refusal.
            skips[candidate.wid] = now + prewarmOwnerRetrySeconds;
            continue;
        }
        // A window of this process gets no application on purpose, which sends it to the refusal
        // below together with windows whose application isn't found.
        const auto app = owner->first == ownPid ? std::nullopt : host.workspace().application(owner->first);
        if (WindowAdmission::isManageableLevel(owner->second, levels) && app &&
            app->policy == ActivationPolicy::regular && !app->terminated) {
            groups[owner->first].push_back(candidate);
            ++accepted;
            continue;
        }
        skips[candidate.wid] = never;
        logger.log(LogLevel::info,
                   "tileHost: prewarm not eligible wid=" + std::to_string(candidate.wid) + " reason=owner layer/policy");
    }

    // Then one element search per owner, in ascending pid order.
    AXPrivate& axPrivate = context.axPrivate();
    for (const auto& [pid, group] : groups) {
        const auto app = host.workspace().application(pid);
        if (!app) continue;
        const auto stored = cursors.find(pid);
        // Without a stored cursor the search starts at id 0. The clamp keeps the start from lying
        // beyond the end of the range.
        const std::uint64_t cursor =
            stored == cursors.end() ? std::uint64_t{0} : std::min(stored->second, prewarmElementIdLimit);
        // Being a set, it asks for a window once even if two candidates name it; the loop over the
        // group below still gives each candidate its own outcome.
        std::set<WindowNumber> wanted;
        for (const auto& candidate : group) wanted.insert(candidate.wid);
        const auto probe = axPrivate.windowElementsByRemoteToken(pid, wanted, cursor, prewarmElementIdLimit,
                                                                 host.processInfo().uptime() + prewarmProbeSeconds);
        // Only the wanted windows count: a token that names another window finds nothing.
        const bool allFound =
            std::all_of(wanted.begin(), wanted.end(), [&](WindowNumber wid) { return probe.windows.contains(wid); });
        // Once every wanted window is found the place no longer matters, and a later search for
        // this pid starts from 0. Otherwise the next pass goes on where this one stopped.
        if (allFound) cursors.erase(pid);
        else cursors[pid] = std::min(probe.continueId, prewarmElementIdLimit);
        // For whole ids this means reaching the limit: continuing at 4095 still leaves one id to
        // try, continuing at 4096 leaves none. A slow application counts as exhausted too,
        // wherever its search stopped.
        const bool exhausted = probe.continueId > prewarmElementIdLimit - 1 || probe.slow;
        for (const Candidate& candidate : group) {
            const std::string idText = std::to_string(candidate.wid);
            const auto element = probe.windows.find(candidate.wid);
            if (element != probe.windows.end()) {
                Verdict verdict = Prewarm::verdict(manager, candidate, *app, element->second);
                if (auto* ready = std::get_if<Verdict::Ready>(&verdict.value)) {
                    // Ready windows are collected per candidate key. The first one creates the
                    // entry and supplies its display; later ones with the same key only append
                    // their window.
                    auto entry = out.ready.find(candidate.key);
                    if (entry == out.ready.end())
                        entry = out.ready.emplace(candidate.key, WindowManager::PrewarmReadyDesktop{candidate.display, {}})
                                    .first;
                    entry->second.windows.push_back(std::move(*ready));
                } else if (const auto* refused = std::get_if<Verdict::Never>(&verdict.value)) {
                    skips[candidate.wid] = never;
                    logger.log(LogLevel::info,
                               "tileHost: prewarm not eligible wid=" + idText + " reason=" + refused->reason);
                } else {
                    // Ready and Never are ruled out above, so Retry is the alternative left;
                    // std::get would throw on another one.
                    const auto& retry = std::get<Verdict::Retry>(verdict.value);
                    skips[candidate.wid] = now + prewarmRetrySeconds;
                    logger.log(LogLevel::warn, "tileHost: prewarm skipped wid=" + idText + " reason=" + retry.reason);
                }
            } else if (exhausted) {
                // Drops the cursor stored just above, so the attempt after the delay searches from
                // 0 again. Keeping a cursor of 4096 would leave that attempt an empty range.
                cursors.erase(pid);
                skips[candidate.wid] = now + (probe.slow ? prewarmSlowAppSeconds : prewarmRetrySeconds);
                logger.log(LogLevel::warn, "tileHost: prewarm no token wid=" + idText + " pid=" + std::to_string(pid) +
                                               (probe.slow ? " reason=slow app" : " reason=id search exhausted"));
            } else {
                // Ids remain, so no skip is written. If the probe stopped at 1500, the cursor
                // holds 1500 and the next pass continues there.
                ++out.deferred;
            }
        }
    }
    return out;
}

// Runs its checks in order and returns at the first that fails. Something that could not be read
// gives Retry, since a later read may succeed; a settled property of the window or a rule gives
// Never. Only a window that passes them all is built into a ManagedWindow.
Prewarm::Verdict Prewarm::verdict(WindowManager& manager, const Candidate& candidate, const RunningApp& app,
                                  const AXElement& element) {
    using Retry = Verdict::Retry;
    using Never = Verdict::Never;
    ProcessContext& context = manager.context();
    AXClient& ax = context.axClient();
    const auto standard = ax.isStandardWindow(element);
    // An empty result means the role could not be read, which must stay apart from a definite no:
    // the first is tried again, the second is final.
    if (!standard) return {Retry{"role unreadable"}};
    if (!*standard) return {Never{"not a standard window"}};
    const auto spaces = context.skyLight().spacesForWindow(candidate.wid);
    switch (ax.geometryWritability(element, spaces)) {
    case AXClient::GeometryWritability::movableOnly: return {Never{"float-only"}};
    case AXClient::GeometryWritability::notTileable: return {Never{"not tileable"}};
    case AXClient::GeometryWritability::unreadable: return {Retry{"tileability unknown"}};
    case AXClient::GeometryWritability::movableAndResizable: break;
    }
    std::optional<std::string> title;
    {
        // The messaging timeout goes back to the default when the bracket ends.
        const auto bracket = ax.withTimeout(element, AXClient::shortTimeout);
        title = ax.readString(element, "AXTitle");
    }
    if (!title) return {Retry{"title unreadable"}};
    const auto& rules = manager.rules->rules();
    const auto overrun = context.titlePatternOverruns().reporter();
    const auto& bundle = app.bundleIdentifier;
    if (RuleResolver::resolvedIsIgnored(rules, bundle, std::string_view(*title), overrun) == true)
        return {Never{"ignore rule"}};
    const auto frame = ax.readFrame(element);
    if (!frame) return {Retry{"frame unreadable"}};
    if (!candidate.display.visibleFrame.contains(*frame))
        return {Retry{"frame outside display " + overviewRectText(*frame)}};

    auto window = ManagedWindow::create(app, element, candidate.wid, *title, 0);
    window->canvasX = 0;
    const StripLayout::Configuration current = currentLayoutConfiguration(manager.settings());
    const Axis axis = candidate.display.mainAxis;
    const bool horizontal = axis.isHorizontal();
    // Main-axis length left between the two outer gaps: an extent of 1500 with a gap of 10 gives
    // 1480. The floor of 1 keeps the width positive when the gaps use up the display.
    const double room = std::max(axis.mainExtent(candidate.display.visibleFrame) -
                                     2 * (horizontal ? current.outerGapHorizontal : current.outerGapVertical),
                                 1.0);
    // The cross axis takes the other gap setting, so the two choices must stay mirrored.
    const double crossUsable = std::max(axis.crossExtent(candidate.display.visibleFrame) -
                                            2 * (horizontal ? current.outerGapVertical : current.outerGapHorizontal),
                                        1.0);
    const auto record = manager.stateMemory().entry(candidate.wid, bundle);
    const bool seeded = record && record->seeded.value_or(false);
    bool stretched = false;
    // A seeded record supplies a width but does not settle floating, so the float rule still
    // applies to it. For a full record the recorded floating state decides instead, and the rule
    // is not asked.
    if (!record || seeded) {
        if (RuleResolver::resolvedIsFloating(rules, bundle, *title, overrun) == true) return {Never{"float rule"}};
        if (seeded) {
            // The cap is applied last and wins over the minimum: a recorded 180 is raised to 240,
            // but with a room of 200 the result is 200.
            window->requestedWidth = std::min(room, std::max(record->width, prewarmMinimumWidth));
        } else if (!RuleResolver::resolvedWidthFraction(rules, bundle, *title, overrun) &&
                   std::abs(axis.crossExtent(*frame) - crossUsable) <= prewarmSpanTolerance) {
            // A window that already fills the cross axis keeps its present main-axis size, unless
            // a width rule exists. With 900 usable, a cross extent from 898 to 902 counts as
            // filling.
            window->requestedWidth = std::min(room, std::max(axis.mainExtent(*frame), prewarmMinimumWidth));
        } else {
            window->requestedWidth = manager.initialWidth(app, *title, candidate.display);
        }
    } else {
        if (record->isFloating) return {Never{"floating"}};
        window->requestedWidth = std::min(room, std::max(record->width, prewarmMinimumWidth));
        // The saved width is capped to the room but, unlike the requested one, not raised to the
        // minimum; a missing one stays missing.
        window->savedWidth = record->savedWidth ? std::optional(std::min(room, *record->savedWidth)) : std::nullopt;
        stretched = record->autoStretched;
    }
    manager.restoreSmartStripMembership(*window);
    return {Verdict::Ready{std::move(window), *frame, stretched}};
}

}  // namespace kestrune
