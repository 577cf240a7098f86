/*
 * Writes parts of the window model to the log at info level: desktop names and contents, the width
 * resolved for a title, the tile order under the pointer and the connected canvases. Each dump
 * gathers its text first and logs it in one call, except the canvas dump, which logs one entry per
 * canvas. The two helpers in the unnamed namespace join the parts and format fractions.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

// Developer dumps of the model into the session log. Names and titles come from
// other applications and the user: they are made one-line first, so only the
// dump itself breaks lines.

namespace kestrune {

namespace {

// The separator goes only between parts: 4 and 9 with a comma give 4,9, and an empty list gives an
// empty string.
std::string joinedParts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string fractionText(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc{} ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

void WindowManager::dumpDesktopNames() {
    std::vector<std::string> lines;
    // The names object may be absent; the dump then says (none), just as it does for an empty set
    // of names.
    if (desktopNames)
        for (const auto& [key, name] : desktopNames->names())
            lines.push_back("space " + oneLineTitle(key) + " = '" + oneLineTitle(name.name) + "' (" +
                            toString(name.source) + ")");
    std::sort(lines.begin(), lines.end());
    context_.logger().log(LogLevel::info,
                          "desktop names dump:\n  " + (lines.empty() ? std::string("(none)") : joinedParts(lines, "\n  ")));
}

void WindowManager::dumpDesktopContent() {
    std::vector<std::string> lines;
    for (const auto& [space, content] : model.spaceContent) lines.push_back(desktopContentLine(space, content));
    // Sorted as text, so dumps of the same state list their lines in the same order and can be
    // compared.
    std::sort(lines.begin(), lines.end());
    context_.logger().log(LogLevel::info, "desktop content dump:\n  " + joinedParts(lines, "\n  "));
}

void WindowManager::dumpResolvedWidth(const std::string& bundleID, const std::string& title) {
    const std::vector<AppRule> noRules;
    // Falls back to an empty rule list when no rules are loaded, and to half the width when no
    // rule sets one.
    const double fraction =
        RuleResolver::resolvedWidthFraction(rules ? rules->rules() : noRules, bundleID, title).value_or(0.5);
    context_.logger().log(LogLevel::info, "RESOLVED width bundle=" + oneLineTitle(bundleID) +
                                              " title=" + oneLineTitle(title) + " fraction=" + fractionText(fraction));
}

void WindowManager::dumpOrder() {
    Logger& logger = context_.logger();
    std::shared_ptr<Canvas> canvas;
    if (const auto display = DisplayInfo::underPointer(context_.displayModel()))
        if (const auto space = context_.skyLight().managedDisplayCurrentSpace(display->uuid))
            if (const auto found = model.canvases.find(SpaceKey{display->uuid, *space}); found != model.canvases.end())
                canvas = found->second;
    if (!canvas) {
        logger.log(LogLevel::info, "order dump: (no canvas under cursor)");
        return;
    }
    const auto tiled = canvas->tiledWindows();
    const double now = context_.host().processInfo().uptime();
    std::vector<std::string> ids;
    std::string lines;
    for (std::size_t i = 0; i < tiled.size(); ++i) {
        ManagedWindow& window = *tiled[i];
        ids.push_back(std::to_string(window.windowID));
        // The comparison is made in the signed type of focusedIndex. If the index matches no tile,
        // no line gets a star.
        const bool focused = static_cast<std::int64_t>(i) == canvas->focusedIndex;
        // With window 42 focused in first place the line reads 0* wid=42 and then the quoted
        // title. The title is refreshed on the way, so this dump can update the window object.
        lines += "\n  " + std::to_string(i) + (focused ? "*" : " ") + " wid=" + std::to_string(window.windowID) + " '" +
                 oneLineTitle(window.refreshTitle(context_.axClient(), now)) + "'";
    }
    // The index is logged as stored, even when it lies outside the tiles; the ids follow in strip
    // order, as in 42,57.
    logger.log(LogLevel::info, "order dump: focusedIndex=" + std::to_string(canvas->focusedIndex) +
                                   " order=" + joinedParts(ids, ",") + (tiled.empty() ? "\n  (empty)" : lines));
}

void WindowManager::dumpCanvases() {
    Logger& logger = context_.logger();
    const auto connected = connectedCanvases();
    // An explicit line, since the loop would otherwise log nothing and look as if the dump had not
    // run.
    if (connected.empty()) {
        logger.log(LogLevel::info, "canvas dump: (none)");
        return;
    }
    for (const ConnectedCanvas& entry : connected) {
        // The centre of the full frame tells displays apart in the log. The cast drops the
        // fraction, so a centre of 756.5 is logged as 756.
        const Rect& frame = entry.display.frameFull;
        std::vector<std::string> ids;
        // Only tiled windows are counted and listed, so n can be smaller than the number of
        // windows the canvas holds.
        const auto tiled = entry.canvas->tiledWindows();
        for (const auto& window : tiled) ids.push_back(std::to_string(window->windowID));
        logger.log(LogLevel::info, "canvas dump: cx=" + std::to_string(static_cast<std::int64_t>(frame.midX())) +
                                       " cy=" + std::to_string(static_cast<std::int64_t>(frame.midY())) +
                                       " space=" + std::to_string(entry.key.spaceID) +
                                       " current=" + (entry.isCurrent ? "1" : "0") + " n=" +
                                       std::to_string(tiled.size()) + " order=" + joinedParts(ids, ","));
    }
}

}  // namespace kestrune
