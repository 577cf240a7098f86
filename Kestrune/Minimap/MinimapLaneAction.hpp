#pragma once

// The strip-menu actions a minimap passes on for a lane, with what the user
// typed or chose.

#include <string>
#include <utility>

namespace kestrune {

struct MinimapLaneAction {
    enum class Kind { rename, makeSmart, changeIcon, assignApp, sort, edit };
    Kind kind = Kind::sort;
    /// rename: the user's text; makeSmart: the name; changeIcon: the symbol;
    /// assignApp: the bundle identifier.
    std::string text;
    /// makeSmart: the application's bundle identifier.
    std::string app;

    static MinimapLaneAction rename(std::string text) { return {Kind::rename, std::move(text), {}}; }
    static MinimapLaneAction makeSmart(std::string name, std::string app) {
        return {Kind::makeSmart, std::move(name), std::move(app)};
    }
    static MinimapLaneAction changeIcon(std::string symbol) { return {Kind::changeIcon, std::move(symbol), {}}; }
    static MinimapLaneAction assignApp(std::string bundleID) { return {Kind::assignApp, std::move(bundleID), {}}; }
    static MinimapLaneAction sort() { return {Kind::sort, {}, {}}; }
    static MinimapLaneAction edit() { return {Kind::edit, {}, {}}; }
    friend bool operator==(const MinimapLaneAction&, const MinimapLaneAction&) = default;
};

}  // namespace kestrune
