#pragma once

#include "KestruneRules/Recovery/LayoutRecovery.hpp"

namespace kestrune::checkpointmembership {

/// Moves the saved windows whose lane or stack changed between `before` and
/// `after` into the lanes `after` shows, next to the windows they follow there,
/// keeping what only the checkpoint knows (saved windows that are not live, their
/// places, stacks made of them). Rebuilds the stacks of every lane it touches and
/// removes lanes left empty. False, with `saved` untouched, when nothing moved.
bool rebuild(LayoutRecovery::Canvas& saved, const LayoutRecovery::Canvas& before,
             const LayoutRecovery::Canvas& after);

}  // namespace kestrune::checkpointmembership
