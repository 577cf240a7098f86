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
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/GraphicsContext.hpp"
#include "Kestrune/Views/Menu.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneControl/Replies/ConfigDiagnostic.hpp"
#include "KestruneRules/Minimap/MenuBarStrip.hpp"
#include "Platform/Defaults/PlistValue.hpp"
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

/// The key-equivalent text of a key code: Return, Tab, Space, Delete, Escape
/// and the arrows as their characters, another key its one-character label
/// in lower case; none for a longer label.
std::optional<std::string> keyEquivalentString(std::uint32_t keyCode);

/// The glide choice as the status menu shows it.
struct GlideMenuState {
    /// "Moving Between Windows: Instant", "… Glide, Fast", "… Glide, Custom".
    std::string title;
    /// The tag of the checked choice: 0 instant, 1–3 a preset, −1 custom.
    std::int64_t checkedTag = 0;
    bool customHidden = true;
    /// "Custom (0.60 s)".
    std::string customTitle;
    /// Clamped to 0.05–0.6.
    double seconds = 0.22;
    friend bool operator==(const GlideMenuState&, const GlideMenuState&) = default;
};
/// "scrolling.navigation-animation-seconds" when the file sets it to a
/// number, else 0.22; clamped to 0.05–0.6 (not finite: 0.22).
double glideMenuSeconds(const KestruneConfig& config);
GlideMenuState glideMenuState(bool glides, double seconds);

/// Whether the plain send item P stands in for the following one F while
/// Control is held: F has a key equivalent, P the same and F's mask plus Control.
bool sendWindowAlternates(const std::string& followKey, std::uint64_t followMask, const std::string& plainKey,
                          std::uint64_t plainMask);

/// One line of the configuration report: "[severity]", the key, "(line N)"
/// and the message, joined by spaces; the column is never shown.
std::string reportLine(const ConfigDiagnostic& diagnostic);
/// The "AppleAccentColor" table: −1 grey, 0 red, 1 orange, 2 yellow, 3
/// green, 5 purple, 6 pink; anything else, or nothing, blue.
SRGBColor systemAccentColor(const std::optional<PlistValue>& value);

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
    /// The shared settings and their store (glide, box writes, reload, the
    /// file); without them those items do nothing.
    Settings* settings = nullptr;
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

    // --- The status menu (MenuBarController+StatusMenu.cpp).
    std::shared_ptr<MenuItem> makeCommandItem(const CommandIdentity& command);
    /// The command's current chord as the item's key equivalent.
    void applyKeyEquivalent(MenuItem& item, const CommandIdentity& command);
    std::shared_ptr<Menu> makeSubmenu(const std::vector<std::vector<CommandIdentity>>& groups);
    std::shared_ptr<MenuItem> makeSendWindowItem();
    std::shared_ptr<MenuItem> makeGlideItem();
    std::shared_ptr<MenuItem> makeHelpItem();
    void wireBox();
    void refreshGlideItem();
    void rebuildTourItems(Menu& menu);
    /// The `handle:` action: a command identity goes to onCommand.
    void handle(const MenuItem& sender);
    void glideClicked(const MenuItem& sender);
    void tourItemClicked(const MenuItem& sender);

    // --- The troubleshooting items (MenuBarController+ConfigReport.cpp).
    void refreshDiagnosticsItem();
    void reloadConfig();
    void showConfigReport(const std::vector<ConfigDiagnostic>& diagnostics, bool applied);
    void openConfigFile();
    /// The user's accent: the program's defaults, then the global domain.
    SRGBColor systemAccentColor();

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
    MenuBox box;
    StatusImageView iconBadge;
    /// The status menu's command items by command id; the last registered under an id wins.
    std::map<std::string, std::shared_ptr<MenuItem>> commandItems;
    /// The items that go while the header state blocks the program.
    std::vector<std::shared_ptr<MenuItem>> listItems;
    std::shared_ptr<MenuItem> diagnosticsItem = MenuItem::make("\u2014");
    std::shared_ptr<MenuItem> diagnosticsSeparator = MenuItem::separator();
    /// The box's own trailing separator once installed.
    std::shared_ptr<MenuItem> boxTrailingSeparator = MenuItem::separator();
    std::shared_ptr<MenuItem> displaysItem = MenuItem::make("Displays");
    std::shared_ptr<MenuItem> glideItem = MenuItem::make("Moving Between Windows");
    std::shared_ptr<MenuItem> customGlideItem = MenuItem::make("Custom");
    std::shared_ptr<MenuItem> preferencesItem = MenuItem::make("Settings\u2026", ",");
    std::shared_ptr<MenuItem> aboutItem = MenuItem::make("About Kestrune");
    std::shared_ptr<MenuItem> checkUpdatesItem = MenuItem::make("Check for Updates\u2026");
    std::shared_ptr<MenuItem> whatsNewItem = MenuItem::make("What's New\u2026");
    std::shared_ptr<MenuItem> exportDiagnosticsItem = MenuItem::make("Export Diagnostics\u2026");
    std::shared_ptr<MenuItem> nameAllDesktopsItem = MenuItem::make("Name All Desktops");
    std::shared_ptr<MenuItem> reloadConfigItem = MenuItem::make("Reload Config");
    std::shared_ptr<MenuItem> scratchpadSeparator;
    std::shared_ptr<MenuItem> quitItem;
    /// The tour entries' items and their trailing separator, and each entry's action.
    std::vector<std::shared_ptr<MenuItem>> tourMenuItems;
    std::vector<std::function<void()>> tourActions;
    std::function<void()> diagnosticsAction;

    // --- Steps of the algorithms, reached by the owner's timers and monitors.
    /// The Command-click monitor's handler.
    void commandClick(const MonitorEvent& event);
    /// The strip view's hover report.
    void hoverToken(const MenuBarStripView::Hover& hover);
    /// The preview's onHide.
    void previewClosed();

private:
    void buildMenu();
    void presentHeader(const MenuHeaderState& state);
    /// After a box row: the live inputs, while the menu is open.
    void updateBoxIfOpen();
    /// Closes the menu, then runs `action` at the main queue's next turn.
    void afterMenuCloses(std::function<void()> action);
    void writeConfig(std::string_view key, const JSONValue& value);

    Host& host_;
    Logger& logger_;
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
