#pragma once

// Click-to-focus panels over the slivers of windows parked above and below
// the focused one on a vertical strip. One panel per peeked window, keyed by
// the desktop it belongs to; a refresh of one desktop leaves the others'
// alone. Hidden while Mission Control shows; `onActiveChanged` tells the
// shell when the first panel comes or the last goes. Main thread.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"
#include "Kestrune/PortraitPeek/PortraitPeekView.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class ProcessContext;

/// One peek's panel, what it draws, and the window's select callback.
struct PortraitPeekPanel {
    PortraitPeekPanel(ProcessContext& context, Panels& panels);
    PortraitPeekPanel(const PortraitPeekPanel&) = delete;
    PortraitPeekPanel& operator=(const PortraitPeekPanel&) = delete;

    HUDPanel panel;
    PortraitPeekView view;
    std::function<void()> select;
    ViewImageCache images;
    std::unique_ptr<HUDPanelContent> content;
};

class PortraitPeekController {
public:
    /// Transient and out of the cycle; the floating level; no shadow.
    static constexpr std::uint32_t collection = 72;
    static constexpr std::int32_t level = 3;

    struct Shown {
        std::shared_ptr<PortraitPeekPanel> peek;
        /// The display UUID and Space id of the desktop it belongs to.
        SpaceKey key;
        PanelId panel() const { return peek ? peek->panel.id() : 0; }
    };

    explicit PortraitPeekController(ProcessContext& context);

    std::map<WindowNumber, Shown> panels;
    bool missionControlOpen = false;
    std::function<void()> onActiveChanged;

    /// The desktop's panels for its parked windows with peek geometry (the
    /// tiled windows in strip order); pictures only `withImages`. `select`
    /// gets the clicked window's id.
    void show(const Canvas::WindowList& windows, const std::string& displayUUID, SpaceId spaceID, bool withImages,
              std::function<void(WindowNumber)> select);
    /// Mission Control hides every peek while it shows; closing it orders
    /// them all in front again.
    void setMissionControlOpen(bool open);
    /// Orders the window's peek out and forgets it.
    void dismiss(WindowNumber window);
    /// Orders every peek out and forgets them all.
    void dismissAll();

private:
    /// The view of a window's peek as it should stand now.
    PortraitPeekView viewFor(const ManagedWindow& window, const PortraitPeek& geometry, bool withImages) const;
    /// Tells the shell the panels went from none to some or back.
    void activeChanged();

    ProcessContext& context_;
};

}  // namespace kestrune
