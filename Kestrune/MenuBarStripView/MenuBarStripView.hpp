#pragma once

// The view that fills the status item's button in strip mode: the status
// glyph at its left end, then one rounded group of tokens per display (a
// desktop's number, window count and name, a full-screen desktop's
// application icons), a desktop token followed by the icons of its windows,
// all within 640 pt. Not flipped: y grows upward. The layout is a function
// of the groups, the icon settings, the text measure and the height, run
// anew by every draw, hit test and accessibility rebuild, so what is drawn
// and what is hit always agree.
//
// Input (MenuBarStripView+Input.cpp): a left click on a token selects it, on
// an icon its window or the list of windows behind it; Control- and
// Command-clicks, clicks elsewhere and every right click open the status
// menu. Hover is reported with the token's rectangle on screen; a token
// chosen by click is not hovered again until the pointer leaves it. One
// accessibility button per token, one child per icon. The view's window is
// the status item's: its frame on screen is the item's; without one, clicks
// and pointer events are not handled. Main thread.

#include "Kestrune/Views/DrawnImage.hpp"
#include "Kestrune/Views/GraphicsContext.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "KestruneControl/Config/ConfigTokens.hpp"
#include "KestruneRules/Minimap/MenuBarStrip.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/PanelEvent.hpp"
#include "Platform/Panels/StatusItems.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kestrune {

class Host;
class Settings;
class StatusBarButton;

class MenuBarStripView {
public:
    struct IconSettings {
        AppIconsShowOnToken showOn = AppIconsShowOnToken::current;
        /// Icons per token before the overflow chip.
        std::int64_t max = 4;
        AppIconsStyleToken style = AppIconsStyleToken::color;
        bool showNumber = true;
        bool showCount = true;
        friend bool operator==(const IconSettings&, const IconSettings&) = default;
        /// From the settings: "app-icons.max" an explicit integer else 4,
        /// "menu-bar.show-number" and "menu-bar.show-count" explicit Booleans
        /// else true.
        static IconSettings current(const Settings& settings);
    };
    /// A hovered token and its rectangle on screen, or none.
    using Hover = std::optional<std::pair<MenuBarStrip::Token, Rect>>;
    /// One part of a label, in its own colour.
    struct LabelPart {
        TextRun run;
        ViewColor colour;
        friend bool operator==(const LabelPart&, const LabelPart&) = default;
    };
    /// An attributed label: its parts side by side on one baseline.
    struct Label {
        std::vector<LabelPart> parts;
        ViewText text() const;
        friend bool operator==(const Label&, const Label&) = default;
    };
    /// An application's icon from its pixels, or a drawn image.
    using StripImage = std::variant<Image, std::shared_ptr<const DrawnImage>>;

    struct TokenContent {
        /// Desktop tokens only.
        std::optional<Label> text;
        /// A full-screen token's application icons.
        std::vector<StripImage> images;
        /// The icons this token may show.
        std::optional<AppIconSlots> icons;
        /// Of the text measured bold, or of the image row.
        double width = 0;
        /// The number is shown only because nothing else would be.
        bool numberIsFallback = false;
    };
    struct IconTarget {
        /// None for the overflow chip.
        std::optional<AppIconSlot> slot;
        Rect rect;
        /// A separator line drawn before the icon.
        std::optional<Rect> divider;
        /// The slots behind the overflow chip.
        std::vector<AppIconSlot> overflow;
        friend bool operator==(const IconTarget&, const IconTarget&) = default;
    };
    struct Slot {
        MenuBarStrip::Token token;
        /// The clickable area.
        Rect hit;
        /// The highlight capsule.
        Rect chip;
        std::vector<IconTarget> icons;
        friend bool operator==(const Slot&, const Slot&) = default;
    };
    struct ImageDraw {
        StripImage image;
        Rect rect;
        double alpha = 1;
    };
    struct TextPlacement {
        Label label;
        Point origin;
        friend bool operator==(const TextPlacement&, const TextPlacement&) = default;
    };
    struct Layout {
        std::vector<TextPlacement> texts;
        std::vector<Rect> groupRects;
        double width = 0;
    };
    /// An accessibility element: a token's button, or an icon's inside it.
    struct TokenAXElement {
        std::string label;
        std::string role = "AXButton";
        /// In the parent's space (the view for a token, the token's for an icon).
        Rect frame;
        bool selected = false;
        std::function<void()> onPress;
        std::function<void()> onShowMenu;
        std::vector<TokenAXElement> children;
        /// True only with a callback.
        bool performPress() const;
        bool performShowMenu() const;
    };

    static constexpr double maxWidth = 640;
    static constexpr double glyphX = 6;
    static constexpr double iconSide = 14;

    MenuBarStripView(Host& host, const TextSystem& text);
    ~MenuBarStripView();
    MenuBarStripView(const MenuBarStripView&) = delete;
    MenuBarStripView& operator=(const MenuBarStripView&) = delete;

    std::function<void(const std::string& displayUUID, std::int64_t index)> onSelectDesktop;
    std::function<void(const std::string& displayUUID, SpaceId space)> onSelectFullscreen;
    std::function<void()> onOpenMenu = [] {};
    std::function<void(SpaceId space, WindowNumber window)> onSelectWindow;
    std::function<void(double width)> onWidthChange = [](double) {};
    IconSettings iconSettings;
    std::function<void(const Hover&)> onHoverToken = [](const Hover&) {};
    std::vector<std::vector<MenuBarStrip::Token>> groups;
    std::vector<Slot> slots;
    std::vector<ImageDraw> imageDraws;
    std::optional<MenuBarStrip::Token> hoveredToken;
    std::optional<MenuBarStrip::Token> dismissedHover;
    std::optional<std::uint64_t> previewSpaceID;
    std::vector<TokenAXElement> axElements;
    /// The status glyph at 24 × 14 pt, and its badged form (the capital alone).
    std::shared_ptr<const DrawnImage> icon;
    std::shared_ptr<const DrawnImage> iconBadged;
    bool glyphBadged = false;
    std::shared_ptr<const DrawnImage> fullscreenIcon;

    // --- What the owner supplies; a missing one gives no icon or no menu.
    /// The icon of a window's application (AppIconCache.icon), grey when `mono`.
    std::function<std::optional<Image>(const AppIconWindow& window, bool mono)> appIcon;
    /// Shows the windows at a screen point (bottom-left) and reports the one chosen (AppIconWindowMenu.popUp).
    std::function<void(const std::vector<AppIconWindow>& windows, std::function<void(std::uint32_t)> select,
                       Point location)>
        popUpWindowMenu;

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
    /// Its window's frame on screen (the status item's), none without one.
    std::optional<Rect> windowFrame() const;

    // --- Layout and drawing.
    /// The owner's one entry for new data: keeps it, finds the hovered token
    /// again, lays out, reports the width, rebuilds the accessibility, draws
    /// and reports the hover.
    void update(std::vector<std::vector<MenuBarStrip::Token>> tokenGroups, IconSettings icons);
    /// Replaces `slots` and `imageDraws`.
    Layout layout();
    TokenContent content(const MenuBarStrip::Token& token) const;
    Label label(const MenuBarStrip::Token& token, bool bold) const;
    std::vector<IconTarget> iconTargets(const AppIconSlots& icons, std::int64_t visible, std::int64_t hidden,
                                        double width, double x) const;
    static Label overflowLabel(std::int64_t count);
    Size overflowSize(std::int64_t count) const;
    /// Draws into a context over its frame (y up); lays out first.
    void draw(GraphicsContext& context);
    void drawIconTarget(GraphicsContext& context, const IconTarget& target) const;
    static std::shared_ptr<const DrawnImage> makeFullscreenIcon();
    /// The view's height (its frame's).
    double height() const { return frame.size.height; }

    // --- Input, hover and accessibility (MenuBarStripView+Input.cpp).
    /// Whether a left press selected something (then no menu opens).
    bool handleClick(const std::optional<PanelEvent>& event);
    void select(const MenuBarStrip::Token& token);
    void activate(const IconTarget& target, const Slot& slot, bool showList);
    static bool wantsWindowList(Point point, const IconTarget& target);
    void setHover(const std::optional<MenuBarStrip::Token>& token);
    void updateHover(const PanelEvent& event);
    void publishHover();
    void rebuildAccessibility();
    TokenAXElement makeAccessibilityElement(const Slot& slot);
    /// The token elements as the platform lists them.
    std::vector<StatusItemAccessibilityChild> accessibilityChildren() const;
    void mouseDown(const PanelEvent& event);
    void rightMouseDown(const PanelEvent& event);
    void mouseEntered(const PanelEvent& event) { updateHover(event); }
    void mouseMoved(const PanelEvent& event) { updateHover(event); }
    void mouseExited(const PanelEvent& event);

private:
    /// The label text drawn at a point, each part in its colour on one baseline.
    void drawLabel(GraphicsContext& context, const Label& label, Point origin) const;
    void drawStripImage(GraphicsContext& context, const StripImage& image, const Rect& rect, double alpha) const;
    /// A point of the window in the view.
    Point fromWindow(Point point) const { return Point{point.x - frame.origin.x, point.y - frame.origin.y}; }
    /// A rectangle of the view on screen.
    std::optional<Rect> toScreen(const Rect& rect) const;

    Host& host_;
    const TextSystem& text_;
    std::uint64_t displayRequests_ = 0;
    /// What callbacks that may outlive the view hold weakly.
    std::shared_ptr<MenuBarStripView*> self_;
};

}  // namespace kestrune
