#pragma once

// Verdicts of a starting instance and of a recover-only run: whether recorded
// sessions and processes are still the current ones, whether this instance may
// start, whether recovery keeps waiting, and how it ends.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KestruneRules/Recovery/ExitHandBackWarning.hpp"
#include "KestruneRules/Recovery/ProcessStamp.hpp"

namespace kestrune {

struct LaunchRecovery {
    enum class Admission { admit, wait, terminate };
    enum class RecordDisposition { live, gone, unknown };

    using Date = std::chrono::system_clock::time_point;

    /// Seconds a second instance waits for the first before giving up.
    static constexpr double admissionWaitLimit = 5.0;
    /// Attempts at releasing tile hosts before recover-only mode stops waiting.
    static constexpr int64_t hostReleaseAttempts = 5;

    /// A session text is parts separated by ":"; a part that could not be read is "?".
    static bool sessionKnown(std::string_view session);
    static std::optional<bool> sessionMatches(std::string_view recorded, std::string_view current);

    static std::optional<bool> processMatches(const std::optional<ProcessStamp>& recordedStart,
                                              const std::optional<ProcessStamp>& currentStart,
                                              const std::optional<Date>& recordedLaunch,
                                              const std::optional<Date>& currentLaunch);
    static RecordDisposition recordDisposition(std::optional<bool> listed, std::optional<bool> ownerMatches,
                                               std::optional<bool> processMatches);

    static Admission admission(bool hasOtherInstance, bool recoverOnly, double waited);
    static bool shouldWaitForRecovery(bool hasOtherInstance, bool hostsUnresolved, bool floatsUnresolved,
                                      int64_t attempts, bool axTrusted, bool beforeDeadline);
    static int32_t recoveryExitStatus(bool hasOtherInstance, bool hostsUnresolved, bool floatsUnresolved,
                                      bool brightnessRecovered, bool framesRecovered, bool snoozesRecovered,
                                      const ExitHandBackWarning::Verdict& hostedWindows);
    /// Absent when recovery succeeded.
    static std::optional<std::string> recoverFailure(bool hostsReleased, bool floatsReleased, bool framesRecovered,
                                                     bool brightnessRecovered, bool snoozesRecovered,
                                                     const ExitHandBackWarning::Verdict& hostedWindows);

    static std::vector<uint32_t> primaryFirst(const std::vector<uint32_t>& windows, std::optional<uint32_t> primary);
    static std::optional<uint64_t> companionHome(const std::vector<uint64_t>& own,
                                                 const std::optional<std::vector<uint64_t>>& parentLive,
                                                 bool sameApp);
    static bool framesRecoveredWithoutAccessibility(bool recordsReadable, int64_t pendingFrames);
    static bool handBackComplete(bool hostsReleased, bool floatsReleased, int64_t failedFrames, int64_t unownedFrames,
                                 bool recordsRecovered);
    static bool shouldShowStuckWarning(std::optional<int32_t> deadPID,
                                       const ExitHandBackWarning::Verdict& hostedWindows);
};

std::string_view toString(LaunchRecovery::Admission admission);
std::string_view toString(LaunchRecovery::RecordDisposition disposition);

}  // namespace kestrune
