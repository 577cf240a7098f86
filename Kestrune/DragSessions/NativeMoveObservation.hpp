#pragma once

// What a move or resize notice of a managed window means: an echo of the
// program's own write, something to wait out or ignore, or a real change the
// model takes (a move that may reorder the strip, a new width, a refused
// height, a float following the pointer, a hosted window leaving its
// container mid-drag). Every ignored change logs why. A window no strip holds
// that moved onto a shown Desktop is looked for by a refresh. Main thread.

#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;
struct DisplayInfo;

class NativeMoveObservation {
public:
    /// A main-extent change up to this is a move, not a resize.
    static constexpr double moveTolerance = 3;
    /// A cross-extent change beyond this is a height change.
    static constexpr double crossTolerance = 3;
    static constexpr double echoTolerance = 1;
    static constexpr double leastWidth = 240;
    static constexpr double echoRecheckSlack = 0.05;
    static constexpr double membershipRecheck = 0.05;
    static constexpr double quietSeconds = 0.4;
    static constexpr double settleDelay = 0.1;
    static constexpr double navigationDeferLimit = 1.5;
    static constexpr double leastNavigationRecheck = 0.05;
    static constexpr double floatDragEndDelay = 0.1;

    explicit NativeMoveObservation(WindowManager& manager) : manager_(manager) {}

    void observe(const AXElement& element, bool recheck);
    bool deferDuringNavigation(WindowNumber window, const AXElement& element, double now);
    void scheduleFloatDragEnd(WindowNumber window);

    /// A frame read back from outside: finite, with no negative extent.
    static bool readable(const Rect& frame);

private:
    struct Pass;
    enum class Hosted { leave, goOn };

    void unmanagedMoved(WindowNumber wid, Pid pid);
    void classify(Pass& pass);
    /// The notification's full-screen ownership check: whether full screen holds the window.
    bool fullscreenOwnershipTaken(const Canvas& canvas, ManagedWindow& window);
    Hosted hostedMove(Pass& pass, TileHost host);
    void floatMoved(Pass& pass);
    void tiledMoved(Pass& pass);
    void takeResize(Pass& pass, double width);
    void ignore(WindowNumber window, const std::string& reason);
    bool leftButtonDown();
    double uptime();

    WindowManager& manager_;
};

}  // namespace kestrune
