/*
 * Decides whether a window is ignored when an application's rules depend on the window title, and
 * remembers title, remote token and verdict per window in model.contentPolicyTitles.
 * contentPolicyVerdict answers from a given title where it can, and otherwise finds an element for
 * the window, checks that it still reaches it and reads the title. The remaining methods record
 * titles of managed windows, or build re-evaluated and pruned copies of the records without
 * touching the model.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// One pass over many windows spends at most this much on remote reads.
constexpr double contentPolicyBudget = 0.03;
// The budget is checked between calls, so this timeout is what limits an ownership read already
// under way.
constexpr double contentPolicyReadTimeout = 0.25;
// The probe for an element nobody holds tries ids below this.
constexpr std::uint64_t contentPolicyProbeLimit = 4096;

Bytes contentPolicyBytes(const RemoteToken& token) { return Bytes(token.begin(), token.end()); }

// The stored bytes must have exactly the token's length; the copy into the fixed-size token would
// otherwise overrun it or leave part of it unset.
std::optional<RemoteToken> contentPolicyToken(const Bytes& bytes) {
    RemoteToken token;
    if (bytes.size() != token.size()) return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), token.begin());
    return token;
}

/// Who owns each window the list names; the first entry of a number counts.
using ContentPolicyListedOwners = std::map<WindowNumber, std::optional<Pid>>;

// Entries that are no dictionary or lack a window number are skipped. An entry without a pid stays
// in the map with an empty owner, which is different from not being listed.
ContentPolicyListedOwners contentPolicyListedOwners(const PlistArray& windowList) {
    using namespace windowListFields;
    ContentPolicyListedOwners owners;
    for (const PlistValue& value : windowList) {
        const auto* entry = value.asDictionary();
        if (!entry) continue;
        if (const auto number = windowNumber(field(*entry, "kCGWindowNumber")))
            owners.emplace(*number, windowListFields::pid(field(*entry, "kCGWindowOwnerPID")));
    }
    return owners;
}

/// Without a list every window counts as listed; an entry without an owner counts for any process.
bool contentPolicyListedFor(const ContentPolicyListedOwners* owners, WindowNumber windowID, Pid pid) {
    if (!owners) return true;
    const auto found = owners->find(windowID);
    // If the list gives window 42 to pid 7, then 42 passes for pid 7 and fails for pid 8. If 42
    // has no owner, both pass. A window 43 that is not listed fails for either.
    return found != owners->end() && (!found->second || *found->second == pid);
}

// Keep returns the record to store, changed or not, or nothing to drop it. The source is walked in
// key order, so the end of the output is always the right insertion hint.
template <typename Keep>
std::map<WindowNumber, ContentPolicyTitle> keptContentPolicyTitles(
    const std::map<WindowNumber, ContentPolicyTitle>& records, Keep keep) {
    std::map<WindowNumber, ContentPolicyTitle> out;
    for (const auto& [wid, record] : records)
        if (std::optional<ContentPolicyTitle> kept = keep(wid, record))
            out.emplace_hint(out.end(), wid, std::move(*kept));
    return out;
}

}  // namespace

// Number and pid must both match, so a number now used by another process does not yield the wrong
// window.
std::shared_ptr<ManagedWindow> WindowManager::managedWindow(WindowNumber windowID, Pid pid) const {
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows)
            if (window->windowID == windowID && window->pid == pid) return window;
    return nullptr;
}

void WindowManager::recordContentPolicyTitle(const ManagedWindow& window) {
    const auto& rules = this->rules->rules();
    const auto& bundle = window.app.bundleIdentifier;
    if (!RuleResolver::hasTitleSensitiveIgnore(rules, bundle)) return;
    const auto token = context_.axPrivate().axRemoteTokenCreate(window.element);
    // Without a token the window could not be reached again later, so nothing is written and an
    // existing record stays as it is.
    if (!token) return;
    const auto verdict = RuleResolver::resolvedIsIgnored(rules, bundle, std::string_view(window.lastKnownTitle),
                                                         context_.titlePatternOverruns().reporter());
    model.contentPolicyTitles[window.windowID] =
        ContentPolicyTitle{window.pid, contentPolicyBytes(*token), window.lastKnownTitle, verdict};
}

std::optional<RunningApp> WindowManager::titleSensitiveLiveApp(Pid pid) const {
    auto app = context_.host().workspace().application(pid);
    // The rules are checked against the application running under the pid now, so a record lapses
    // when that process ends or its rules no longer look at titles.
    if (!app || app->terminated) return std::nullopt;
    if (!RuleResolver::hasTitleSensitiveIgnore(rules->rules(), app->bundleIdentifier)) return std::nullopt;
    return app;
}

// Applies the current rules to the remembered title and makes no remote read. The title may be out
// of date; only the verdict is renewed.
std::optional<ContentPolicyTitle> WindowManager::reevaluatedContentPolicyTitle(const ContentPolicyTitle& record) const {
    const auto app = titleSensitiveLiveApp(record.pid);
    if (!app) return std::nullopt;
    ContentPolicyTitle out = record;
    out.ignored = RuleResolver::resolvedIsIgnored(rules->rules(), app->bundleIdentifier, std::string_view(record.title),
                                                  context_.titlePatternOverruns().reporter());
    return out;
}

// The model is left alone; the new verdicts take effect only once the result is stored.
std::map<WindowNumber, ContentPolicyTitle> WindowManager::refreshedContentPolicyTitles(
    const std::map<WindowNumber, ContentPolicyTitle>& records) const {
    return keptContentPolicyTitles(
        records, [&](WindowNumber, const ContentPolicyTitle& record) { return reevaluatedContentPolicyTitle(record); });
}

bool WindowManager::keepsContentPolicyTitle(WindowNumber windowID, const ContentPolicyTitle& record,
                                            const PlistArray* windowList) const {
    // Tested before the list, so the record of an ended process is refused even when no list is
    // given.
    if (!titleSensitiveLiveApp(record.pid)) return false;
    if (!windowList) return true;
    const ContentPolicyListedOwners owners = contentPolicyListedOwners(*windowList);
    return contentPolicyListedFor(&owners, windowID, record.pid);
}

WindowManager::ContentPolicyTitles WindowManager::pruneContentPolicyTitles(const ContentPolicyTitles& titles,
                                                                          const PlistArray* windowList) const {
    // One pass over the list, not one per record.
    std::optional<ContentPolicyListedOwners> owners;
    if (windowList) owners = contentPolicyListedOwners(*windowList);
    // Null stands for no list and keeps the windows of live applications, whereas an empty list
    // gives an empty map and drops every record.
    const ContentPolicyListedOwners* listed = owners ? &*owners : nullptr;
    return keptContentPolicyTitles(titles, [&](WindowNumber windowID, const ContentPolicyTitle& record) {
        const bool kept = titleSensitiveLiveApp(record.pid) && contentPolicyListedFor(listed, windowID, record.pid);
        return kept ? std::optional(record) : std::nullopt;
    });
}

// An empty result means no verdict could be reached. The deadline is shared between calls: the
// first one that needs remote reads sets it, and later calls with the same optional get only what
// is left.
std::optional<bool> WindowManager::contentPolicyVerdict(const RunningApp& app, WindowNumber windowID,
                                                        const std::optional<std::string>& title,
                                                        const std::optional<AXElement>& element,
                                                        std::optional<double>& deadline) {
    const auto& rules = this->rules->rules();
    const auto overrun = context_.titlePatternOverruns().reporter();
    const auto& bundle = app.bundleIdentifier;
    auto& records = model.contentPolicyTitles;
    if (!RuleResolver::hasTitleSensitiveIgnore(rules, bundle)) {
        // These rules do not depend on the title, so a record would serve no purpose and could go
        // stale.
        records.erase(windowID);
        return RuleResolver::resolvedIsIgnored(rules, bundle, title, overrun);
    }
    const auto verdictFor = [&](const std::string& text) {
        return RuleResolver::resolvedIsIgnored(rules, bundle, std::string_view(text), overrun);
    };
    const Pid pid = app.pid;
    // The window number now belongs to another process, so neither the old title nor the old
    // verdict applies.
    if (const auto found = records.find(windowID); found != records.end() && found->second.pid != pid)
        records.erase(found);

    AXPrivate& tokens = context_.axPrivate();
    std::optional<bool> given;
    if (title) {
        given = verdictFor(*title);
        if (element)
            if (const auto token = tokens.axRemoteTokenCreate(*element)) {
                records[windowID] = ContentPolicyTitle{pid, contentPolicyBytes(*token), *title, given};
                return given;
            }
        // No new token is available, but the recorded one is kept and paired with the newer title
        // and verdict.
        if (const auto found = records.find(windowID); found != records.end()) {
            found->second.title = *title;
            found->second.ignored = given;
        }
        // Goes on only when a title came without an element and there is no record: the verdict is
        // known, but an element is still sought so that it can be recorded.
        if (element || records.count(windowID)) return given;
    }

    std::optional<ContentPolicyTitle> record;
    if (const auto found = records.find(windowID); found != records.end()) record = found->second;
    // The answer for each early exit below: the verdict on the given title, or else the last
    // recorded one.
    const std::optional<bool> fallback = title ? given : (record ? record->ignored : std::nullopt);

    ProcessInfo& info = context_.host().processInfo();
    Accessibility& ax = context_.host().accessibility();
    // At uptime 50.00 the deadline becomes 50.03. A second window handled at 50.02 with the same
    // optional has 0.01 s left.
    if (!deadline) deadline = info.uptime() + contentPolicyBudget;
    const auto spent = [&] { return info.uptime() >= *deadline; };
    if (spent()) return fallback;

    // An element that reaches the window, and the title known with it.
    std::optional<AXElement> found;
    std::optional<std::string> candidate = title;
    if (element) {
        found = element;
    } else if (record) {
        const auto token = contentPolicyToken(record->reference);
        found = token ? tokens.axCreateWithRemoteToken(*token) : std::nullopt;
        // The record is kept here, since a failed rebuild does not show that the window is gone.
        if (!found) return fallback;
        ax.setMessagingTimeout(*found, AXPrivate::keptElementTimeout);
        if (!candidate) candidate = record->title;
    } else if (const auto managed = managedWindow(windowID, pid)) {
        found = managed->element;
        if (!candidate) candidate = managed->lastKnownTitle;
    } else {
        // Elements already held in the model are tried first; the probe by id comes last because
        // it has to search the process and uses up the budget.
        for (const auto& [space, content] : model.spaceContent) {
            const auto listed = std::find_if(content.windows.begin(), content.windows.end(), [&](const auto& window) {
                return window.windowID == windowID && window.app.pid == pid && window.element;
            });
            if (listed == content.windows.end()) continue;
            found = listed->element;
            if (!candidate) candidate = listed->title;
            break;
        }
        if (!found) {
            const auto probe =
                tokens.windowElementsByRemoteToken(pid, {windowID}, 0, contentPolicyProbeLimit, *deadline);
            if (const auto hit = probe.windows.find(windowID); hit != probe.windows.end()) found = hit->second;
        }
    }
    if (!found) return fallback;

    if (spent()) return fallback;
    std::optional<RemoteToken> reference;
    // A recorded reference wins even if the caller passed an element, so the checks below test the
    // stored token and can drop it.
    if (record) reference = contentPolicyToken(record->reference);
    else reference = tokens.axRemoteTokenCreate(*found);
    if (!reference) return fallback;
    // The checks run on an element rebuilt from the token rather than on the one found, because
    // the token is what gets stored.
    const auto reached = tokens.axCreateWithRemoteToken(*reference);
    if (!reached) return fallback;
    ax.setMessagingTimeout(*reached, AXPrivate::keptElementTimeout);
    if (spent()) return fallback;

    // The reference no longer reaches this window.
    const auto dropped = [&]() -> std::optional<bool> {
        records.erase(windowID);
        // The recorded verdict is not used here: it described a window the reference no longer
        // reaches.
        return title ? given : std::nullopt;
    };
    ax.setMessagingTimeout(*reached, contentPolicyReadTimeout);
    const AXPid owner = ax.pidOf(*reached);
    // An invalid element is final and drops the record. Other errors may pass, so they keep the
    // record and return the fallback.
    if (owner.error == axError::invalidUIElement) return dropped();
    if (owner.error != axError::success) return fallback;
    const AXWindow number = ax.windowNumber(*reached);
    if (number.error == axError::invalidUIElement) return dropped();
    if (number.error != axError::success) return fallback;
    // The call succeeded but reached something else, for example window 57 where 42 was expected.
    if (owner.pid != pid || number.number != windowID) return dropped();

    std::optional<std::string> used = title;
    // A given title wins over a live read, and a live read over the remembered candidate. Once the
    // budget is spent the live read is skipped and the candidate decides.
    if (!used && !spent()) used = context_.axClient().readString(*reached, "AXTitle");
    if (!used) used = candidate;
    if (!used) return std::nullopt;
    const auto verdict = verdictFor(*used);
    records[windowID] = ContentPolicyTitle{pid, contentPolicyBytes(*reference), *used, verdict};
    return verdict;
}

}  // namespace kestrune
