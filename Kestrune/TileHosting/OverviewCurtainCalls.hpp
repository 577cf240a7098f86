#pragma once

// What the overview episode asks of the Mission Control curtains and the
// label overlay, in one place: each call here stands for the operation of
// the same name on the curtain or the overlay. Main thread.

#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class Logger;
class ProcessContext;

/// Takes the curtain down when it holds `generation` (or any, forced).
void overviewCurtainCleanUp(JQX246MissionControlCurtain& curtain, std::optional<std::uint64_t> generation, bool force,
                            Logger& logger);
void overviewCurtainClearPendingPlates(JQX246MissionControlCurtain& curtain);
void overviewCurtainLogNativeArrangement(JQX246MissionControlCurtain& curtain, std::uint64_t generation,
                                         const std::vector<WindowNumber>& windowIDs);
void overviewCurtainBeginExitFade(JQX246MissionControlCurtain& curtain, std::uint64_t generation, Logger& logger);
/// The shield window of the on-screen list in one line; "none" or "unreadable".
std::string overviewShieldDescription(ProcessContext& context);

}  // namespace kestrune
