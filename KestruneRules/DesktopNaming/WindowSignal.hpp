#pragma once

// One window as the desktop-naming rules see it.

#include "KestruneRules/DesktopNaming/AppCategory.hpp"

#include <optional>
#include <string>
#include <utility>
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

    WindowSignal() = default;
    /// Without a category, the one the bundle identifier alone gives.
    WindowSignal(std::string bundleID, std::string appName, std::optional<AppCategory> category,
                 std::optional<std::string> documentPath = std::nullopt,
                 std::optional<std::string> webURL = std::nullopt, std::optional<std::string> title = std::nullopt,
                 std::vector<std::string> tabTitles = {})
        : bundleID(std::move(bundleID)),
          appName(std::move(appName)),
          category(category ? *category : appCategoryOf(this->bundleID, std::nullopt)),
          documentPath(std::move(documentPath)),
          webURL(std::move(webURL)),
          title(std::move(title)),
          tabTitles(std::move(tabTitles)) {}

    friend bool operator==(const WindowSignal&, const WindowSignal&) = default;
};

}  // namespace kestrune
