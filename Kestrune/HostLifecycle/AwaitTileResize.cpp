/*
 * Polls the window server until a window's reported size matches a requested one, and gives up
 * when the answer cannot be read or time runs out. A file-local reader reduces the window server's
 * description of a single window to a size, with none for every kind of malformed answer, and the
 * loop compares that size, checks the clock and sleeps, in that order.
 */
#include "Kestrune/HostLifecycle/AwaitTileResize.hpp"

#include "Kestrune/AXClient/WindowListFields.hpp"

#include <cmath>
#include <cstdio>
#include <optional>

namespace kestrune {

namespace {

std::optional<Size> serverSize(Graphics& graphics, WindowNumber window) {
    const WindowNumber list[] = {window};
    const auto answer = graphics.describeWindows(list);
    const PlistArray* entries = answer ? answer->asArray() : nullptr;
    if (!entries || entries->empty()) return std::nullopt;
    const PlistDictionary* fields = entries->front().asDictionary();
    if (!fields) return std::nullopt;
    const PlistValue* boundsValue = windowListFields::field(*fields, "kCGWindowBounds");
    const PlistDictionary* bounds = boundsValue ? boundsValue->asDictionary() : nullptr;
    if (!bounds) return std::nullopt;
    auto w = windowListFields::realNumber(windowListFields::field(*bounds, "Width"));
    auto h = windowListFields::realNumber(windowListFields::field(*bounds, "Height"));
    if (!w || !h) return std::nullopt;
    return Size{*w, *h};
}

}  // namespace

void awaitTileResize(const AwaitTileResizeServices& services, WindowNumber window, double width, double height) {
    const double deadline = services.processInfo.uptime() + tileResizeObservationWindow;
    while (true) {
        const auto size = serverSize(services.graphics, window);
        if (!size) return;
        // A request of 800 by 600 accepts 799.5 by 601 but not 798.5 by 600, since each side is
        // compared on its own.
        if (std::abs(size->width - width) <= 1 && std::abs(size->height - height) <= 1) return;
        // Tested after the size, so a match seen on the last reading returns without the log line.
        if (services.processInfo.uptime() >= deadline) break;
        services.executors.sleep(0.001);
    }
    char line[128];
    std::snprintf(line, sizeof line, "tileHost: resize not seen in time wid=%u w=%.0f h=%.0f", window, width, height);
    services.logger.log(LogLevel::info, line);
}

}  // namespace kestrune
