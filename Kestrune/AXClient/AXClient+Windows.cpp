/*
 * Decides which running applications may have windows to manage, then lists, classifies and looks
 * up those windows. candidateApplications combines the workspace's applications with one read of
 * the window server's list. appWindows reads one application's windows, classifiedWindows sorts
 * them by kind, and standardWindows filters that result. Two pieces of state carry over between
 * calls: the accessory candidates of the last readable scan and the back-off record of each slow
 * application. The state and focus reads at the end keep a definite "no" apart from a read that
 * failed.
 */
#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"

#include <algorithm>
#include <array>

namespace kestrune {

namespace {

// The order matters: isManageableWindowElement takes the role at index 0 and the subrole at index
// 1.
const std::array<std::string, 2> windowsRoleNames{"AXRole", "AXSubrole"};

// Thresholds of an on-screen window that makes its accessory application a candidate.
constexpr double discoveryMinWidth = 50;
constexpr double discoveryMinHeight = 50;
constexpr double discoveryMinAlpha = 0.85;

// The element list of an "AXWindows" answer; absent unless every entry is an element.
std::optional<std::vector<AXElement>> windowElements(const AXResult& answer) {
    if (answer.error != axError::success || !answer.value || !answer.value->array()) return std::nullopt;
    std::vector<AXElement> out;
    out.reserve(answer.value->array()->size());
    for (const AXValue& entry : *answer.value->array()) {
        // A single entry of another kind makes the whole list absent, not shorter.
        if (!entry.element()) return std::nullopt;
        out.push_back(*entry.element());
    }
    return out;
}

}  // namespace

bool AXClient::manageAccessoryWindows() const {
    auto read = ConfigKeyPath::get(services_.configStore.config, "layout.manage-accessory-windows");
    // A missing key and one not set explicitly both mean on; so does an explicit value that is not
    // a boolean, through the fallback below.
    if (!read || !read->explicit_) return true;
    return read->value.boolValue().value_or(true);
}

AXClient::CandidateScan AXClient::candidateApplications() {
    // The answer is kept so that the pop at the end runs only if this push took effect. A return
    // added in between would have to pop as well.
    const bool labelled = services_.operationLabels.push("scan apps");
    CandidateScan scan;

    const Pid own = services_.processInfo.ownPid();
    std::vector<RunningApp> live = services_.workspace.runningApplications();
    // Done once up front, so neither the regular nor the accessory pass can list a terminated
    // application or this process.
    std::erase_if(live, [&](const RunningApp& app) { return app.terminated || app.pid == own; });
    for (const RunningApp& app : live)
        if (app.policy == ActivationPolicy::regular) scan.apps.push_back(app);

    // When off, accessoryPids stays empty and the last pass is skipped, but the window maps are
    // still filled.
    const bool accessories = manageAccessoryWindows();
    std::set<Pid> accessoryPids;
    if (accessories)
        for (const RunningApp& app : live)
            if (app.policy == ActivationPolicy::accessory) accessoryPids.insert(app.pid);

    // Starts from the previous scan's result, so accessory applications do not drop out just
    // because the window list could not be read this time. A readable list clears the set and
    // builds it anew.
    std::set<Pid> candidates = lastAccessoryCandidatePids_;
    const auto list = services_.graphics.windowList(windowListOption::onScreenOnly, 0);
    if (const PlistArray* entries = list ? list->asArray() : nullptr) {
        // Created even for a list without entries: an empty set says that no window qualified, an
        // absent one that nothing could be read.
        scan.discoverableWindows.emplace();
        candidates.clear();
        for (const PlistValue& entry : *entries) {
            const PlistDictionary* fields = entry.asDictionary();
            if (!fields) continue;
            auto number = windowListFields::windowNumber(windowListFields::field(*fields, "kCGWindowNumber"));
            auto layer = windowListFields::wholeNumber(windowListFields::field(*fields, "kCGWindowLayer"));
            if (!number || !layer) continue;
            // Recorded before the bounds and eligibility tests, so the maps also describe windows
            // that turn out not to be discoverable.
            scan.layerByWindow[*number] = *layer;
            auto owner = windowListFields::pid(windowListFields::field(*fields, "kCGWindowOwnerPID"));
            // If a window number occurs twice, the later entry wins entirely: a value it lacks is
            // erased rather than left over from the earlier one. The same goes for the alpha
            // below.
            if (owner) scan.ownerByWindow[*number] = *owner;
            else scan.ownerByWindow.erase(*number);
            auto alpha = windowListFields::realNumber(windowListFields::field(*fields, "kCGWindowAlpha"));
            if (alpha) scan.alphaByWindow[*number] = *alpha;
            else scan.alphaByWindow.erase(*number);

            const PlistValue* boundsValue = windowListFields::field(*fields, "kCGWindowBounds");
            const PlistDictionary* bounds = boundsValue ? boundsValue->asDictionary() : nullptr;
            // A dictionary of numbers, or no bounds at all.
            if (!bounds || !std::all_of(bounds->begin(), bounds->end(),
                                        [](const auto& item) { return windowListFields::realNumber(&item.second); }))
                continue;
            // A missing side reaches the eligibility test as 0. The alpha is passed on as an
            // optional, so the rule itself decides about a missing one.
            const double width = windowListFields::realNumber(windowListFields::field(*bounds, "Width")).value_or(0);
            const double height =
                windowListFields::realNumber(windowListFields::field(*bounds, "Height")).value_or(0);
            if (WindowAdmission::cgDiscoveryEligible(*layer, alpha, width, height, discoveryMinWidth,
                                                     discoveryMinHeight, discoveryMinAlpha, windowLevels())) {
                // Kept whatever the owner's policy is; only an accessory owner also becomes a
                // candidate.
                scan.discoverableWindows->insert(*number);
                if (owner && accessoryPids.contains(*owner)) candidates.insert(*owner);
            }
        }
        // Stored only after a readable list, so a failed read does not wipe the fallback for the
        // next scan.
        lastAccessoryCandidatePids_ = candidates;
    }

    if (accessories)
        for (const RunningApp& app : live) {
            // Regular applications are already in the result. An accessory application gets in
            // through a qualifying window in this scan or through its bundle in
            // knownManageableBundles, which works even while it has no window on screen.
            if (app.policy != ActivationPolicy::accessory) continue;
            if (candidates.contains(app.pid) ||
                (app.bundleIdentifier && knownManageableBundles.contains(*app.bundleIdentifier)))
                scan.apps.push_back(app);
        }

    if (labelled) services_.operationLabels.pop();
    return scan;
}

// With the back-off active, an application that recently timed out is answered as absent without a
// call until its wait is over. Callers therefore cannot tell a skipped read from a failed one.
std::optional<std::vector<AXElement>> AXClient::appWindows(Pid pid, bool honourBackoff) {
    Accessibility& ax = services_.accessibility;
    const AXElement app = appElement(pid);
    // Taken before the call, so the wait below counts from the start of the attempt and includes
    // the time spent blocked in it.
    const double start = now();
    const bool backoff = honourBackoff && services_.benchSwitches.isOn(BenchSwitch::axenumfast);
    bool lowered = false;
    if (backoff) {
        auto slow = slowApps_.find(pid);
        if (slow != slowApps_.end() && start < slow->second.until) return std::nullopt;
        // Only an application without a record gets the short 0.05 s probe. One retried after its
        // wait keeps the element's usual 0.25 s and so has longer to answer.
        if (slow == slowApps_.end()) {
            ax.setMessagingTimeout(app, probeTimeout);
            lowered = true;
        }
    }
    const AXResult answer = traced("AXWindows", [&] { return ax.copyAttribute(app, "AXWindows"); });
    if (backoff) {
        if (answer.error == axError::cannotComplete) {
            auto slow = slowApps_.find(pid);
            // Repeated time-outs wait 0.5, 1, 2 and 4 seconds, then stay at 4. A second time-out
            // in an attempt begun at 20.0 doubles 0.5 to 1 and sets the next read to 21.0.
            const double wait =
                slow == slowApps_.end() ? firstSlowBackoff : std::min(slow->second.backoff * 2, maxSlowBackoff);
            slowApps_[pid] = SlowApp{start + wait, wait};
        } else {
            // Every result but a time-out clears the record, other errors included, so the next
            // time-out starts again at 0.5 s.
            slowApps_.erase(pid);
        }
    }
    // The application element is cached, so the probe value would otherwise stick to later calls.
    // It goes back to 0.25 s, not to 0, which would select the process-wide 1 s.
    if (lowered) ax.setMessagingTimeout(app, shortTimeout);
    return windowElements(answer);
}

std::optional<std::vector<AXClient::ClassifiedWindow>> AXClient::classifiedWindows(const RunningApp& app,
                                                                                   const SkipTest& skip,
                                                                                   bool honourBackoff) {
    auto elements = appWindows(app.pid, honourBackoff);
    if (!elements) return std::nullopt;
    std::vector<ClassifiedWindow> out;
    for (const AXElement& element : *elements) {
        std::optional<WindowNumber> windowID;
        if (skip) {
            // The number is looked up only when there is a skip test; without one, windowID stays
            // absent in the result. A known window is passed over before its role is read, so it
            // cannot fail the list. A window without a number is never skipped.
            windowID = axWindowNumber(services_.accessibility, element);
            if (windowID && skip(element, *windowID)) continue;
        }
        AttributeDictionary attributes;
        {
            auto bracket = withTimeout(element);
            attributes = copyMultipleAttributes(element, windowsRoleNames);
        }
        auto kind = windowKind(attributes);
        // One unreadable window makes the application's list unusable for this scan.
        if (!kind) return std::nullopt;
        // A window of another kind is just left out; unlike an unreadable one, it does not void
        // the list.
        if (*kind == WindowAdmission::WindowKind::other) continue;
        out.push_back(ClassifiedWindow{element, *kind, windowID});
    }
    return out;
}

std::optional<double> AXClient::nextSlowAppRetry() {
    const double current = now();
    std::optional<double> earliest;
    // Applications at the 4 s cap ask for no retry of their own. At time 10, an entry due at 11
    // with a back-off of 4 is passed over and one due at 12 with a back-off of 1 gives 12.
    for (const auto& [pid, slow] : slowApps_)
        if (slow.until > current && slow.backoff < maxSlowBackoff && (!earliest || slow.until < *earliest))
            earliest = slow.until;
    return earliest;
}

std::optional<std::vector<AXElement>> AXClient::standardWindows(const RunningApp& app) {
    // The empty skip test keeps known windows in the list, and false makes the call even for an
    // application that is backing off.
    auto windows = classifiedWindows(app, {}, false);
    if (!windows) return std::nullopt;
    std::vector<AXElement> out;
    for (const ClassifiedWindow& window : *windows)
        if (window.kind == WindowAdmission::WindowKind::standard) out.push_back(window.element);
    return out;
}

std::optional<AXElement> AXClient::windowElement(Pid pid, WindowNumber window) {
    // Reads the list directly instead of through appWindows, so the back-off is neither consulted
    // nor changed.
    const AXElement app = appElement(pid);
    auto elements = windowElements(
        traced("AXWindows", [&] { return services_.accessibility.copyAttribute(app, "AXWindows"); }));
    if (!elements) return std::nullopt;
    // An element whose number cannot be read compares unequal and is passed over.
    for (const AXElement& element : *elements)
        if (axWindowNumber(services_.accessibility, element) == window) return element;
    return std::nullopt;
}

AXClient::MinimizedState AXClient::minimizedState(const AXElement& element) {
    const AXResult answer = services_.accessibility.copyAttribute(element, "AXMinimized");
    // An invalid element means the window is gone. Other failures, such as a time-out, leave the
    // state undecided so that a busy application's window is not taken for closed.
    if (answer.error == axError::invalidUIElement) return {false, false};
    if (answer.error != axError::success || !answer.value || !answer.value->boolean()) return {std::nullopt, false};
    return {answer.value->boolean(), true};
}

std::optional<bool> AXClient::modalState(const AXElement& element) {
    const AXResult answer = services_.accessibility.copyAttribute(element, "AXModal");
    // An application that does not offer the attribute has answered: the window is not modal.
    // Other errors stay absent.
    if (answer.error == axError::noValue || answer.error == axError::attributeUnsupported) return false;
    if (answer.error != axError::success || !answer.value) return std::nullopt;
    return answer.value->boolean();
}

bool AXClient::isManageableWindowElement(const AXElement& element) {
    std::optional<std::vector<AXValue>> values;
    {
        auto bracket = withTimeout(element);
        values = copyMultipleValues(element, windowsRoleNames);
    }
    // Once present, the list has one entry per requested name, so the indexes 0 and 1 below are in
    // range.
    if (!values) return false;
    const auto read = [&](std::size_t index) -> const AXValue* {
        // An entry that failed on its own holds an error and is passed on as null, meaning unread.
        // The pointers reach into values, which must stay alive until windowKind has returned.
        const AXValue& value = (*values)[index];
        return value.error() ? nullptr : &value;
    };
    auto kind = windowKind(read(0), read(1));
    if (!kind || *kind == WindowAdmission::WindowKind::other) return false;
    if (*kind == WindowAdmission::WindowKind::standard) return true;
    // An auxiliary window counts only when it is already under management.
    auto number = axWindowNumber(services_.accessibility, element);
    // An auxiliary window whose number cannot be read passes as well; isManagedWindow is asked
    // only when there is a number.
    return !number || isManagedWindow(*number);
}

std::optional<AXClient::FocusedApplicationWindow> AXClient::frontmostFocusedWindow() {
    auto frontmost = services_.workspace.frontmostApplication();
    if (!frontmost) return std::nullopt;
    const AXElement app = appElement(frontmost->pid);
    const AXResult answer =
        traced("AXFocusedWindow", [&] { return services_.accessibility.copyAttribute(app, "AXFocusedWindow"); });
    if (answer.error != axError::success || !answer.value || !answer.value->element()) return std::nullopt;
    const AXElement window = *answer.value->element();
    // A focused window that is not manageable gives no result at all, even though the frontmost
    // application is known.
    if (!isManageableWindowElement(window)) return std::nullopt;
    return FocusedApplicationWindow{std::move(*frontmost), window};
}

AXClient::FocusedWindow AXClient::focusedWindow(Pid pid) {
    using Outcome = FocusedWindow::Outcome;
    const AXElement app = appElement(pid);
    const AXResult answer =
        traced("AXFocusedWindow", [&] { return services_.accessibility.copyAttribute(app, "AXFocusedWindow"); });
    if (answer.error == axError::success) {
        // A value of another kind counts as no value.
        if (answer.value && answer.value->element()) return {Outcome::window, *answer.value->element()};
        return {Outcome::none, std::nullopt};
    }
    // These two codes are a real answer, that no window has focus. Everything else, time-outs
    // included, is unreadable, so callers can keep what they knew.
    if (answer.error == axError::noValue || answer.error == axError::attributeUnsupported)
        return {Outcome::none, std::nullopt};
    return {Outcome::unreadable, std::nullopt};
}

}  // namespace kestrune
