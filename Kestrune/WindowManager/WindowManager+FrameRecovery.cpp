#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Recovery/FrameRecoveryPass.hpp"

// Frame recovery: an entry point into FrameRecoveryPass.

namespace kestrune {

bool WindowManager::recoverFrames() {
    // Callers are ordered against the pass by this step.
    noteStep("recoverFrames");
    return FrameRecoveryPass(*this).run();
}

}  // namespace kestrune
