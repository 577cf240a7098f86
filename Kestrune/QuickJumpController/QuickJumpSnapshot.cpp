/*
 * Rechecks a snapshot's targets; a target with no `valid` callback counts as valid.
 */
#include "Kestrune/QuickJumpController/QuickJumpSnapshot.hpp"

namespace kestrune {

bool QuickJumpSnapshot::allTargetsValid() const {
    for (const auto& [id, target] : targets) {
        if (target.valid && !target.valid()) return false;
    }
    return true;
}

}  // namespace kestrune
