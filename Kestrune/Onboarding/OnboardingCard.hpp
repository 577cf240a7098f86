#pragma once

#include "Kestrune/Views/ViewNode.hpp"
#include "Kestrune/Views/ViewPalette.hpp"

#include <string>

namespace kestrune {

/// An onboarding card's root, `width` wide on the window's background, with
/// its header: the title and the subtitle wrapped beneath it. Ids start with
/// `prefix` ("gate" gives "gate.header", "gate.title", "gate.subtitle").
ViewNode onboardingCard(const std::string& prefix, const std::string& title, const std::string& subtitle, double width,
                        const ViewPalette& palette);

}  // namespace kestrune
