#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneRules/Floating/FloatLayout.hpp"

#include <cmath>
#include <string>

namespace kestrune {

namespace {

// A float keeps a margin of the visible area on each side and is never made
// smaller than this by the centring.
constexpr double centerInsetX = 0.1;
constexpr double centerInsetY = 0.14;
constexpr double centerMinWidth = 320;
constexpr double centerMinHeight = 240;
constexpr double centerEchoSeconds = 0.35;
// A read-back this far off the asked size is the application's own size.
constexpr double centerSizeTolerance = 1;

std::string floatCenteringWholeText(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

}  // namespace

void WindowManager::centerFloatingWindow(ManagedWindow& window, const DisplayInfo& display) {
    AXClient& ax = context_.axClient();
    const auto frame = ax.readFrame(window.element);
    if (!frame) return;
    const Rect& bounds = display.nativeVisibleFrame;
    Rect target = FloatLayout::centeredFrame(*frame, bounds, centerInsetX, centerInsetY,
                                             Size{centerMinWidth, centerMinHeight});
    const Size size = target.size;
    if (target == *frame) return;
    const double now = context_.host().processInfo().uptime();
    ax.setFrame(window.pid, window.element, target.origin, target.origin, target.size, true);
    window.echoSuppressUntil = now + centerEchoSeconds;
    if (const auto landed = ax.readFrame(window.element);
        landed && (std::abs(landed->width() - size.width) > centerSizeTolerance ||
                   std::abs(landed->height() - size.height) > centerSizeTolerance)) {
        target = Rect(FloatLayout::centeredOrigin(landed->size, bounds), landed->size);
        ax.setPosition(window.element, target.origin);
        window.echoSuppressUntil = context_.host().processInfo().uptime() + centerEchoSeconds;
    }
    std::string line = "float-center wid=" + std::to_string(window.windowID) + " '";
    line += oneLineTitle(window.lastKnownTitle);
    line += "' \u2192 " + floatCenteringWholeText(target.width()) + "\u00d7" + floatCenteringWholeText(target.height()) + " @" +
            floatCenteringWholeText(target.minX()) + "," + floatCenteringWholeText(target.minY());
    context_.logger().log(LogLevel::info, line);
}

}  // namespace kestrune
