#pragma once

// How one exit from the zoom overview ends: the window to focus, whether
// focus moves at all, whether desktop transitions resume, whether the zoomed
// picture is handed off unscaled, whether held keys are waited for, and the
// caller's own continuation in place of the focus hand-back.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kestrune {

struct ZoomExitOptions {
    std::optional<std::uint32_t> focus;
    bool activate = false;
    bool resumeTransitions = true;
    bool handoff = false;
    bool waitForKeyRelease = false;
    std::function<void()> completion;

    /// What the callers that name only a reason ask for: quitting and the
    /// system overviews keep transitions suspended; commands, the toggle,
    /// Quick Jump, the watchdog and a lost keyboard move focus; the toggle
    /// and Quick Jump wait for held keys.
    static ZoomExitOptions forReason(std::string_view reason) {
        ZoomExitOptions options;
        if (reason == "exit" || reason == "mission control" || reason == "overview") options.resumeTransitions = false;
        const bool jump = reason == "auxiliary jump" || reason == "utility jump";
        if (reason.starts_with("command ") || reason == "toggle" || reason == "keyboard-focus" ||
            reason == "watchdog" || jump)
            options.activate = true;
        if (reason == "toggle" || jump) options.waitForKeyRelease = true;
        return options;
    }
};

}  // namespace kestrune
