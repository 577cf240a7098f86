/*
 * Starts a window's move to another desktop of the same display by taking hold of its title bar
 * with a synthetic mouse press. The checks that need no layout come first; then the strip is
 * focused and laid out so the tile is in view, and the grab point is confirmed to lie on the
 * window. Only then are the send lock taken and the button pressed, and CarryLanding takes over
 * the release of both. Each refusal goes through abort, which removes the records
 * DesktopSendPreparation wrote, so a false result needs no further undo.
 */
#include "Kestrune/WindowSending/CarryMover.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpaceMover/SpaceSwitcher.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowMover/WindowMover.hpp"
#include "Kestrune/WindowSending/CarryLanding.hpp"
#include "Kestrune/WindowSending/DesktopSendPreparation.hpp"
#include "Kestrune/WindowSending/SendLock.hpp"

#include <cmath>
#include <string>

namespace kestrune {

namespace {

// Drops the fraction toward zero for the log, so 512.75 reads 512 and -3.5 reads -3. The value
// must be finite for the cast, which carry checks before it gets here.
std::string grabCoordinate(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

}  // namespace

// Desktop 3 as an absolute switch gives 117 + 3 = 120. For a relative switch only the sign of the
// amount counts, and 0 goes right.
std::optional<std::int32_t> CarryMover::hotKeyOf(DesktopSwitch change) {
    if (change.kind == DesktopSwitch::none) return std::nullopt;
    if (change.kind == DesktopSwitch::absolute) return firstDesktopHotKey + static_cast<std::int32_t>(change.amount);
    return change.amount >= 0 ? rightHotKey : leftHotKey;
}

// A switch of kind none needs no key and so counts as on.
bool CarryMover::shortcutOn(DesktopSwitch change) {
    const auto hotKey = hotKeyOf(change);
    return !hotKey || manager_.context().spaceMover().symbolicHotKeyEvents(*hotKey).has_value();
}

bool CarryMover::abort(WindowNumber window, LogLevel level, const std::string& line) {
    if (!line.empty()) manager_.context().logger().log(level, line);
    DesktopSendPreparation(manager_).undo(window);
    return false;
}

bool CarryMover::carry(Canvas& canvas, const DisplayInfo& display, ManagedWindow& window, bool follow,
                       const std::string& label, DesktopSwitch forward, DesktopSwitch back) {
    ProcessContext& context = manager_.context();
    Host& host = context.host();
    const WindowNumber id = window.windowID;
    const std::string wid = std::to_string(id);
    if (manager_.desktops.isSendingWindow) return abort(id, LogLevel::info, "send: already in progress \u2014 ignoring");
    const Canvas::WindowList tiled = canvas.tiledWindows();
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < tiled.size(); ++i)
        if (tiled[i].get() == &window) index = i;
    // A float is not on the strip, so there is no title bar to carry.
    if (!index) return abort(id, LogLevel::info, "");
    // The digit keys reach Desktop 9 at most.
    if (forward.kind == DesktopSwitch::absolute && forward.amount > 9)
        return abort(id, LogLevel::info,
                     "send " + label + ": no Desktop key for " + std::to_string(forward.amount) + " \u2014 abort");
    // The way back is tested too unless the display follows: without its key the user would be
    // left on the target desktop.
    if (!shortcutOn(forward) || (!follow && !shortcutOn(back)))
        return abort(id, LogLevel::info, "send " + label + ": desktop shortcut off \u2014 abort");

    // Into view, so the title bar is there to grab.
    canvas.focusedIndex = static_cast<std::int64_t>(*index);
    canvas.recordFocusSelection();
    pack(canvas, currentLayoutConfiguration(manager_.settings()), context.logger());
    manager_.scrollToFocus(canvas, display);
    manager_.applyLayout(canvas, display, {}, false, false, std::nullopt);

    // The frame as the window has it now; what the layout last placed only when it cannot be read.
    std::optional<Rect> frame = context.axClient().readFrame(window.element);
    if (!frame) frame = window.lastManagedRect;
    if (!frame || !std::isfinite(frame->midX()) || !std::isfinite(frame->minY()))
        return abort(id, LogLevel::warn, "send: can't read focused window frame \u2014 abort");
    // A frame at x 100, y 50 and 800 wide gives the grab point (500, 61).
    const Point grab{frame->midX(), frame->minY() + grabBelowTop};
    Graphics& graphics = host.graphics();
    // The window lookup counts y from the bottom of the primary screen: with a height of 1080, y
    // 61 becomes 1019.
    const Point bottomLeft{grab.x, primaryScreenHeight(host.workspace()) - grab.y};
    // If another window covers the point, the press would land on that one, so nothing is pressed.
    if (graphics.windowNumberAtPoint(bottomLeft, 0) != id)
        return abort(id, LogLevel::info, "send " + label + ": grab point is not on wid=" + wid + " \u2014 abort");
    // Read before the warp below, since this is where the pointer is to be put back.
    const auto now = graphics.createEvent();
    const Point cursor = now ? now->location : grab;

    SendLock::begin(manager_);
    window.echoSuppressUntil = host.processInfo().uptime() + echoSeconds;
    // Taken before the switch key goes out, so the landing checks know which desktops the window
    // started on.
    std::vector<SpaceId> origin = context.skyLight().spacesForWindow(id);
    context.logger().log(LogLevel::info, "send " + label + " follow=" + (follow ? "true" : "false") + " wid=" + wid +
                                             " '" + window.lastKnownTitle + "' grab @" + grabCoordinate(grab.x) + "," +
                                             grabCoordinate(grab.y));
    graphics.warpCursor(grab);
    graphics.associateMouseAndCursor(true);
    WindowMover::postMouseEvent(graphics, &context.logger(), cgEventType::leftMouseDown, 0, grab);
    CarryLanding::afterMouseDown(manager_,
                                 CarryLanding::Carry{window.element, window.app, id, window.pid, grab, cursor,
                                                     std::move(origin), follow, back},
                                 forward, dragDelay, keyDelay);
    return true;
}

}  // namespace kestrune
