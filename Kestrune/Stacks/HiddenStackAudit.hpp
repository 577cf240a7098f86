#pragma once

// Hidden stack children stay off screen: after the stack chrome audit pass
// has waited for a quiet screen, the children whose containers the tile
// hosting hid are looked up in the window server; one reported on screen is
// hidden again and, 0.12 s later, confirmed off screen or released from
// hosting. Main thread only; the confirmations hold the manager weakly and
// are never cancelled (a later one finds nothing left to do).

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class WindowManager;

/// One hidden stack child as the audit found it.
struct HiddenStackAuditCandidate {
    std::shared_ptr<Canvas> canvas;
    DisplayInfo display;
    std::shared_ptr<ManagedWindow> window;
    TileHost host;
    StackLayout::ChildPlan plan;
};

class HiddenStackAudit {
public:
    using CanvasOnDisplay = std::pair<std::shared_ptr<Canvas>, DisplayInfo>;

    /// From a re-hide to its confirmation.
    static constexpr double confirmDelay = 0.12;
    /// Input this recent makes the screen not quiet.
    static constexpr double quietInput = 0.15;

    explicit HiddenStackAudit(WindowManager& manager) : manager_(manager) {}

    /// The canvas's hidden stack children in strip order; none unless its
    /// desktop is the display's current one.
    std::vector<HiddenStackAuditCandidate> candidates(const std::shared_ptr<Canvas>& canvas,
                                                      const DisplayInfo& display);
    /// Re-hides every candidate the window server reports on screen.
    void audit(const std::vector<CanvasOnDisplay>& canvases, const std::string& trigger);
    /// Ends silently when anything changed since the re-hide.
    void confirm(WindowNumber window, const SpaceKey& canvasKey, const std::string& displayUUID,
                 const AXElement& element, const StackLayout::ChildPlan& plan, SpaceId hostSpace,
                 const std::string& bundle);
    bool isQuiet(SpaceId space, const std::string& displayUUID);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
