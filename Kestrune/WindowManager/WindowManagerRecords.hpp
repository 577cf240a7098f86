#pragma once

// The value records the window manager keeps in its tables and that several
// of its features share. WindowManager names each of them as its own.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "KestruneRules/Admission/FocusEchoStamp.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

/// What is kept of a window removed from a canvas, so that one that comes back
/// regains its width, float state, group and desktop.
struct RemovedWindowState {
    /// The requested width clamped to the learned limits.
    double width = 0;
    std::optional<double> savedWidth;
    bool isFloating = false;
    /// It was stretched by the solo-width rule.
    bool autoStretched = false;
    double at = 0;
    std::optional<WindowGroups::Departure> departure;
    std::optional<SpaceKey> canvas;
    friend bool operator==(const RemovedWindowState&, const RemovedWindowState&) = default;
};

/// One desktop's window list as last published for the menu bar, the
/// minimap previews and desktop naming.
struct DesktopContent {
    std::vector<SwitcherWindow> windows;
    DisplayInfo display;
    std::int64_t monitorIndex = 0;
    std::int64_t desktopIndex = 0;
    bool isCurrent = false;
    friend bool operator==(const DesktopContent&, const DesktopContent&) = default;
};

/// A created window that could not be adopted yet.
struct PendingCreate {
    std::optional<AXElement> element;
    Pid pid = 0;
    SpaceKey targetKey;
    /// Uptime; the entry is dropped once 2.5 s old.
    double createdAt = 0;
    friend bool operator==(const PendingCreate&, const PendingCreate&) = default;
};

/// A recent departure of focus from a display's arrived desktop.
struct DepartureGuard {
    Pid pid = 0;
    SpaceId toSpace = 0;
    double at = 0;
    friend bool operator==(const DepartureGuard&, const DepartureGuard&) = default;
};

struct SupersededFocusEcho {
    FocusEchoStamp stamp;
    friend bool operator==(const SupersededFocusEcho&, const SupersededFocusEcho&) = default;
};

struct FocusWindowIdentity {
    WindowNumber windowID = 0;
    Pid pid = 0;
    friend bool operator==(const FocusWindowIdentity&, const FocusWindowIdentity&) = default;
};

/// The raise the program asked for and has not yet seen completed.
struct FocusRaiseIntent {
    WindowNumber windowID = 0;
    Pid pid = 0;
    /// focusPinGeneration after it was bumped for this intent.
    std::int64_t generation = 0;
    double raisedAt = 0;
    std::optional<FocusWindowIdentity> outgoingFocus;
    std::optional<Pid> outgoingPID;
    bool submitted = false;
    bool completed = false;
    bool targetObserved = false;
    friend bool operator==(const FocusRaiseIntent&, const FocusRaiseIntent&) = default;
};

/// A scan of hidden applications' windows that found nothing: the same scan
/// is skipped until `until`.
struct HiddenScanQuiet {
    std::set<Pid> pids;
    std::set<SpaceId> spaces;
    double until = 0;
    friend bool operator==(const HiddenScanQuiet&, const HiddenScanQuiet&) = default;
};

/// The strip view saved when an application is hidden.
struct AppHideView {
    double capturedAt = 0;
    std::uint64_t selectionGeneration = 0;
    double offset = 0;
    std::optional<WindowNumber> focus;
    std::optional<AXElement> systemFocus;
    std::optional<AXElement> fallbackFocus;
    std::optional<Pid> fallbackPID;
    bool focusChanged = false;
    std::vector<std::shared_ptr<ManagedWindow>> windows;
    std::map<WindowNumber, double> positions;
    std::map<LaneID, double> laneScroll;
    friend bool operator==(const AppHideView&, const AppHideView&) = default;
};

/// The focus to give once a display shows the desktop it just arrived at.
struct ArrivalFocus {
    std::string displayUUID;
    SpaceId spaceID = 0;
    std::optional<WindowNumber> sourceFocusedID;
    /// Uptime after which the record is discarded unused.
    double deadline = 0;
    /// The system made the change, not the program.
    bool native = false;
    std::optional<WindowNumber> rememberedID;
    friend bool operator==(const ArrivalFocus&, const ArrivalFocus&) = default;
};

/// A title read for the title-based content policy.
struct ContentPolicyTitle {
    Pid pid = 0;
    Bytes reference;
    std::string title;
    std::optional<bool> ignored;
    friend bool operator==(const ContentPolicyTitle&, const ContentPolicyTitle&) = default;
};

/// One window's place for flow focus across displays.
struct FlowSlot {
    std::shared_ptr<Canvas> canvas;
    DisplayInfo display;
    std::optional<std::int64_t> index;
    std::shared_ptr<ManagedWindow> window;
    friend bool operator==(const FlowSlot&, const FlowSlot&) = default;
};

}  // namespace kestrune
