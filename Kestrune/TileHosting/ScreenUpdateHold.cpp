#include "Kestrune/TileHosting/ScreenUpdateHold.hpp"

#include "Kestrune/Diagnostics/PhaseTimeLedger.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"

namespace kestrune {

void ScreenUpdateHold::arm(PhaseTimeLedger& phases) {
    phases.set("atomic.err", 0);
    state_ = State::armed;
}

void ScreenUpdateHold::request(bool moveMark, SkyLight& skyLight, PhaseTimeLedger& phases) {
    if (state_ == State::idle) return;
    if (moveMark) moveMark_ = true;
    if (state_ == State::engaged) return;
    bool failed = false;
    // A disable whose re-enable is missing would leave the nesting count one
    // higher for good, so the hold engages only when both resolve.
    if (skyLight.updateHoldsAvailable()) {
        failed = !skyLight.beginUpdateHold();
        state_ = State::engaged;
    } else {
        failed = true;
        state_ = State::idle;
    }
    phases.set("navhold", 1);
    if (failed) phases.set("atomic.err", 1);
}

void ScreenUpdateHold::close(SkyLight& skyLight, PhaseTimeLedger& phases) {
    const State was = state_;
    state_ = State::idle;
    moveMark_ = false;
    if (was != State::engaged) return;
    if (!skyLight.endUpdateHold()) phases.set("atomic.err", 1);
}

}  // namespace kestrune
