#pragma once

// Focus and navigation: the echoes of the program's own raises, the raise in
// flight, and navigations waiting to be realised. (The flow anchor is watched
// and lives with the manager's watched fields.)

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/WindowManager/WindowManagerRecords.hpp"
#include "KestruneControl/Commands/CommandOrigin.hpp"
#include "KestruneRules/Admission/FocusEchoStamp.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kestrune {

struct FocusState {
    std::optional<FocusEchoStamp> raiseEcho;
    std::optional<FocusWindowIdentity> lastObservedSystemFocus;
    std::optional<AXElement> lastObservedHideFocus;
    std::optional<AXElement> lastFocusSyncRead;
    std::optional<FocusRaiseIntent> focusRaiseIntent;
    std::vector<SupersededFocusEcho> supersededFocusEchoes;
    std::int64_t focusPinGeneration = 0;
    bool focusSyncQueued = false;
    bool heldFocusFollow = false;
    std::optional<SpaceKey> navDirtyKey;
    std::optional<WindowNumber> navPendingRaiseWID;
    bool navTrailingScheduled = false;
    double navRealizedAt = 0;
    std::int64_t navCoalesced = 0;
    std::optional<WorkItem> navHealRefresh;
    double lastCanvasPanAt = 0;
    std::uint64_t nativeSelectionGeneration = 0;
    std::map<Pid, std::uint64_t> nativeStackReplayCursor;
    CommandOrigin commandOrigin = CommandOrigin::programmatic;
    std::int64_t layoutInvariantViolations = 0;
};

}  // namespace kestrune
