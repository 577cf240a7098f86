#pragma once

// The drawing of one window in the welcome card's picture: a title bar of
// three dots and the owner's name on one line, three content bars, on the
// text background in a rounded shape of radius 7, bordered in the accent
// when focused.

#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune {

struct WindowOutline {
    std::string id;
    std::string appName;
    bool focused = false;
    double width = 150;

    static constexpr double cornerRadius = 7, inset = 8;
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
