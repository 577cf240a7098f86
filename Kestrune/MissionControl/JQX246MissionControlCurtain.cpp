#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "KestruneRules/Support/LogNumber.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Process/ProcessEnvironment.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kestrune {

namespace {

std::optional<double> curtainBoundsNumber(const PlistDictionary& bounds, const char* key) {
    auto found = bounds.find(key);
    if (found == bounds.end()) return std::nullopt;
    if (const double* real = found->second.asReal()) return *real;
    if (const std::int64_t* whole = found->second.asInteger()) return static_cast<double>(*whole);
    return std::nullopt;
}

}  // namespace

JQX246MissionControlCurtain::JQX246MissionControlCurtain() : alive_(std::make_shared<bool>(true)) {}

JQX246MissionControlCurtain::~JQX246MissionControlCurtain() {
    // A dropped handle does not stop its task: each is told to end.
    for (auto* task : {&readinessTask, &cleanupTask, &pendingWatchdog})
        if (*task) (*task)->cancel();
}

bool JQX246MissionControlCurtain::begin(std::uint64_t claimed) {
    if (generation) return false;
    generation = claimed;
    lastAttemptGeneration = claimed;
    lastAttemptSnapshots.reset();
    arrangementLogged = false;
    return true;
}

const char* JQX246MissionControlCurtain::text(CaptureFailure failure) {
    switch (failure) {
        case CaptureFailure::displayMissing: return "displayMissing";
        case CaptureFailure::stale: return "stale";
        case CaptureFailure::spaceRefused: return "spaceRefused";
        case CaptureFailure::panelRefused: return "panelRefused";
    }
    return "stale";
}

Task<bool> JQX246MissionControlCurtain::prepare(ProcessContext& context, std::uint64_t owned,
                                                std::vector<DisplayInfo> displays, std::set<WindowNumber> windows,
                                                bool screenRecordingGranted, bool returning, std::optional<Mode> mode,
                                                std::function<bool()> isWanted) {
    std::weak_ptr<bool> alive = alive_;
    co_await task::yield();
    if (alive.expired()) co_return false;
    if (generation != owned || displays.empty() || windows.empty()) {
        clearPendingPlates();
        co_return false;
    }
    attemptMode = mode;
    auto snapshots = makeSnapshots(context, displays);
    const bool complete = snapshots.size() == displays.size();
    if (complete) lastAttemptSnapshots = snapshots;
    else lastAttemptSnapshots.reset();
    if (!complete || !screenRecordingGranted) {
        if (!screenRecordingGranted)
            context.logger().log(LogLevel::info,
                                 "JQX246-MC curtain skipped: Screen Recording permission unavailable");
        clearPendingPlates();
        if (generation == owned) {
            generation.reset();
            fadeStarted = false;
            ++epoch_;
        }
        co_return false;
    }
    // Pending plates become the attempt's own; each display's cover stands
    // there without a panel until the screenshots are taken.
    pendingSpace.reset();
    pendingSpaceName.reset();
    pendingPlates = 0;
    if (pendingWatchdog) pendingWatchdog->cancel();
    pendingWatchdog.reset();
    for (const auto& snapshot : snapshots) covers.push_back(Cover{snapshot.uuid, nullptr, 0});
    if (returning) {
        exitCoverOpaque = true;
        entryFadeFinished = true;
    }
    co_return !covers.empty() && (!isWanted || isWanted());
}

void JQX246MissionControlCurtain::showPendingPlates(const std::vector<DisplayInfo>& displays) {
    if (generation || space || pendingSpace || pendingPlates) return;
    if (displays.empty()) return;
    pendingSpace = 0;
    pendingPlates = displays.size();
}

void JQX246MissionControlCurtain::clearPendingPlates() {
    if (!pendingSpace) return;
    if (pendingWatchdog) pendingWatchdog->cancel();
    pendingWatchdog.reset();
    pendingSpace.reset();
    pendingSpaceName.reset();
    pendingPlates = 0;
}

void JQX246MissionControlCurtain::beginFade(ProcessContext& context, std::uint64_t owned) {
    if (generation != owned || covers.empty() || fadeStarted) return;
    fadeStarted = true;
    context.logger().log(LogLevel::info, "JQX246-MC curtain fade begin generation=" + std::to_string(owned) +
                                             " durationMs=300");
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t epoch = epoch_;
    context.host().mainQueue().after(fadeSeconds, [this, alive, epoch, owned] {
        if (alive.expired() || epoch != epoch_ || generation != owned || exitCoverOpaque) return;
        fadeStarted = false;
        entryFadeFinished = true;
    });
}

bool JQX246MissionControlCurtain::beginExitCover(ProcessContext& context, std::uint64_t owned, bool requireShield) {
    if (generation != owned || !entryFadeFinished || exitCoverOpaque || covers.empty() || !lastAttemptSnapshots ||
        !snapshotsStillValid(context, *lastAttemptSnapshots))
        return false;
    const auto list = context.host().graphics().windowList(windowListOption::onScreenWithoutDesktop, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return false;
    bool shield = false;
    for (const auto& entry : *entries) {
        const PlistDictionary* dictionary = entry.asDictionary();
        if (!dictionary) return false;
        if (MissionControlLabelOverlay::isExposeShieldWindow(context.host().processInfo(), *dictionary)) shield = true;
    }
    if (shield != requireShield) return false;
    exitCoverOpaque = true;
    exitCoverPaintPending = true;
    dismissAllPlates(context);
    Panels& panels = context.host().panels();
    const std::string returningText = "Returning to desktop…";
    for (const auto& cover : covers) {
        if (!cover.panel) continue;
        cover.panel->retitle(returningText, statusFont(context.textSystem(), returningText, cover.panel->box().width));
        panels.setAlpha(cover.panel->id(), 1);
    }
    panels.flush();
    context.logger().log(LogLevel::info, "JQX246-MC curtain exit cover begin generation=" + std::to_string(owned));
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t epoch = epoch_;
    context.host().mainQueue().after(exitCoverPaintSeconds, [this, alive, epoch, owned] {
        if (alive.expired() || epoch != epoch_ || generation != owned) return;
        exitCoverPaintPending = false;
    });
    return true;
}

void JQX246MissionControlCurtain::rollBackSelectionCover(ProcessContext& context, std::uint64_t owned,
                                                         std::uint64_t token, bool keepIfOpaque) {
    if (generation != owned || provisionalSelectionToken != token) return;
    if (keepIfOpaque) {
        if (exitCoverOpaque) provisionalSelectionToken.reset();
        return;
    }
    provisionalSelectionToken.reset();
    if (cleanupTask) cleanupTask->cancel();
    cleanupTask.reset();
    exitCoverOpaque = false;
    for (const auto& cover : covers)
        if (cover.panel) context.host().panels().setAlpha(cover.panel->id(), 0);
    context.logger().log(LogLevel::info,
                         "JQX246-MC curtain selection cover rolled back generation=" + std::to_string(owned));
}

void JQX246MissionControlCurtain::beginExitFade(ProcessContext& context, std::uint64_t owned) {
    if (generation != owned || !exitCoverOpaque || fadeStarted) return;
    fadeStarted = true;
    context.logger().log(LogLevel::info, "JQX246-MC curtain exit fade begin generation=" + std::to_string(owned) +
                                             " durationMs=300");
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t epoch = epoch_;
    ProcessContext* process = &context;
    context.host().mainQueue().after(fadeSeconds, [this, alive, epoch, owned, process] {
        if (alive.expired() || epoch != epoch_) return;
        cleanUp(*process, owned, false);
    });
}

void JQX246MissionControlCurtain::logNativeArrangementFirstRead(ProcessContext& context, std::uint64_t owned,
                                                               std::vector<WindowNumber> windowIDs) {
    if (generation != owned || arrangementLogged) return;
    arrangementLogged = true;
    const std::string prefix = "JQX246-MC native arrangement first-read generation=" + std::to_string(owned);
    const auto list = context.host().graphics().windowList(windowListOption::onScreenOnly, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    bool readable = entries != nullptr;
    std::map<WindowNumber, Rect> frames;
    if (entries)
        for (const auto& entry : *entries) {
            const PlistDictionary* dictionary = entry.asDictionary();
            if (!dictionary) {
                readable = false;
                break;
            }
            auto number = dictionary->find("kCGWindowNumber");
            auto bounds = dictionary->find("kCGWindowBounds");
            if (number == dictionary->end() || bounds == dictionary->end()) continue;
            const std::int64_t* id = number->second.asInteger();
            const PlistDictionary* box = bounds->second.asDictionary();
            if (!id || *id < 0 || *id > 0xFFFFFFFF || !box) continue;
            auto x = curtainBoundsNumber(*box, "X"), y = curtainBoundsNumber(*box, "Y");
            auto w = curtainBoundsNumber(*box, "Width"), h = curtainBoundsNumber(*box, "Height");
            if (!x || !y || !w || !h) continue;
            frames[static_cast<WindowNumber>(*id)] = Rect{{*x, *y}, {*w, *h}};
        }
    if (!readable) {
        context.logger().log(LogLevel::info, prefix + " unreadable");
        return;
    }
    std::sort(windowIDs.begin(), windowIDs.end());
    for (WindowNumber id : windowIDs) {
        auto found = frames.find(id);
        std::string frame = "absent-or-unreadable";
        if (found != frames.end()) {
            const Rect& r = found->second;
            frame = "(" + logNumberText(r.origin.x) + ", " + logNumberText(r.origin.y) + ", " +
                    logNumberText(r.size.width) + ", " + logNumberText(r.size.height) + ")";
        }
        context.logger().log(LogLevel::info, prefix + " wid=" + std::to_string(id) + " frame=" + frame);
    }
}

bool JQX246MissionControlCurtain::probeEnabled(const ProcessEnvironment& environment) {
    return environment.variable("KESTRUNE_JQX246_MC_PROBE") == "1";
}

std::shared_ptr<UserDefaults> JQX246MissionControlCurtain::stateDefaults(const ProcessEnvironment& environment,
                                                                         UserDefaultsSuites& suites) {
    if (!probeEnabled(environment)) return nullptr;
    const auto domain = environment.variable("KESTRUNE_JQX246_STATE_DOMAIN");
    if (!domain || domain->empty()) return nullptr;
    return suites.suite(*domain);
}

std::set<WindowNumber> JQX246MissionControlCurtain::parseFixtureIDs(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() != 4) return {};
    std::set<WindowNumber> numbers;
    for (std::string_view field : fields) {
        if (field.empty() || field.size() > 10) return {};
        std::uint64_t value = 0;
        for (char c : field) {
            if (c < '0' || c > '9') return {};
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (value > 0xFFFFFFFFull || std::to_string(value) != field) return {};
        numbers.insert(static_cast<WindowNumber>(value));
    }
    const std::set<WindowNumber> builtIn(std::begin(builtInFixtures), std::end(builtInFixtures));
    return numbers == builtIn ? numbers : std::set<WindowNumber>{};
}

}  // namespace kestrune
