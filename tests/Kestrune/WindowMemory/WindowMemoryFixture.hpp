#pragma once

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

namespace kestrune {

/// The canvas of display A's first Desktop, where these tests' windows live.
inline const SpaceKey keyA{displayA, 1};

}  // namespace kestrune
