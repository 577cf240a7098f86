#pragma once

// The windows one reconcile pass found live on its desktop, each with what
// admission made of it, and the inputs every step of that pass shares.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kestrune {

struct LiveEntry {
    RunningApp app;
    AXElement element;
    WindowNumber wid = 0;
    WindowAdmission::WindowKind kind = WindowAdmission::WindowKind::standard;
    WindowAdmission::PhysicalTileability tileability = WindowAdmission::PhysicalTileability::eligible;
    bool isDialog = false;
    friend bool operator==(const LiveEntry&, const LiveEntry&) = default;
};

struct LiveScan {
    /// Scan order: application order, then each application's window order.
    std::vector<LiveEntry> live;
    /// Applications whose window list could not be read.
    std::set<Pid> unreadablePids;
    /// Managed windows the window server shows on two or more desktops.
    std::set<WindowNumber> stickyCandidateIDs;
    /// Managed auxiliary windows the on-screen list does not show.
    std::set<WindowNumber> offScreen;
    std::int64_t apps = 0;
    std::int64_t stdWins = 0;
    std::int64_t withID = 0;
    std::int64_t onSpace = 0;
    friend bool operator==(const LiveScan&, const LiveScan&) = default;
};

struct ReconcilePassContext {
    std::shared_ptr<Canvas> canvas;
    DisplayInfo display;
    std::vector<DisplayInfo> displays;
    SpaceId spaceID = 0;
    double now = 0;
    /// Absent: a full pass.
    std::optional<std::set<Pid>> refreshingPIDs;
    LiveScan scan;
    std::set<WindowNumber> liveIDs;
    /// The desktop is known but not the display's current one: nothing is removed.
    bool staleContext = false;
};

}  // namespace kestrune
