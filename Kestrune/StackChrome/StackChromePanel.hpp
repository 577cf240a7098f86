#pragma once

// The borderless, non-activating panel that shows one piece of a stack's
// chrome: the backdrop card (below ordinary windows, transparent to the
// mouse) or the scrollbar (just above them, taking the mouse). It never
// becomes key or main. Frames are given and read in global top-left
// coordinates and turned over by the primary screen's height each time.
// Main thread.

#include "Kestrune/StackChrome/CardView.hpp"
#include "Kestrune/StackChrome/ScrollbarView.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <memory>

#include <cstdint>
#include <optional>
#include <memory>
#include <string_view>
#include <variant>

typedef struct _cairo cairo_t;

namespace kestrune {

class Logger;
class PanelContentHost;
class TextSystem;
class ViewCommits;

/// The two pieces of chrome, as hosting and trace lines name them.
enum class StackChromeKind { backdrop, scrollbar };

/// "backdrop" or "scrollbar".
std::string_view label(StackChromeKind kind);
/// The alpha a panel of the kind rests at: 1.0 for the card, 0.65 for the scrollbar.
double restingAlpha(StackChromeKind kind);

class StackChromePanel {
public:
    using Content = std::variant<std::shared_ptr<CardView>, std::shared_ptr<ScrollbarView>>;

    static constexpr std::int32_t cardLevel = -1;
    static constexpr std::int32_t scrollbarLevel = 1;
    /// NSWindowCollectionBehavior bits.
    static constexpr std::uint32_t transientBehavior = 1u << 3;
    static constexpr std::uint32_t ignoresCycleBehavior = 1u << 6;

    /// The kind's configuration, at a zero frame; `transient` adds the
    /// transient behaviour (the switch "chrometransient").
    static PanelOptions configuration(StackChromeKind kind, bool transient);
    /// A new panel of the kind with `content` (a card view for the card, a
    /// scrollbar view for the scrollbar), not yet ordered in. A scrollbar
    /// view gets the panel as its window.
    static std::shared_ptr<StackChromePanel> make(Panels& panels, Workspace& workspace, StackChromeKind kind,
                                                  Content content, bool transient);

    StackChromePanel(Panels& panels, Workspace& workspace, StackChromeKind kind, PanelId id, Content content);
    StackChromePanel(const StackChromePanel&) = delete;
    StackChromePanel& operator=(const StackChromePanel&) = delete;

    bool canBecomeKeyWindow() const { return false; }
    bool canBecomeMainWindow() const { return false; }

    StackChromeKind kind() const { return kind_; }
    PanelId id() const { return id_; }
    WindowNumber windowNumber() const { return window_; }
    /// Global top-left.
    Rect frame();
    void setFrame(const Rect& frame, bool display);
    bool isVisible();
    void orderFrontRegardless();
    void orderOut();
    /// The window goes; the panel does nothing afterwards.
    void close();
    bool isClosed() const { return closed_; }
    /// The alpha last given to the window.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    /// Where the window's alpha stands now, an animation included.
    double presentedAlpha();
    /// Moves the alpha linearly to `to` over `seconds` (0: at once).
    void animateAlpha(double to, double seconds);
    /// The panel's effective appearance is dark.
    bool darkAppearance();
    double backingScale();

    /// From now on its content view draws into the panel's surface.
    ~StackChromePanel();
    void drawWith(ViewCommits& commits, Logger& logger, const TextSystem& text);
    /// Drawn at the next commit point (the next turn of the main queue).
    void setNeedsDisplay();
    /// Drawn now.
    void display();
    /// Its content's tree as drawn now, at the panel's size; none while closed.
    std::optional<ViewNode> contentBody();
    const PanelContentHost* contentHost() const { return drawing_.get(); }

    /// The tracking a scrollbar panel takes (updateTrackingAreas): entries
    /// and exits whether the program is active or not, over the visible rect.
    static constexpr std::uint32_t scrollbarTracking =
        panelTracking::enteredAndExited | panelTracking::activeAlways | panelTracking::inVisibleRect;
    /// One event of the panel to its scrollbar view: presses, drags and
    /// releases with their global place (none without the window-server
    /// event), the wheel, entries and exits. False for what it does not take.
    bool handle(const PanelEvent& event);

    const Content& content() const { return content_; }
    CardView* cardView() const;
    ScrollbarView* scrollbarView() const;

private:
    Panels& panels_;
    Workspace& workspace_;
    StackChromeKind kind_;
    PanelId id_;
    WindowNumber window_ = 0;
    Content content_;
    double alpha_ = 1;
    bool closed_ = false;
    const TextSystem* text_ = nullptr;
    std::unique_ptr<PanelContentHost> drawing_;
};

}  // namespace kestrune
