/*
 * Holds the curtain's claim on a generation, the log of native window frames and the parsing of
 * the probe's environment settings. begin must succeed before logNativeArrangementFirstRead does
 * anything for a generation, since it sets the number and clears the flag which that log checks.
 * The probe functions are static and keep no state between calls; stateDefaults depends on
 * probeEnabled.
 */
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

// A property list number may be stored as real or integer, so both are accepted. Nothing is
// returned for a missing key or another type, which keeps a true 0 distinct from no value.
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
    // Checked before any write, so a refused claim leaves the running generation and the last
    // attempt's record untouched.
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
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new one is not handled.
    return "stale";
}

void JQX246MissionControlCurtain::logNativeArrangementFirstRead(ProcessContext& context, std::uint64_t owned,
                                                               std::vector<WindowNumber> windowIDs) {
    if (generation != owned || arrangementLogged) return;
    // Set before the read, so an unreadable list also uses up the one log of this generation.
    arrangementLogged = true;
    const std::string prefix = "JQX246-MC native arrangement first-read generation=" + std::to_string(owned);
    const auto list = context.host().graphics().windowList(windowListOption::onScreenOnly, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    // A missing list or an entry that is not a dictionary makes the whole read unreadable. An
    // entry that merely lacks a usable number or bounds is skipped, and its window is later logged
    // as absent-or-unreadable.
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
            // The range is checked before the cast below, so 4294967296 is skipped instead of
            // being narrowed to another window's number.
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
    // Sorts the by-value copy, so lines come out in ascending order whatever order the caller
    // used; a repeated number is logged twice.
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
    // An unset variable, "true" or "01" all leave the probe off.
    return environment.variable("KESTRUNE_JQX246_MC_PROBE") == "1";
}

std::shared_ptr<UserDefaults> JQX246MissionControlCurtain::stateDefaults(const ProcessEnvironment& environment,
                                                                         UserDefaultsSuites& suites) {
    // Tested first, so a state domain left in the environment has no effect without the probe.
    if (!probeEnabled(environment)) return nullptr;
    const auto domain = environment.variable("KESTRUNE_JQX246_STATE_DOMAIN");
    if (!domain || domain->empty()) return nullptr;
    return suites.suite(*domain);
}

std::set<WindowNumber> JQX246MissionControlCurtain::parseFixtureIDs(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Empty fields are kept: a trailing comma after four numbers makes a fifth field and fails the
    // count, and an empty text yields one field and fails too.
    while (true) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() != 4) return {};
    std::set<WindowNumber> numbers;
    for (std::string_view field : fields) {
        // Ten digits are enough for 4294967295, and even 9999999999 fits in 64 bits, so the sum
        // below cannot overflow.
        if (field.empty() || field.size() > 10) return {};
        std::uint64_t value = 0;
        for (char c : field) {
            if (c < '0' || c > '9') return {};
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        // Converting back rejects leading zeros: "046001" parses to 46001, which prints as "46001"
        // and differs.
        if (value > 0xFFFFFFFFull || std::to_string(value) != field) return {};
        numbers.insert(static_cast<WindowNumber>(value));
    }
    const std::set<WindowNumber> builtIn(std::begin(builtInFixtures), std::end(builtInFixtures));
    // Sets are compared, so the order of the fields is free, while a repeated number leaves fewer
    // than four entries and gives the empty set.
    return numbers == builtIn ? numbers : std::set<WindowNumber>{};
}

}  // namespace kestrune
