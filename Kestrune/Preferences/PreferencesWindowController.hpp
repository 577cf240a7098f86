#pragma once

// The preferences window: a floating panel on every Space, made with the
// controller and hidden, never released, when it closes. Its content comes
// with the preferences subsystem; the controller holds what the content is
// handed (the hooks and its three callbacks) and reports the window as one
// of the program's own utility windows. Showing and closing also tell
// `onStep`. Main thread.

#include "Kestrune/Preferences/PreferenceHooks.hpp"
#include "Kestrune/Shell/KestruneUtilityWindow.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

class PreferencesWindowController {
public:
    enum class Tab { general, keyboard, layout, mouse, minimap, desktops, focus, rules, permissions, labs, advanced, about, developer };

    static const char* name(Tab tab) {
        static constexpr const char* names[] = {"general", "keyboard", "layout",   "mouse",    "minimap",
                                                "desktops", "focus",   "rules",    "permissions", "labs",
                                                "advanced", "about",   "developer"};
        return names[static_cast<int>(tab)];
    }

    static constexpr const char* title = "Kestrune Settings";
    static constexpr Size contentSize{920, 720};
    static constexpr Size minimumContentSize{840, 600};
    /// NSFloatingWindowLevel.
    static constexpr std::int32_t floatingLevel = 3;
    /// NSWindowCollectionBehaviorFullScreenAuxiliary.
    static constexpr std::uint32_t fullScreenAuxiliary = 1u << 8;

    /// The window's options: titled, closable, miniaturizable and resizable,
    /// centred on `screen` (its visible frame, bottom-left).
    static PanelOptions windowOptions(std::optional<Rect> screen);

    /// Makes the window, hidden.
    PreferencesWindowController(Panels& panels, Workspace& workspace, PreferenceHooks hooks);
    PreferencesWindowController(const PreferencesWindowController&) = delete;
    PreferencesWindowController& operator=(const PreferencesWindowController&) = delete;

    std::function<void(const std::string&)> onStep;
    /// The view's "Apply": re-tiles.
    std::function<void()> onApply;
    std::function<void()> onSettingsChanged;
    /// The window was shown, hidden, moved or made key.
    std::function<void()> onUtilityWindowChanged;
    const PreferenceHooks hooks;
    const PanelId window;
    std::optional<Tab> currentTab;
    bool shown = false;

    /// Shows the window on `tab` (none keeps the current one) and brings it forward.
    void show(std::optional<Tab> tab);
    /// Hides the window; the same window shows again later.
    void close();
    /// The window as a utility window while it is visible with a positive
    /// window number; none otherwise.
    std::optional<KestruneUtilityWindow> utilityWindow();
    /// Brings the window forward when it still has window number `number`;
    /// whether it did.
    bool raise(WindowNumber number);
    /// The window's delegate: it moved, resized or became key.
    void windowStateChanged() { changed(); }

private:
    void bringForward();
    void changed() {
        if (onUtilityWindowChanged) onUtilityWindowChanged();
    }
    void note(const std::string& text) const {
        if (onStep) onStep(text);
    }

    Panels& panels_;
    Workspace& workspace_;
};

}  // namespace kestrune
