/*
 * Turns facts gathered by the caller into verdicts on starting up and on recovering: whether a
 * recorded session or process is the current one, whether to start, wait or stop, and how a
 * recovery run is reported. The functions work on their arguments alone and keep no state, so the
 * caller does the reading, waiting and retrying. Where a fact may be unreadable, an absent
 * optional carries that doubt through, from the match functions into the disposition of a record.
 */
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

#include <algorithm>

namespace kestrune {

// Walks the parts from left to right and stops at the first that is exactly "?". For "12:?:7" the
// second part ends the walk with false. An empty part, or a longer one that merely contains a
// question mark, counts as known.
bool LaunchRecovery::sessionKnown(std::string_view session) {
    while (true) {
        const auto colon = session.find(':');
        // Without a colon the length is npos, and substr then yields the whole remaining text, so
        // the last part is checked too.
        if (session.substr(0, colon) == "?") return false;
        if (colon == std::string_view::npos) return true;
        session.remove_prefix(colon + 1);
    }
}

std::optional<bool> LaunchRecovery::sessionMatches(std::string_view recorded, std::string_view current) {
    // Checked before comparing, since two texts with the same unread part would be equal without
    // proving the same session.
    if (!sessionKnown(recorded) || !sessionKnown(current)) return std::nullopt;
    return recorded == current;
}

std::optional<bool> LaunchRecovery::processMatches(const std::optional<ProcessStamp>& recordedStart,
                                                   const std::optional<ProcessStamp>& currentStart,
                                                   const std::optional<Date>& recordedLaunch,
                                                   const std::optional<Date>& currentLaunch) {
    // Two start stamps decide alone, and launch dates are then ignored. If either stamp is
    // missing, the dates are compared instead; a stamp is not weighed against a date.
    if (recordedStart && currentStart) return *recordedStart == *currentStart;
    if (!recordedLaunch || !currentLaunch) return std::nullopt;
    return *recordedLaunch == *currentLaunch;
}

LaunchRecovery::RecordDisposition LaunchRecovery::recordDisposition(std::optional<bool> listed,
                                                                    std::optional<bool> ownerMatches,
                                                                    std::optional<bool> processMatches) {
    // One definite no is enough, even when the other answers are absent. An absent optional does
    // not equal false, so doubt falls through to the later cases.
    if (listed == false || ownerMatches == false || processMatches == false) return RecordDisposition::gone;
    // This tests that the three answers are present, not that they are true. It is right because
    // the line above has already returned for a false one.
    if (listed && ownerMatches && processMatches) return RecordDisposition::live;
    return RecordDisposition::unknown;
}

LaunchRecovery::Admission LaunchRecovery::admission(bool hasOtherInstance, bool recoverOnly, double waited) {
    if (!hasOtherInstance) return Admission::admit;
    if (recoverOnly) return Admission::terminate;  // a recovery instance never waits
    // The limit itself ends the wait: with another instance present, 4.9 seconds still waits and
    // 5.0 terminates.
    if (waited >= admissionWaitLimit) return Admission::terminate;
    return Admission::wait;
}

bool LaunchRecovery::shouldWaitForRecovery(bool hasOtherInstance, bool hostsUnresolved, bool floatsUnresolved,
                                           int64_t attempts, bool axTrusted, bool beforeDeadline) {
    if (hasOtherInstance || !beforeDeadline) return false;
    // Unresolved floats keep the wait going up to the deadline, whatever the attempt count or
    // trust. They are tested before hosts, whose own wait ends after the fifth attempt or without
    // accessibility trust.
    if (floatsUnresolved) return true;
    if (hostsUnresolved) return attempts < hostReleaseAttempts && axTrusted;
    return false;
}

int32_t LaunchRecovery::recoveryExitStatus(bool hasOtherInstance, bool hostsUnresolved, bool floatsUnresolved,
                                           bool brightnessRecovered, bool framesRecovered, bool snoozesRecovered,
                                           const ExitHandBackWarning::Verdict& hostedWindows) {
    // An unknown verdict on the hosted windows fails the run just as a stuck one does.
    const bool clean = !hasOtherInstance && !hostsUnresolved && !floatsUnresolved && brightnessRecovered &&
                       framesRecovered && snoozesRecovered &&
                       std::holds_alternative<ExitHandBackWarning::Clear>(hostedWindows);
    return clean ? 0 : 1;
}

std::optional<std::string> LaunchRecovery::recoverFailure(bool hostsReleased, bool floatsReleased,
                                                          bool framesRecovered, bool brightnessRecovered,
                                                          bool snoozesRecovered,
                                                          const ExitHandBackWarning::Verdict& hostedWindows) {
    std::vector<std::string> reasons;
    // At most one reason concerns hosted windows, the most specific first; the release flag
    // matters when the verdict is neither stuck nor unknown. Two stuck windows and a failed snooze
    // give "recovery unconfirmed: 2 window(s) still hosted; a snoozed window was not restored".
    if (const auto* stuck = std::get_if<ExitHandBackWarning::Stuck>(&hostedWindows)) {
        reasons.push_back(std::to_string(stuck->windows.size()) + " window(s) still hosted");
    } else if (std::holds_alternative<ExitHandBackWarning::Unknown>(hostedWindows)) {
        reasons.emplace_back("hosted windows could not be read");
    } else if (!hostsReleased) {
        reasons.emplace_back("a hosted window was not released");
    }
    if (!floatsReleased) reasons.emplace_back("the float Space was not removed");
    if (!brightnessRecovered) reasons.emplace_back("Limelight brightness was not reset");
    if (!snoozesRecovered) reasons.emplace_back("a snoozed window was not restored");
    if (!framesRecovered) {
        reasons.emplace_back(
            "a window frame is unconfirmed: a window on a Desktop that is not showing cannot be read, so visit each "
            "Desktop, or quit Kestrune and rerun `kestrune recover`");
    }
    if (reasons.empty()) return std::nullopt;
    std::string text = "recovery unconfirmed: ";
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        if (i > 0) text += "; ";
        text += reasons[i];
    }
    return text;
}

std::vector<uint32_t> LaunchRecovery::primaryFirst(const std::vector<uint32_t>& windows,
                                                   std::optional<uint32_t> primary) {
    // A primary that is not in the list is not added. Otherwise it moves to the front and the rest
    // keep their order: 4, 7, 9 with primary 7 gives 7, 4, 9.
    if (!primary || std::find(windows.begin(), windows.end(), *primary) == windows.end()) return windows;
    std::vector<uint32_t> result{*primary};
    for (uint32_t id : windows) {
        if (id != *primary) result.push_back(id);
    }
    return result;
}

std::optional<uint64_t> LaunchRecovery::companionHome(const std::vector<uint64_t>& own,
                                                      const std::optional<std::vector<uint64_t>>& parentLive,
                                                      bool sameApp) {
    // The companion's own first desktop wins. The parent's is a fallback for windows of the same
    // application, and without either the home stays absent.
    if (!own.empty()) return own.front();
    if (sameApp && parentLive && !parentLive->empty()) return parentLive->front();
    return std::nullopt;
}

bool LaunchRecovery::framesRecoveredWithoutAccessibility(bool recordsReadable, int64_t pendingFrames) {
    // A count of zero proves nothing when the records could not be read, so both conditions are
    // needed.
    return recordsReadable && pendingFrames == 0;
}

bool LaunchRecovery::handBackComplete(bool hostsReleased, bool floatsReleased, int64_t failedFrames,
                                      int64_t unownedFrames, bool recordsRecovered) {
    return hostsReleased && floatsReleased && failedFrames == 0 && unownedFrames == 0 && recordsRecovered;
}

bool LaunchRecovery::shouldShowStuckWarning(std::optional<int32_t> deadPID,
                                            const ExitHandBackWarning::Verdict& hostedWindows) {
    return deadPID.has_value() && std::holds_alternative<ExitHandBackWarning::Stuck>(hostedWindows);
}

std::string_view toString(LaunchRecovery::Admission admission) {
    switch (admission) {
        case LaunchRecovery::Admission::admit: return "admit";
        case LaunchRecovery::Admission::wait: return "wait";
        case LaunchRecovery::Admission::terminate: return "terminate";
    }
    // Reached just for a value outside the enumerators; the switch has no default so that
    // compilers can warn about an unhandled one.
    return "terminate";
}

std::string_view toString(LaunchRecovery::RecordDisposition disposition) {
    switch (disposition) {
        case LaunchRecovery::RecordDisposition::live: return "live";
        case LaunchRecovery::RecordDisposition::gone: return "gone";
        case LaunchRecovery::RecordDisposition::unknown: return "unknown";
    }
    return "unknown";
}

}  // namespace kestrune
