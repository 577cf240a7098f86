#pragma once

// The preferences window, as far as the application shell drives it so far:
// showing it on a tab and closing it. The window comes with the preferences
// subsystem; until then each call tells `onStep` what was asked.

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

    std::function<void(const std::string&)> onStep;
    std::optional<Tab> currentTab;
    bool shown = false;

    /// Shows the window on `tab` (none keeps the current one) and brings it forward.
    void show(std::optional<Tab> tab) {
        if (tab) currentTab = tab;
        shown = true;
        note(std::string("PreferencesWindowController.show") + (tab ? std::string(" ") + name(*tab) : std::string()));
    }
    void close() {
        shown = false;
        note("PreferencesWindowController.close");
    }

private:
    void note(const std::string& text) const {
        if (onStep) onStep(text);
    }
};

}  // namespace kestrune
