/*
 * Reads an application's behaviour object and works out what its windows make of a write. Reading
 * starts from the defaults and overrides one key at a time, stopping at the first key or value it
 * refuses. The free functions take the parsed behaviour and compute when a write lands and which
 * size or origin results; they change no state themselves.
 */
#include "Sim/Accessibility/AppBehaviour.hpp"

#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune::sim {

namespace {

// Upper bounds for lags in seconds and for cell sizes. The error texts spell them out, so change
// both together.
constexpr double longestLag = 3600;
constexpr double largestQuantum = 1000;

std::optional<Size> pairAt(const JSONValue& json) {
    auto pair = json.doublePairValue();
    if (!pair) return std::nullopt;
    return Size{(*pair)[0], (*pair)[1]};
}

bool within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

}  // namespace

Result<AppBehaviour, PathError> AppBehaviour::read(const JSONObject& json, std::string_view path) {
    AppBehaviour behaviour;
    for (const auto& [key, value] : json) {
        const std::string at = memberPath(path, key);
        if (key == "sizeQuantum") {
            auto quantum = pairAt(value);
            // At least 1, because takenSize divides by it.
            if (!quantum || !within(quantum->width, 1, largestQuantum) || !within(quantum->height, 1, largestQuantum))
                return PathError{at, "expected [width, height] from 1 to 1000"};
            behaviour.sizeQuantum = quantum;
        } else if (key == "shortfall") {
            auto both = value.doubleValue();
            // One number stands for both axes: 4 gives the same shortfall as [4, 4].
            auto pair = both ? std::optional(Size{*both, *both}) : pairAt(value);
            if (!pair || !within(pair->width, 0, largestShortfall) || !within(pair->height, 0, largestShortfall))
                return PathError{at, "expected points from 0 to 32, or [width, height] of them"};
            behaviour.shortfall = *pair;
        } else if (key == "ignoresSize" || key == "enhancedUserInterface" || key == "carriesThroughSwitch") {
            auto flag = value.boolValue();
            if (!flag) return PathError{at, "expected true or false"};
            if (key == "ignoresSize") behaviour.ignoresSize = *flag;
            if (key == "enhancedUserInterface") behaviour.enhancedUserInterface = *flag;
            if (key == "carriesThroughSwitch") behaviour.carriesThroughSwitch = *flag;
        } else if (key == "originClamp") {
            const std::string* text = value.asString();
            if (text && *text == "menuBar") {
                behaviour.originClamp = OriginClamp::menuBar;
            } else if (text && *text == "none") {
                behaviour.originClamp = OriginClamp::none;
            } else {
                return PathError{at, "expected \"menuBar\" or \"none\""};
            }
        } else if (key == "minimize") {
            // Obeying is the default and has no word of its own; leave the key out for it.
            const std::string* text = value.asString();
            if (text && *text == "ignores") {
                behaviour.minimize = AppBehaviour::Minimize::ignores;
            } else if (text && *text == "ignoresRestore") {
                behaviour.minimize = AppBehaviour::Minimize::ignoresRestore;
            } else {
                return PathError{at, "expected \"ignores\" or \"ignoresRestore\""};
            }
        } else if (key == "euiLag" || key == "writeDelay" || key == "minimizeDelay" || key == "snapBack" ||
                   key == "tokenLatency" || key == "unhideLag") {
            auto seconds = value.doubleValue();
            if (!seconds || !within(*seconds, 0, longestLag)) return PathError{at, "expected seconds from 0 to 3600"};
            if (key == "euiLag") behaviour.euiLag = *seconds;
            if (key == "writeDelay") behaviour.writeDelay = *seconds;
            if (key == "minimizeDelay") behaviour.minimizeDelay = *seconds;
            // Here 0 differs from leaving the key out: takenSize asks whether a value is present,
            // so even 0 makes it skip the minimum.
            if (key == "snapBack") behaviour.snapBack = *seconds;
            if (key == "tokenLatency") behaviour.tokenLatency = *seconds;
            if (key == "unhideLag") behaviour.unhideLag = *seconds;
        } else {
            // Refused, so that a misspelt key does not pass silently as the default.
            return PathError{at, "unknown behaviour " + quotedText(key)};
        }
    }
    return behaviour;
}

AppBehaviour AppBehaviour::of(const AppState& app) {
    if (app.behaviour.empty()) return {};
    // One bad key discards the good ones as well: the result is the full set of defaults, and the
    // error is dropped.
    auto behaviour = read(app.behaviour, "$");
    return behaviour ? *behaviour : AppBehaviour{};
}

double landingDelay(const AppBehaviour& behaviour, std::string_view name, bool applicationElement) {
    if (!applicationElement && (name == "AXPosition" || name == "AXSize")) return behaviour.writeDelay;
    // "AXHidden" is delayed on the application element and "AXMinimized" on the others; the other
    // way round, each gives 0.
    if (applicationElement ? name == "AXHidden" : name == "AXMinimized") return behaviour.minimizeDelay;
    return 0;
}

Size takenSize(const AppBehaviour& behaviour, const WindowState& window, Size asked) {
    // Returns before the shortfall is taken off, so the size stays exactly as it was.
    if (behaviour.ignoresSize) return window.frame.size;
    Size size = asked;
    if (behaviour.sizeQuantum) {
        // Rounds down to whole cells: 805 with a cell width of 10 gives 800.
        size.width = std::floor(size.width / behaviour.sizeQuantum->width) * behaviour.sizeQuantum->width;
        size.height = std::floor(size.height / behaviour.sizeQuantum->height) * behaviour.sizeQuantum->height;
    }
    // An app that snaps back takes the size first and grows to its minimum later.
    if (window.min && !behaviour.snapBack) {
        size.width = std::max(size.width, window.min->width);
        size.height = std::max(size.height, window.min->height);
    }
    // Applied after the minimum, so the maximum wins if the two conflict.
    if (window.max) {
        size.width = std::min(size.width, window.max->width);
        size.height = std::min(size.height, window.max->height);
    }
    // Comes last and may go below the minimum: 800 with a shortfall of 4 ends at 796. The result
    // stops at 0.
    size.width = std::max(0.0, size.width - behaviour.shortfall.width);
    size.height = std::max(0.0, size.height - behaviour.shortfall.height);
    return size;
}

Point takenOrigin(const AppBehaviour& behaviour, const WorldState& state, Point asked) {
    if (behaviour.originClamp == OriginClamp::none || state.displays.empty()) return asked;
    // The display under the point, else the nearest one.
    const DisplayState* under = &state.displays.front();
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& display : state.displays) {
        const Rect& f = display.frame;
        if (f.contains(asked)) {
            under = &display;
            break;
        }
        // The distance to the frame along each axis, 0 while the point lies within its span.
        // Squares are enough to compare, and on a tie the earlier display stays.
        const double dx = std::max({f.minX() - asked.x, 0.0, asked.x - f.maxX()});
        const double dy = std::max({f.minY() - asked.y, 0.0, asked.y - f.maxY()});
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            under = &display;
        }
    }
    // With a frame starting at y 0 and a menu bar of 24, an asked y of 10 becomes 24, while 300
    // stays 300.
    const double top = under->frame.minY() + under->menuBar;
    return Point{asked.x, std::max(asked.y, top)};
}

}  // namespace kestrune::sim
