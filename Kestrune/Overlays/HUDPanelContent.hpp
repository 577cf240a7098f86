#pragma once

// What a HUD panel draws: a view tree (ViewHost) rendered into the panel
// through its PanelContentHost, so an unchanged rebuild hands no pixels, and
// the panel's pointer events handed to the tree. Main thread.

#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <memory>
#include <optional>

namespace kestrune {

class ProcessContext;

class HUDPanelContent {
public:
    HUDPanelContent(ProcessContext& context, HUDPanel& panel, ViewHost::Build build,
                    std::optional<double> width = std::nullopt);
    ~HUDPanelContent();
    HUDPanelContent(const HUDPanelContent&) = delete;
    HUDPanelContent& operator=(const HUDPanelContent&) = delete;

    /// A new build function, built now.
    void setRoot(ViewHost::Build build, std::optional<double> width = std::nullopt);
    /// Builds and lays out the tree again and draws it at the next commit point.
    void rebuild();
    ViewHost& view() { return view_; }
    const ViewHost& view() const { return view_; }
    PanelContentHost& content() { return content_; }

private:
    HUDPanel& panel_;
    ViewHost view_;
    PanelContentHost content_;
};

}  // namespace kestrune
