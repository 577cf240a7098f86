#pragma once

// The running applications the rules editor's chooser offers, from the
// candidates the window manager may manage: one choice per bundle (its first
// instance's name and icon), an application without a bundle identifier
// left out, a missing name given as the bundle identifier, sorted by name
// in the locale's order with letter case ignored (equal names keep the
// candidates' order).

#include "Kestrune/Preferences/AppChoice.hpp"
#include "Platform/Workspace/Image.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kestrune::AppChoices {

/// The icon of a running application; unset: none.
using IconSource = std::function<std::optional<Image>(Pid)>;

std::vector<AppChoice> from(std::span<const RunningApp> candidates, std::string_view locale,
                            const IconSource& iconOf = {});

}  // namespace kestrune::AppChoices
