#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "KestruneRules/Support/LogNumber.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <cmath>
#include <charconv>

namespace kestrune {

namespace {

const PlistValue* shieldMember(const PlistDictionary& entry, std::string_view key) {
    auto found = entry.find(key);
    return found == entry.end() ? nullptr : &found->second;
}

std::string shieldFieldText(const PlistDictionary& entry, std::string_view key) {
    const PlistValue* value = shieldMember(entry, key);
    if (!value) return "none";
    if (const auto* n = value->asInteger()) return std::to_string(*n);
    if (const auto* u = value->asUnsigned()) return std::to_string(*u);
    if (const auto* text = value->asString()) return *text;
    return "unreadable";
}

std::string shieldBoundsText(const PlistDictionary& entry) {
    const PlistValue* value = shieldMember(entry, "kCGWindowBounds");
    const PlistDictionary* bounds = value ? value->asDictionary() : nullptr;
    if (!bounds) return "none";
    std::string text = "(";
    const char* keys[] = {"X", "Y", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        const PlistValue* part = shieldMember(*bounds, keys[i]);
        std::string number = "?";
        if (part) {
            if (const double* real = part->asReal()) number = logNumberText(*real);
            else if (const auto* whole = part->asInteger()) number = logNumberText(static_cast<double>(*whole));
        }
        text += (i ? ", " : "") + number;
    }
    return text + ")";
}

long long overviewUptimeMs(double seconds) { return std::llround(seconds * 1000); }

}  // namespace

bool MissionControlLabelOverlay::isExposeShieldWindow(ProcessInfo& processInfo, const PlistDictionary& entry) {
    const PlistValue* ownerValue = shieldMember(entry, "kCGWindowOwnerName");
    const std::string* owner = ownerValue ? ownerValue->asString() : nullptr;
    // Only the two owners can hold the shield: the rest of the entry and the
    // OS version are read for them alone (every window-list entry is asked).
    if (!owner || (*owner != "Dock" && *owner != "WindowManager")) return false;
    const PlistValue* layerValue = shieldMember(entry, "kCGWindowLayer");
    std::optional<std::int64_t> layer;
    if (layerValue) {
        if (const auto* n = layerValue->asInteger()) layer = *n;
        else if (const auto* u = layerValue->asUnsigned(); u && *u <= static_cast<std::uint64_t>(INT64_MAX))
            layer = static_cast<std::int64_t>(*u);
    }
    const PlistValue* nameValue = shieldMember(entry, "kCGWindowName");
    const std::string* name = nameValue ? nameValue->asString() : nullptr;
    if (processInfo.osVersion().major < 27) return *owner == "Dock" && layer == 18 && !name;
    return *owner == "WindowManager" && layer == 19 && (!name || *name == "ExposeShieldWindow");
}

std::string MissionControlLabelOverlay::shieldDescription(ProcessContext& context) {
    Host& host = context.host();
    const auto list = host.graphics().windowList(windowListOption::onScreenOnly, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return "unreadable";
    for (const auto& entry : *entries) {
        const PlistDictionary* dictionary = entry.asDictionary();
        if (!dictionary || !isExposeShieldWindow(host.processInfo(), *dictionary)) continue;
        return "owner=" + shieldFieldText(*dictionary, "kCGWindowOwnerName") +
               " pid=" + shieldFieldText(*dictionary, "kCGWindowOwnerPID") +
               " wid=" + shieldFieldText(*dictionary, "kCGWindowNumber") +
               " layer=" + shieldFieldText(*dictionary, "kCGWindowLayer") +
               " name=" + shieldFieldText(*dictionary, "kCGWindowName") + " bounds=" + shieldBoundsText(*dictionary);
    }
    return "none";
}

MissionControlLabelOverlay::MissionControlLabelOverlay(ProcessContext& context)
    : context_(context), alive_(std::make_shared<bool>(true)) {}

MissionControlLabelOverlay::~MissionControlLabelOverlay() { fallbackTimer_.cancel(); }

void MissionControlLabelOverlay::refreshObservation() {
    if (!detectorRequested) {
        stopFallbackPoll();
        if (missionControlOpen && onMissionControlOpenChanged) onMissionControlOpenChanged(false);
        missionControlOpen = false;
        return;
    }
    startObserving();
    if (fastTilePolling) startFallbackPoll(true);
    if (missionControlOpen) return;
    if (shieldOnScreen(context_) == true) missionControlOpened();
}

void MissionControlLabelOverlay::fastTilePollingChanged() {
    if (!detectorRequested || !isPolling()) return;
    stopFallbackPoll();
    refreshObservation();
}

void MissionControlLabelOverlay::startObserving() {
    Host& host = context_.host();
    if (!host.accessibility().isProcessTrusted()) {
        context_.logger().log(LogLevel::warn,
                              "MissionControlLabelOverlay: not Accessibility-trusted — chips disabled until granted");
        return;
    }
    // Before macOS 27 the Dock's notifications are the detector; not here yet.
    if (host.processInfo().osVersion().major >= 27) startFallbackPoll(true);
}

void MissionControlLabelOverlay::stopFallbackPoll() {
    fallbackTimer_.cancel();
    fallbackTimer_ = WorkItem();
    fallbackContinuous = false;
}

void MissionControlLabelOverlay::startFallbackPoll(bool continuous) {
    if (fallbackTimer_) return;
    fallbackContinuous = continuous;
    if (fastTilePolling && !missionControlEventRegistered) {
        std::weak_ptr<bool> alive = alive_;
        missionControlEventRegistered = context_.skyLight().registerMissionControlRecheckHandler([this, alive] {
            if (!alive.expired()) missionControlEvent();
        });
        context_.logger().log(LogLevel::info, std::string("MissionControlLabelOverlay: SkyLight event 1327 re-check ") +
                                                  (missionControlEventRegistered ? "registered" : "UNAVAILABLE") +
                                                  " — 300 ms poll is the detector");
    }
    std::weak_ptr<bool> alive = alive_;
    fallbackTimer_ = context_.host().mainQueue().repeating(continuous ? pollSeconds : openPollSeconds, [this, alive] {
        if (!alive.expired()) pollBackdrop();
    });
    context_.logger().log(LogLevel::info, "MissionControlLabelOverlay: using CGWindowList poll fallback for MC detection");
}

void MissionControlLabelOverlay::pollBackdrop() {
    Host& host = context_.host();
    const double now = host.processInfo().uptime();
    if (context_.benchSwitches().isOn(BenchSwitch::mcpollidle) && !missionControlOpen && now - lastBackdropRead < 1 &&
        host.graphics().secondsSinceLastEvent(EventSourceState::combinedSessionState, eventType::anyInput) > 2)
        return;
    lastBackdropRead = now;
    if (now < context_.deadlines().missionControlPollQuietUntil) return;
    if (auto shield = shieldOnScreen(context_)) backdropChanged(*shield);
}

void MissionControlLabelOverlay::missionControlEvent() {
    missionControlEventCount += 1;
    const auto shield = shieldOnScreen(context_);
    context_.logger().log(LogLevel::info, "MissionControlLabelOverlay: SkyLight event 1327 #" +
                                              std::to_string(missionControlEventCount) + " backdrop=" +
                                              (!shield ? "unreadable" : *shield ? "true" : "false"));
    if (shield) backdropChanged(*shield);
}

void MissionControlLabelOverlay::backdropChanged(bool shieldPresent) {
    if (shieldPresent == missionControlOpen) return;
    Host& host = context_.host();
    if (JQX246MissionControlCurtain::probeEnabled(host.processInfo().environment()))
        context_.logger().log(LogLevel::info, std::string("JQX246-MC probe backdrop-") +
                                                  (shieldPresent ? "positive" : "negative") + " uptimeMs=" +
                                                  std::to_string(overviewUptimeMs(host.processInfo().uptime())));
    if (shieldPresent) missionControlOpened();
    else missionControlClosed();
}

void MissionControlLabelOverlay::missionControlOpened() {
    Host& host = context_.host();
    context_.logger().log(LogLevel::info, "MissionControlLabelOverlay: Mission Control OPENED (events so far " +
                                              std::to_string(missionControlEventCount) + ")");
    if (JQX246MissionControlCurtain::probeEnabled(host.processInfo().environment()))
        context_.logger().log(LogLevel::info, "JQX246-MC probe handler-entry uptimeMs=" +
                                                  std::to_string(overviewUptimeMs(host.processInfo().uptime())));
    missionControlOpen = true;
    std::weak_ptr<bool> alive = alive_;
    if (onMissionControlOpenChanged) onMissionControlOpenChanged(true);
    if (alive.expired()) return;
    generation += 1;
    // Without chips a poll must run while it is open, so that the close is seen.
    startFallbackPoll(false);
}

void MissionControlLabelOverlay::missionControlClosed() {
    context_.logger().log(LogLevel::info, "MissionControlLabelOverlay: Mission Control CLOSED");
    missionControlOpen = false;
    std::weak_ptr<bool> alive = alive_;
    if (onMissionControlOpenChanged) onMissionControlOpenChanged(false);
    if (alive.expired()) return;
    generation += 1;
    if (!fallbackContinuous) stopFallbackPoll();
}

std::optional<bool> MissionControlLabelOverlay::shieldOnScreen(ProcessContext& context, bool everyEntryADictionary) {
    Host& host = context.host();
    const auto list = host.graphics().windowList(windowListOption::onScreenWithoutDesktop, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    for (const auto& entry : *entries) {
        const PlistDictionary* dictionary = entry.asDictionary();
        if (!dictionary && everyEntryADictionary) return std::nullopt;
        if (dictionary && isExposeShieldWindow(host.processInfo(), *dictionary)) return true;
    }
    return false;
}

}  // namespace kestrune
