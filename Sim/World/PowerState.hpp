#pragma once

// Sleep of the simulated Mac, as `sleep` and `wake` leave it.

namespace kestrune::sim {

struct PowerState {
    bool asleep = false;
    /// The scheduler's clock when the present sleep began.
    double asleepSince = 0;
    /// Seconds asleep in the sleeps that ended.
    double sleptSeconds = 0;

    friend bool operator==(const PowerState&, const PowerState&) = default;
};

}  // namespace kestrune::sim
