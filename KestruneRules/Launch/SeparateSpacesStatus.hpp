#pragma once

// Whether every display has its own set of Desktops, as far as it can be told.

namespace kestrune {

enum class SeparateSpacesStatus {
    on,
    off,
    /// Turned on, but the session still spans until the user logs out.
    logOutToFinish,
    unknown,
};

/// Windows are not arranged in this state.
constexpr bool blocksManaging(SeparateSpacesStatus status) {
    return status == SeparateSpacesStatus::off || status == SeparateSpacesStatus::logOutToFinish;
}

}  // namespace kestrune
