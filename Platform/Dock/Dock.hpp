#pragma once

// The Dock's private notification call. Everything else the Dock and Mission
// Control do is reached through the other facades: posted events, the
// Accessibility tree of the Dock or WindowManager, the window lists.

#include <cstdint>
#include <string_view>

namespace kestrune {

class Dock {
public:
    virtual ~Dock() = default;
    /// CoreDockSendNotification(name, flags); its result, which callers do not use.
    /// Only call it once the loader found "CoreDockSendNotification".
    virtual std::int32_t sendNotification(std::string_view name, std::int32_t flags) = 0;
};

}  // namespace kestrune
