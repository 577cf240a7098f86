#pragma once

// The view that fills the status item's button in strip mode: the status
// glyph at its left end and, in time, one rounded group of desktop tokens
// per display. For now its least form: it keeps what it is given, reports
// the width of the glyph alone (42 pt), draws only the glyph at x = 6 and
// takes no click itself, so every click opens the status menu. Main thread.

#include "Kestrune/Views/DrawnImage.hpp"
#include "KestruneControl/Config/ConfigTokens.hpp"
#include "KestruneRules/Minimap/MenuBarStrip.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/PanelEvent.hpp"
#include "Platform/Panels/StatusItems.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class StatusBarButton;

class MenuBarStripView {
public:
    struct IconSettings {
        AppIconsShowOnToken showOn = AppIconsShowOnToken::current;
        std::int64_t max = 4;
        AppIconsStyleToken style = AppIconsStyleToken::color;
        bool showNumber = true;
        bool showCount = true;
        friend bool operator==(const IconSettings&, const IconSettings&) = default;
        /// The settings' fallbacks until the strip reads them.
        static IconSettings current() { return {}; }
    };
    /// A hovered token and its rectangle on screen, or none.
    using Hover = std::optional<std::pair<MenuBarStrip::Token, Rect>>;

    MenuBarStripView();

    std::function<void(const std::string& displayUUID, std::int64_t index)> onSelectDesktop;
    std::function<void(const std::string& displayUUID, SpaceId space)> onSelectFullscreen;
    std::function<void()> onOpenMenu = [] {};
    std::function<void(SpaceId space, WindowNumber window)> onSelectWindow;
    std::function<void(double width)> onWidthChange = [](double) {};
    IconSettings iconSettings = IconSettings::current();
    std::function<void(const Hover&)> onHoverToken = [](const Hover&) {};
    std::vector<std::vector<MenuBarStrip::Token>> groups;
    std::optional<MenuBarStrip::Token> hoveredToken;
    std::optional<MenuBarStrip::Token> dismissedHover;
    std::optional<std::uint64_t> previewSpaceID;
    /// The status glyph at 24 × 14 pt, and its badged form (the capital alone).
    std::shared_ptr<const DrawnImage> icon;
    std::shared_ptr<const DrawnImage> iconBadged;
    bool glyphBadged = false;

    // --- As a view of the button.
    bool hidden = true;
    Rect frame;
    double alphaValue = 1;
    /// Resizes with the button in width and height.
    bool resizesWithButton = false;
    /// Set when it is added to the button.
    StatusBarButton* superview = nullptr;
    /// NSView.needsDisplay = true: the button draws again.
    void setNeedsDisplay();
    /// How often it was marked for display.
    std::uint64_t displayRequests() const { return displayRequests_; }

    /// The owner's one entry for new data: keeps it, lays out, reports the width.
    void update(std::vector<std::vector<MenuBarStrip::Token>> tokenGroups, IconSettings icons);
    /// The width the strip takes.
    double layout();
    void rebuildAccessibility() {}
    /// The token elements assistive software lists.
    std::vector<StatusItemAccessibilityChild> accessibilityChildren() const { return {}; }
    /// Whether a left press selected something (then no menu opens); none yet.
    bool handleClick(const std::optional<PanelEvent>&) { return false; }
    void mouseDown(const PanelEvent& event);
    void rightMouseDown(const PanelEvent& event);
    void mouseEntered(const PanelEvent&) {}
    void mouseMoved(const PanelEvent&) {}
    void mouseExited(const PanelEvent&) {}
    /// Draws into a context over its frame (y up).
    void draw(GraphicsContext& context) const;

private:
    std::uint64_t displayRequests_ = 0;
};

}  // namespace kestrune
