#pragma once

// The panel behind the shown shelf: a borderless, non-activating panel of a
// screen's frame at level 0, made invisible (alpha 0) and letting clicks
// through; the show makes it visible and clickable. Its content is a
// BackdropView drawn into the panel through a PanelContentHost; the window
// manager hosts it on a container Desktop of its own (`space`, `name`).
// Main thread.

#include "Kestrune/Scratchpad/BackdropView.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

/// What the backdrop draws and shows with; all outlive it.
struct ScratchpadBackdropServices {
    Panels& panels;
    ViewCommits& commits;
    Logger& logger;
    const TextSystem& text;
};

class ScratchpadBackdrop {
public:
    static constexpr const char* title = "Scratchpad";
    static constexpr const char* darkAppearance = "NSAppearanceNameDarkAqua";
    /// Transient and ignored by window cycling.
    static constexpr std::uint32_t collectionBehavior = 72;

    /// `contentRect`: the screen's frame, bottom-left.
    ScratchpadBackdrop(ScratchpadBackdropServices services, std::function<void()> onClick, const Rect& contentRect);
    ~ScratchpadBackdrop();
    ScratchpadBackdrop(const ScratchpadBackdrop&) = delete;
    ScratchpadBackdrop& operator=(const ScratchpadBackdrop&) = delete;

    /// The options the panel is made with.
    static PanelOptions panelOptions(const Rect& contentRect);

    const PanelId panel;
    /// The backdrop's own container Desktop and its name, once hosted.
    std::optional<SpaceId> space;
    std::optional<std::string> name;

    bool emptyStateHidden() const { return emptyStateHidden_; }
    void setEmptyStateHidden(bool hidden);
    /// setFrame(_:display: false), bottom-left; the content follows.
    void setFrame(const Rect& frame);
    Rect frame() const { return services_.panels.frame(panel); }

    /// The content view's tree and its pointer handling.
    const ViewHost& view() const { return host_; }
    const BackdropView& backdropView() const { return backdropView_; }
    void handle(const PanelPointerEvent& event);
    /// The panel's own event, as the window server delivers it.
    bool handle(const PanelEvent& event);
    PanelContentHost& content() { return content_; }

private:
    void rebuild();

    ScratchpadBackdropServices services_;
    BackdropView backdropView_;
    bool emptyStateHidden_ = true;
    Size size_;
    ViewHost host_;
    PanelContentHost content_;
    /// The panel's event handler holds this weakly: events queued for a
    /// backdrop that is gone are dropped.
    std::shared_ptr<ScratchpadBackdrop*> self_ = std::make_shared<ScratchpadBackdrop*>(this);
};

}  // namespace kestrune
