#pragma once

// The desktop preview card under the status item, for a hovered desktop
// token. For now its least form: it notes what it is asked (show, a
// scheduled hide, a hide, a refresh) and a hide tells its owner. Main thread.

#include "Kestrune/MenuBar/MenuBarDesktopPreviewData.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class WindowPreviewPopoverController;

class MenuBarPreviewController {
public:
    using Reload = std::function<std::optional<MenuBarDesktopPreviewData>()>;

    std::shared_ptr<WindowPreviewPopoverController> windowPreview;
    std::function<void(SpaceId, WindowNumber)> onJumpToWindow;
    std::function<void()> onHide;
    /// Told what was asked ("MenuBarPreviewController.show 3").
    std::function<void(const std::string&)> onStep;

    void show(const MenuBarDesktopPreviewData& data, Reload reload, const Rect& anchor) {
        reload_ = std::move(reload);
        note("MenuBarPreviewController.show " + std::to_string(data.number));
        (void)anchor;
    }
    void scheduleHide() { note("MenuBarPreviewController.scheduleHide"); }
    void hide() {
        reload_ = nullptr;
        note("MenuBarPreviewController.hide");
        if (onHide) onHide();
    }
    void refresh() { note("MenuBarPreviewController.refresh"); }

private:
    void note(const std::string& step) const {
        if (onStep) onStep(step);
    }
    Reload reload_;
};

}  // namespace kestrune
