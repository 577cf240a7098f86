#pragma once

// The program's one menu-bar item: the status glyph alone (glyph mode), or
// the desktop strip view with the glyph at its left end (strip mode), with a
// warning or pause badge over the glyph when the program needs attention;
// clicking it opens the status menu, hovering a desktop token the desktop
// preview. Made on first use by the application delegate, which assigns its
// callbacks, `canCheckForUpdates` and `keybindings` and then calls
// `installStatusItem` once; it then feeds it segments, header refreshes and
// key-equivalent refreshes. It never reads the window model: what it shows
// comes through these calls and its callbacks, and every user action
// leaves through a callback. The header poll runs every 2 s for the life of
// the process. Main thread.
//
// The status glyph (MenuBarController+Glyph.cpp): the monogram "Ks", its
// layout in a rectangle, the two shared glyph images and the badge square
// measured from the small letter's ink, cached per size.

#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/MenuBar/MenuBarDesktopPreviewData.hpp"
#include "Kestrune/MenuBarDesktopPreview/MenuBarPreviewController.hpp"
#include "Kestrune/MenuBar/MenuBox.hpp"
#include "Kestrune/MenuBar/StatusBarButton.hpp"
#include "Kestrune/MenuBarStripView/MenuBarStripView.hpp"
#include "Kestrune/Preferences/PreferencesWindowController.hpp"
#include "Kestrune/Views/GraphicsContext.hpp"
#include "Kestrune/Views/Menu.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Minimap/MenuBarStrip.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class WindowPreviewPopoverController;

class MenuBarController final : public MenuDelegate, public std::enable_shared_from_this<MenuBarController> {
public:
    /// An entry of the running tour for the status menu.
    struct TourMenuEntry {
        std::string title;
        bool enabled = true;
        std::function<void()> action;
    };
    /// The diagnostics item: its title and, when it does something, its action.
    struct DiagnosticsEntry {
        std::string title;
        std::function<void()> action;
    };
    /// What a header state shows: the badge's system symbol, if any, and the text.
    struct HeaderPresentation {
        std::optional<std::string> symbol;
        std::string text;
        friend bool operator==(const HeaderPresentation&, const HeaderPresentation&) = default;
    };
    /// Where the two letters of the monogram go in a rectangle (bottom-left
    /// origins of their line boxes, y up) and their fonts.
    struct GlyphLayout {
        TextRun capitalFont;
        TextRun smallFont;
        Point capitalOrigin;
        Point smallOrigin;
        friend bool operator==(const GlyphLayout&, const GlyphLayout&) = default;
    };
    /// Draws the small letter into an RGBA bitmap of `pixelWidth` ×
    /// `pixelHeight` (four pixels a point) and answers its alpha bytes, row by
    /// row from the top; none when the bitmap or its context cannot be made.
    using BadgeBitmap = std::function<std::optional<std::vector<std::uint8_t>>(
        const TextSystem& text, double width, double height, int pixelWidth, int pixelHeight)>;

    /// `terminate` asks the application to terminate (the Quit item).
    MenuBarController(Host& host, ViewCommits& commits, Logger& logger, const TextSystem& text,
                      std::function<void()> terminate);
    ~MenuBarController() override;
    MenuBarController(const MenuBarController&) = delete;
    MenuBarController& operator=(const MenuBarController&) = delete;

    // --- Callbacks, assigned by the owner; a missing one makes its trigger do nothing.
    std::function<void(const CommandIdentity&)> onCommand;
    std::function<std::optional<DiagnosticsEntry>()> diagnostics;
    std::function<void()> onExportDiagnostics;
    std::function<void()> onOpenPreferences;
    std::function<void()> onToggleTiling;
    std::function<MenuHeaderState()> headerState;
    /// With true when the menu opens, false for live refreshes.
    std::function<MenuBox::Inputs(bool)> boxInputs;
    std::function<void(bool)> onMinimapEnabled;
    std::function<void()> onFixPermission;
    std::function<void(PreferencesWindowController::Tab)> onOpenSettingsTab;
    std::function<void()> onReplayTour;
    std::function<void()> onCheckForUpdates;
    std::function<void()> onShowWhatsNew;
    std::function<void()> onOpenAbout;
    std::function<void()> onNameAllDesktops;
    /// Display UUID and the desktop's index on its display (from 1).
    std::function<void(const std::string&, std::int64_t)> onSelectDesktop;
    std::function<void(const std::string&, SpaceId)> onSelectFullscreen;
    std::function<void()> onMenuWillOpen;
    std::function<std::vector<TourMenuEntry>()> tourItems;
    std::function<void()> onSettingsChanged;
    std::function<std::optional<MenuBarDesktopPreviewData>(const std::string&, std::int64_t)> desktopPreview;
    std::function<void(SpaceId, WindowNumber)> onSelectAppIconWindow;
    std::function<void(SpaceId, WindowNumber)> onJumpToWindow;
    std::function<void()> onStripHover;
    /// The strip's icon settings as they are now (MenuBarStripView::IconSettings::current);
    /// without it, their fallbacks.
    std::function<MenuBarStripView::IconSettings()> currentIconSettings;

    // --- Set by the owner.
    /// Read once by installStatusItem.
    bool canCheckForUpdates = false;
    std::shared_ptr<KeybindingStore> keybindings;
    /// Held for the owner; the preview controller has its own reference.
    std::shared_ptr<WindowPreviewPopoverController> windowPreview;

    // --- What the owner calls.
    void installStatusItem();
    /// The menu-bar strip segments, one per display.
    void update(std::vector<MenuBarStrip::Segment> segments);
    void refreshHeaderState();
    void refreshKeyEquivalents();
    /// The button's action (currentEvent: the press it was sent with).
    void statusItemClicked(const std::optional<PanelEvent>& currentEvent);
    void menuWillOpen(Menu& menu) override;
    void menuDidClose(Menu& menu) override;

    // --- The status glyph and its badge (MenuBarController+Glyph.cpp).
    /// The system font of that size and weight in the rounded design (drawn
    /// in the one family when the design is not there).
    static TextRun roundedFont(double size, FontWeight weight);
    static GlyphLayout glyphLayout(const TextSystem& text, const Rect& rect);
    /// Draws the capital, the small letter or both into `rect`; always true.
    static bool drawGlyph(GraphicsContext& context, const Rect& rect, const ViewColor& colour, bool capital,
                          bool small);
    /// 24 × 16 template images, made once and shared: both letters, and the capital alone.
    static const std::shared_ptr<const DrawnImage>& glyphImage();
    static const std::shared_ptr<const DrawnImage>& badgedGlyphImage();
    /// The square from the ink of alpha bytes (rows from the top, four pixels
    /// a point): its left edge, bottom edge and the ink's width as side, in
    /// points; none when no byte has ink.
    static std::optional<Rect> inkSquare(std::span<const std::uint8_t> alpha, int pixelWidth, int pixelHeight);
    /// The badge square for a glyph image of that size, measured from the
    /// small letter's ink; the fallback (0.6 w, 0, 0.3 w, 0.3 w) without ink
    /// or bitmap.
    static Rect measureBadgeRect(const TextSystem& text, double width, double height,
                                 const BadgeBitmap& bitmap = cairoBadgeBitmap);
    static std::optional<std::vector<std::uint8_t>> cairoBadgeBitmap(const TextSystem& text, double width,
                                                                     double height, int pixelWidth, int pixelHeight);
    /// measureBadgeRect, cached per size for the life of the process.
    Rect badgeRect(double width, double height);
    /// What badgeRect measures with (a test seam).
    BadgeBitmap badgeBitmap = cairoBadgeBitmap;
    /// How many sizes were measured.
    std::size_t badgeMeasurements() const { return badgeMeasurements_; }
    void installBadge();
    void layoutBadge();

    // --- The header's presentation.
    static HeaderPresentation headerPresentation(const MenuHeaderState& state);

    // --- State, read by tests.
    const std::optional<MenuHeaderState>& lastIconState() const { return lastIconState_; }
    const std::vector<MenuBarStrip::Segment>& lastSegments() const { return lastSegments_; }
    const std::optional<std::vector<std::vector<MenuBarStrip::Token>>>& lastRenderedGroups() const {
        return lastRenderedGroups_;
    }
    bool menuOpen() const { return menuOpen_; }
    const std::optional<std::pair<std::string, std::int64_t>>& lastHover() const { return lastHover_; }
    /// Header refreshes and key-equivalent refreshes asked for so far.
    std::uint64_t headerRefreshes() const { return headerRefreshes_; }
    std::uint64_t keyEquivalentRefreshes() const { return keyEquivalentRefreshes_; }

    // --- Owned objects.
    /// The status item's button; nullptr when the item has none.
    StatusBarButton* button() { return button_.get(); }
    std::shared_ptr<Menu> commandMenu = std::make_shared<Menu>();
    MenuBarStripView stripView;
    MenuBarPreviewController preview;
    StatusImageView iconBadge;
    /// The status menu's command items by command id; the last registered under an id wins.
    std::map<std::string, std::shared_ptr<MenuItem>> commandItems;
    /// The items that go while the header state blocks the program.
    std::vector<std::shared_ptr<MenuItem>> listItems;
    std::shared_ptr<MenuItem> displaysItem;
    std::shared_ptr<MenuItem> scratchpadSeparator;
    std::shared_ptr<MenuItem> quitItem;

    // --- Pieces of the algorithms, reached by the owner's timers and monitors.
    /// The Command-click monitor's handler.
    void commandClick(const MonitorEvent& event);
    /// The strip view's hover report.
    void hoverToken(const MenuBarStripView::Hover& hover);
    /// The preview's onHide.
    void previewClosed();
    // The status menu's dynamic parts (their least forms).
    void refreshGlideItem() {}
    void rebuildTourItems(Menu&) {}
    void refreshDiagnosticsItem() {}

private:
    void buildMenu();
    /// The command's current chord as the item's key equivalent; the status
    /// menu's command items and their chords come with the menu itself.
    void applyKeyEquivalent(MenuItem&, const CommandIdentity&) {}
    void presentHeader(const MenuHeaderState& state);

    Host& host_;
    const TextSystem& text_;
    std::function<void()> terminate_;
    std::unique_ptr<StatusBarButton> button_;
    std::optional<MenuHeaderState> lastIconState_;
    std::vector<MenuBarStrip::Segment> lastSegments_;
    std::optional<std::vector<std::vector<MenuBarStrip::Token>>> lastRenderedGroups_;
    std::optional<std::string> lastRenderedSummary_;
    WorkItem stateTimer_;
    WorkItem liveTimer_;
    bool menuOpen_ = false;
    std::optional<MonitorId> commandClickMonitor_;
    bool commandClickStarted_ = false;
    std::optional<std::pair<std::string, std::int64_t>> lastHover_;
    std::map<std::pair<double, double>, Rect> badgeRects_;
    std::size_t badgeMeasurements_ = 0;
    std::uint64_t headerRefreshes_ = 0;
    std::uint64_t keyEquivalentRefreshes_ = 0;
};

}  // namespace kestrune
