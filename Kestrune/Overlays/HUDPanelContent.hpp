#pragma once

// What a HUD panel draws: a view tree (ViewHost) rendered into the panel
// through its PanelContentHost, so an unchanged rebuild hands no pixels, and
// the panel's pointer events handed to the tree: its tracking takes moves,
// entries and exits whether or not the program is active. Main thread.

#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace kestrune {

class ProcessContext;

class HUDPanelContent {
public:
    static constexpr std::uint32_t trackingOptions = panelTracking::enteredAndExited | panelTracking::mouseMoved |
                                                     panelTracking::activeAlways | panelTracking::inVisibleRect;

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
    /// A panel event, to the tree in its content's top-left points; true when it took it.
    bool handle(const PanelEvent& event);

    HUDPanel& panel_;
    ViewHost view_;
    PanelContentHost content_;
    /// What the panel's event handler holds weakly: an event on its way finds nothing once this is gone.
    std::shared_ptr<HUDPanelContent*> self_ = std::make_shared<HUDPanelContent*>(this);
};

}  // namespace kestrune
