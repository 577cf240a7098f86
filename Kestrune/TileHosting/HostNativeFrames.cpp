/*
 * Takes over a native frame that a hosted window got by other means than a placement, and shifts
 * the presented frame along with it. adoptAfterUnhide reads each eligible host's frame and passes
 * it to adopt, whose result decides whether the change is logged.
 */
#include "Kestrune/TileHosting/HostNativeFrames.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <cmath>

namespace kestrune {

bool HostNativeFrames::adopt(TileHost& host, const Rect& frame) {
    const Rect& native = host.native;
    if (std::abs(frame.minX() - native.minX()) <= tolerance && std::abs(frame.minY() - native.minY()) <= tolerance &&
        std::abs(frame.width() - native.width()) <= tolerance &&
        std::abs(frame.height() - native.height()) <= tolerance)
        return false;
    // The offset is taken before host.native is overwritten, since native refers to that same
    // field. With native x 100, presented x 400 and a new frame at 150, dx is 300 and presented x
    // becomes 450.
    const double dx = host.presented.minX() - native.minX();
    const double dy = host.presented.minY() - native.minY();
    host.native = frame;
    host.presented = host.exclusive ? frame : frame.offsetBy(dx, dy);
    return true;
}

void HostNativeFrames::adoptAfterUnhide(Pid pid) {
    AXClient& ax = manager_.context().axClient();
    for (auto& [window, host] : manager_.model.tileHosts) {
        if (host.pid != pid || !host.admitted || host.nativeHandoff) continue;
        const auto frame = ax.readFrame(host.element);
        if (!frame || !adopt(host, *frame)) continue;
        logAdopted(host);
        // The last managed rectangle belongs to the frame the window has left, so it is dropped.
        if (const auto managed = manager_.managedWindow(window, pid)) managed->lastManagedRect.reset();
    }
}

void HostNativeFrames::logAdopted(const TileHost& host) {
    manager_.context().logger().log(LogLevel::info, "tileHost: retained native move wid=" +
                                                        std::to_string(host.windowID) +
                                                        " native=" + overviewRectText(host.native) +
                                                        " presented=" + overviewRectText(host.presented));
}

}  // namespace kestrune
