#pragma once

// Sleep and the interface theme of the simulated Mac, as `sleep`, `wake` and
// the theme setter leave them.

namespace kestrune::sim {

struct PowerState {
    bool asleep = false;
    /// The scheduler's clock when the present sleep began.
    double asleepSince = 0;
    /// Seconds asleep in the sleeps that ended.
    double sleptSeconds = 0;
    bool darkTheme = false;

    friend bool operator==(const PowerState&, const PowerState&) = default;
};

}  // namespace kestrune::sim
