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

std::vector<JQX246MissionControlCurtain::DisplaySnapshot> curtainSnapshots(const std::vector<DisplayInfo>& displays) {
    std::vector<JQX246MissionControlCurtain::DisplaySnapshot> out;
    for (const auto& display : displays)
        out.push_back({display.uuid, display.displayID, display.frameFull, display.nativeVisibleFrame});
    return out;
}

}  // namespace

JQX246MissionControlCurtain::JQX246MissionControlCurtain() : alive_(std::make_shared<bool>(true)) {}

JQX246MissionControlCurtain::~JQX246MissionControlCurtain() = default;

bool JQX246MissionControlCurtain::begin(std::uint64_t claimed) {
    if (generation) return false;
    generation = claimed;
    lastAttemptGeneration = claimed;
    lastAttemptSnapshots.reset();
    arrangementLogged = false;
    return true;
}

Task<bool> JQX246MissionControlCurtain::prepare(ProcessContext& context, std::uint64_t owned,
                                                std::vector<DisplayInfo> displays, std::set<WindowNumber> windows,
                                                bool screenRecordingGranted, bool returning, std::optional<Mode> mode,
                                                std::function<bool()> stillValid) {
    (void)windows;
    std::weak_ptr<bool> alive = alive_;
    co_await task::yield();
    if (alive.expired() || generation != owned) co_return false;
    if (!screenRecordingGranted) {
        context.logger().log(LogLevel::info, "JQX246-MC curtain skipped: Screen Recording permission unavailable");
        clearPendingPlates();
        generation.reset();
        ++epoch_;
        co_return false;
    }
    attemptMode = mode;
    lastAttemptSnapshots = curtainSnapshots(displays);
    covers = displays.size();
    // Pending plates become the attempt's own.
    pendingSpace.reset();
    pendingPlates = 0;
    if (returning) {
        exitCoverOpaque = true;
        entryFadeFinished = true;
    }
    co_return covers > 0 && (!stillValid || stillValid());
}

bool JQX246MissionControlCurtain::lastAttemptMatches(std::uint64_t attempt,
                                                     const std::vector<DisplayInfo>& displays) const {
    if (lastAttemptGeneration != attempt) return false;
    if (!lastAttemptSnapshots) return true;
    auto seen = *lastAttemptSnapshots;
    auto now = curtainSnapshots(displays);
    const auto byDisplay = [](const DisplaySnapshot& a, const DisplaySnapshot& b) { return a.displayID < b.displayID; };
    std::sort(seen.begin(), seen.end(), byDisplay);
    std::sort(now.begin(), now.end(), byDisplay);
    return seen == now;
}

void JQX246MissionControlCurtain::showPendingPlates(const std::vector<DisplayInfo>& displays) {
    if (generation || pendingSpace || pendingPlates) return;
    if (displays.empty()) return;
    pendingSpace = 0;
    pendingPlates = displays.size();
}

void JQX246MissionControlCurtain::clearPendingPlates() {
    pendingSpace.reset();
    pendingPlates = 0;
}

void JQX246MissionControlCurtain::beginFade(ProcessContext& context, std::uint64_t owned) {
    if (generation != owned || covers == 0 || fadeStarted) return;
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
    if (generation != owned || !entryFadeFinished || exitCoverOpaque || covers == 0 || !lastAttemptSnapshots)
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
    exitCoverOpaque = false;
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

void JQX246MissionControlCurtain::cleanUp(ProcessContext& context, std::optional<std::uint64_t> ended, bool force) {
    if (!generation) return;
    if (!force && ended != generation) return;
    const std::uint64_t owned = *generation;
    context.logger().log(LogLevel::info, "JQX246-MC curtain cleanup generation=" + std::to_string(owned) +
                                             " panels=" + std::to_string(covers));
    covers = 0;
    exitCoverOpaque = false;
    exitCoverPaintPending = false;
    provisionalSelectionToken.reset();
    fadeStarted = false;
    entryFadeFinished = false;
    generation.reset();
    ++epoch_;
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
