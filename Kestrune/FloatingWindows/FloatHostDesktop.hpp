#pragma once

// The float host's desktop: one elevated window-server Space of the
// program's own (its bundle identifier followed by ".float-host", absolute
// level 1, shown) for every display, which floating windows, some of the
// program's panels and the dimming scrims are moved into so that they stay
// above the strip. This type owns its lifecycle: creation with the clean-up
// of a Space an earlier instance left, un-hosting everything, and teardown
// with its verification. When the Space cannot be had, a lookup fails or one
// survives eight destroys, the float host is switched off for the session
// (only the developer switch turns it on again) and floats fall back to the
// plain re-raise. Its state is the manager's `floats`. Main thread.

#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

class WindowManager;

class FloatHostDesktop {
public:
    static constexpr std::int32_t level = 1;
    /// Destroys of a Space found by the name before the float host gives up.
    static constexpr std::int64_t staleDestroyLimit = 8;
    /// Destroy-and-look attempts of a teardown, each unconfirmed one
    /// followed by a wait.
    static constexpr std::int64_t teardownAttempts = 5;
    static constexpr double teardownWaitSeconds = 0.02;

    explicit FloatHostDesktop(WindowManager& manager) : manager_(manager) {}

    /// The bundle identifier followed by ".float-host".
    static std::string spaceName();

    /// Enabled, not switched off, and the bridged operations it needs exist.
    bool isActive();
    /// The desktop's Space, made when needed; none when there is none to be
    /// had now (a teardown still unconfirmed, the float host inactive or
    /// switched off by this call).
    std::optional<SpaceId> ensureFloatHostSpace();
    /// Destroys Spaces of the name while the program holds none; true when
    /// none is left.
    bool destroyStaleFloatHost();
    /// Sends every hosted window out of the desktop, unread, and clears the
    /// hosting state; the desktop stays.
    void unhostAllFloats();
    /// Un-hosts everything, then destroys the desktop; true when it is gone
    /// or there was none. Unconfirmed, it stays recorded, so no second one is
    /// made while it is still found by name.
    bool tearDownFloatHost();

private:
    WindowManager& manager_;
};

}  // namespace kestrune
