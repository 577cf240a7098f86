#pragma once

// One window as the desktop-naming rules see it.

#include "KestruneRules/DesktopNaming/AppCategory.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct WindowSignal {
    /// Empty when the application has none.
    std::string bundleID;
    std::string appName;
    AppCategory category = AppCategory::other;
    /// A path or a file address; none when the window shows no document.
    std::optional<std::string> documentPath;
    std::optional<std::string> webURL;
    std::optional<std::string> title;
    std::vector<std::string> tabTitles;
    friend bool operator==(const WindowSignal&, const WindowSignal&) = default;
};

}  // namespace kestrune
