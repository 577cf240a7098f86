#pragma once

// The one event into which every Accessibility notification about another
// application is turned. `window` is the element the notification came with.

#include "Platform/Accessibility/AXElement.hpp"

#include <optional>
#include <string_view>
#include <variant>

namespace kestrune {

struct AXEvent {
    /// "AXWindowCreated"
    struct WindowCreated {
        Pid pid = 0;
        AXElement window;
        friend bool operator==(const WindowCreated&, const WindowCreated&) = default;
    };
    /// "AXFocusedWindowChanged"
    struct FocusedWindowChanged {
        Pid pid = 0;
        AXElement window;
        friend bool operator==(const FocusedWindowChanged&, const FocusedWindowChanged&) = default;
    };
    /// "AXApplicationActivated"
    struct AppActivated {
        Pid pid = 0;
        friend bool operator==(const AppActivated&, const AppActivated&) = default;
    };
    /// "AXWindowResized" and "AXWindowMoved"
    struct WindowResized {
        Pid pid = 0;
        AXElement window;
        friend bool operator==(const WindowResized&, const WindowResized&) = default;
    };
    /// "AXUIElementDestroyed"
    struct WindowDestroyed {
        Pid pid = 0;
        AXElement window;
        friend bool operator==(const WindowDestroyed&, const WindowDestroyed&) = default;
    };
    /// "AXWindowMiniaturized" and "AXWindowDeminiaturized"
    struct WindowVisibilityChanged {
        Pid pid = 0;
        AXElement window;
        friend bool operator==(const WindowVisibilityChanged&, const WindowVisibilityChanged&) = default;
    };
    using Case = std::variant<WindowCreated, FocusedWindowChanged, AppActivated, WindowResized, WindowDestroyed,
                              WindowVisibilityChanged>;

    Case value;

    /// The event of a notification; absent for a name the table lacks.
    static std::optional<AXEvent> of(std::string_view name, Pid pid, const AXElement& element);

    friend bool operator==(const AXEvent&, const AXEvent&) = default;
};

}  // namespace kestrune
