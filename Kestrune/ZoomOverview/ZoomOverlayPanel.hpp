#pragma once

// The borderless panel that covers the overview's display: its content is the
// overlay view, and it owns the overview's key-input panel. It never becomes
// key or main, floats at level 101 on every Space in the dark appearance, and
// is hosted in an overlay Space of its own. Its callbacks reach the view's
// events through a weak reference, so a view whose panel is gone does
// nothing. Kept between openings with its Space, it is reset first. Main
// thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ZoomOverview/ZoomInputPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayView.hpp"
#include "KestruneRules/Chords/KeyModifiers.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Geometry/Vector.hpp"
#include "KestruneRules/Zoom/ZoomOverview.hpp"
#include "Platform/Panels/Panels.hpp"

#include <functional>
#include <memory>

namespace kestrune {

class BenchSwitches;
class Graphics;
class Logger;
class PanelContentHost;
class ViewCommits;
class Workspace;
class ZoomBadges;

class ZoomOverlayPanel {
public:
    struct Services {
        Panels& panels;
        Workspace& workspace;
        Graphics& graphics;
        Logger& logger;
        ViewCommits& commits;
        const BenchSwitches* switches;
    };
    static constexpr std::int32_t level = 101;
    /// Joins all Spaces, stationary, ignores the window cycle, full-screen auxiliary.
    static constexpr std::uint32_t collectionBehavior = 337;
    /// The content host hands at most one update per this many seconds.
    static constexpr double handOffInterval = 1.0 / 30;

    /// The panel over the display's full frame with its input panel and view,
    /// the view's rectangles from the layout's items (the first of an id wins).
    static std::shared_ptr<ZoomOverlayPanel> make(Services services, const DisplayInfo& display,
                                                  const ZoomOverview::Layout& layout,
                                                  std::shared_ptr<ZoomBadges> badges);
    ZoomOverlayPanel(Services services, PanelId id, Rect displayFrame);
    ~ZoomOverlayPanel();
    ZoomOverlayPanel(const ZoomOverlayPanel&) = delete;
    ZoomOverlayPanel& operator=(const ZoomOverlayPanel&) = delete;

    std::function<void(Point, KeyModifiers)> onClick;
    std::function<void(Point)> onHover;
    std::function<bool(Point)> onDragBegan;
    std::function<void(Vector)> onPan;
    std::shared_ptr<ZoomInputPanel> input;
    std::shared_ptr<ZoomOverlayView> view;

    bool canBecomeKeyWindow() const { return false; }
    bool canBecomeMainWindow() const { return false; }
    /// The input panel's order-out steps, then this panel's.
    void orderOut();
    /// This panel alone, bypassing the input panel.
    void orderOutPlain();
    void orderFrontRegardless();
    void setIgnoresMouse(bool ignores);
    /// Both panels go; nothing happens afterwards.
    void close();
    bool isClosed() const { return closed_; }
    bool isVisible();
    /// Empties keys, rectangles, labels and the selection before the panel is kept.
    void resetForReuse();

    PanelId id() const { return id_; }
    WindowNumber windowNumber() const { return window_; }
    /// The display's full frame it was built for (top-left).
    const Rect& displayFrame() const { return displayFrame_; }
    const PanelContentHost* contentHost() const { return drawing_.get(); }

private:
    void drawWith(ViewCommits& commits);

    Services services_;
    PanelId id_;
    WindowNumber window_ = 0;
    Rect displayFrame_;
    bool closed_ = false;
    std::unique_ptr<PanelContentHost> drawing_;
};

}  // namespace kestrune
