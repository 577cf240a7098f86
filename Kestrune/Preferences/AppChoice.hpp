#pragma once

// An application the rules editor offers: its bundle identifier, its display
// name and its icon. Two choices are the same application when their
// identifiers and names agree; icons are not compared, so a fresh list of
// the same applications changes nothing a view shows.

#include "Platform/Workspace/Image.hpp"

#include <optional>
#include <string>

namespace kestrune {

struct AppChoice {
    std::string id;
    std::string name;
    std::optional<Image> icon;
    friend bool operator==(const AppChoice& a, const AppChoice& b) { return a.id == b.id && a.name == b.name; }
};

}  // namespace kestrune
