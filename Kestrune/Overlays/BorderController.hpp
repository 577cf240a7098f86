#pragma once

// The focus border: a ring around the focused window, on one ring panel per
// display (at most one shown), ordered directly above the window so that
// windows stacked over it stay over its ring too. It follows the window's
// moves, resizes and display changes, and hides while the border is off,
// tiling is suspended, Mission Control is open, nothing has focus or the
// window's display shows a full-screen or system Space. While the chord drag
// moves a tile-hosted window the ring is carried inside the host's Space on a
// panel of its own, and during a host glide the display panel rides with the
// host (+Carrying). Frames given to it are top-left global. Main thread; its
// callbacks hold it weakly.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/Overlays/BorderPanel.hpp"
#include "Kestrune/Overlays/BorderPresentation.hpp"
#include "Kestrune/Previews/WindowCornerRadiusCache.hpp"
#include "Kestrune/StackChrome/DisplayFollower.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

class ConfigStore;
class ProcessContext;
class Settings;

class BorderController : public std::enable_shared_from_this<BorderController> {
public:
    /// Less overlap than this (square points) with the display's visible frame: no ring.
    static constexpr double minimumOverlap = 1000;
    static constexpr double defaultWidth = 3;
    static constexpr double defaultRadius = 10;
    static constexpr const char* refreshLabel = "border refresh";
    static constexpr const char* riderLabel = "border";

    /// This window has focus; a missing frame is read through Accessibility.
    struct WindowFocus {
        std::optional<WindowNumber> wid;
        AXElement element;
        std::optional<Rect> frame;
        friend bool operator==(const WindowFocus&, const WindowFocus&) = default;
    };
    /// Ask Accessibility for the frontmost application's focused window.
    struct Reread {
        friend bool operator==(const Reread&, const Reread&) = default;
    };
    /// Nothing has focus.
    struct NilFocus {
        friend bool operator==(const NilFocus&, const NilFocus&) = default;
    };
    using FocusSource = std::variant<WindowFocus, Reread, NilFocus>;
    static constexpr Reread reread{};
    static constexpr NilFocus nilFocus{};

    struct Carried {
        WindowNumber wid = 0;
        SpaceId space = 0;
        std::unique_ptr<BorderPanel> panel;
    };
    struct Ride {
        WindowNumber wid = 0;
        SpaceId space = 0;
        friend bool operator==(const Ride&, const Ride&) = default;
    };
    using Riders = std::map<SpaceId, std::vector<HostGlide::Rider>>;

    explicit BorderController(ProcessContext& context);
    ~BorderController();
    BorderController(const BorderController&) = delete;
    BorderController& operator=(const BorderController&) = delete;

    // ---- What callers ask.
    /// Re-reads the settings and re-runs the ring.
    void applyConfiguration();
    /// Shows, moves or hides the ring for the focus the source names.
    void update(const FocusSource& source);
    /// Hides the ring everywhere and forgets the tracked window.
    void hideAll();
    bool isRingVisible(WindowNumber window);
    /// Follows a move or resize of the tracked window; any other is ignored.
    void trackMove(WindowNumber window, const Rect& frame);
    /// Places the ring at `frame` when `window` is the tracked one.
    void moveRing(WindowNumber window, const Rect& frame);
    /// The ringed window was raised after its ring was ordered: the ring goes
    /// directly above it again, so the raise does not bury it.
    void windowRaised(WindowNumber window);
    /// The window numbers of every display panel and of the carried panel.
    std::set<WindowNumber> ownWindowNumbers();

    // ---- Carrying and riding (+Carrying).
    /// Ends carrying once the carried window no longer wants it.
    void settleCarried();
    /// Closes the carried panel when it is the window's.
    void dropCarried(WindowNumber window);
    /// The ring's riders of a starting glide.
    Riders glideRiders(const std::map<SpaceId, HostGlide::Span>& spans);

    // ---- What the platform drives.
    /// A window-server move notification.
    void windowMoved(WindowNumber window);
    /// One display frame while a ride lasts.
    void followRide();

    // ---- Closures the shell wires; a missing one counts as no answer.
    std::function<std::optional<BorderPresentation>(WindowNumber)> presentationForWindow;
    std::function<std::optional<SpaceId>(WindowNumber)> glideSpaceForWindow;
    std::function<std::optional<WindowNumber>()> navigationTarget;
    std::function<bool(WindowNumber)> suppressesMoveEcho;
    std::function<void()> onActiveChanged;

    // ---- State.
    WindowCornerRadiusCache cornerRadii;
    /// By display UUID; panels of displays that went away stay.
    std::map<std::string, std::unique_ptr<BorderPanel>> panels;
    std::map<std::string, SpaceId> panelSpaceID;
    std::optional<Carried> carried;
    std::optional<SpaceId> refusedLift;
    std::optional<Ride> ride;
    std::unique_ptr<DisplayFollower> rideFollower;
    bool missionControlOpen = false;
    std::optional<WindowNumber> trackedWID;
    std::optional<DisplayInfo> spotlitDisplay;
    double styleWidth = 0;
    double styleRadius = 0;
    SRGBColor styleColor = AccentColor::systemBlue;
    /// Set while tiling is off.
    bool suspended = false;

    /// "border.enabled" is set explicitly to true.
    bool enabled() const;

private:
    void placeRing(BorderPanel& panel, std::optional<WindowNumber> window, bool keepingFrame, const Rect& frame);
    void drawRing(BorderPanel& panel, const std::optional<Rect>& clip, std::optional<WindowNumber> window,
                  const Rect& frame);
    void applySampledRadius(WindowNumber window);
    void subscribeMoves(WindowNumber window);
    BorderPanel* spotlitPanel();
    /// `styleWidth` and the configured radius, read from the configuration.
    double configuredWidth() const;
    double configuredRadius() const;
    /// Top-left global to the platform's bottom-left.
    Rect bottomLeft(const Rect& topLeft) const;

    // +Carrying.
    /// Runs the lift step; true when the ring now travels inside the host's Space.
    bool liftStep(BorderPanel& panel, const BorderPresentation& presentation);
    /// Runs the ride step; true when the glide keeps the ring.
    bool rideStep(std::optional<WindowNumber> window);
    bool liftRing(const TileHost& host, BorderPanel& displayPanel);
    /// Sizes, draws and (unless visible) fronts a carried panel at the host's native frame.
    void showCarried(BorderPanel& panel, const TileHost& host);
    std::optional<HostGlide::Rider> makeRider(BorderPanel& panel, WindowNumber window, SpaceId space, Point from,
                                              Point to);
    void endRide();
    void closeCarried();

    ProcessContext& context_;
    ConfigStore& store_;
    std::unique_ptr<Settings> settings_;
    /// The primary screen's height at the last full placement: a move that
    /// stays inside the spotlit display keeps it, as it keeps that display.
    std::optional<double> placedHeight_;
};

}  // namespace kestrune
