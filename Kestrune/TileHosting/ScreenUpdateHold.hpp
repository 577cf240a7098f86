#pragma once

// The screen-update hold of a hosted navigation step: armed around the
// layout, engaged by the first host write of the pass, closed when the
// host-all pass has placed its windows, so that everything in between reaches
// the screen together. It records in the phase ledger whether it was used
// ("navhold") and whether it failed ("atomic.err"). One per process, in its
// context. Main thread.

namespace kestrune {

class PhaseTimeLedger;
class SkyLight;

class ScreenUpdateHold {
public:
    enum class State { idle, armed, engaged };

    State state() const { return state_; }
    /// A request since the last close asked for the in-hold step.
    bool moveMark() const { return moveMark_; }

    /// The next request engages the hold.
    void arm(PhaseTimeLedger& phases);
    /// Engages an armed hold; remembers the mark unless idle.
    void request(bool moveMark, SkyLight& skyLight, PhaseTimeLedger& phases);
    /// Ends the hold, if engaged; idle, without a mark, in every case.
    void close(SkyLight& skyLight, PhaseTimeLedger& phases);

private:
    State state_ = State::idle;
    bool moveMark_ = false;
};

}  // namespace kestrune
