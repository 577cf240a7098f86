#pragma once

// An Accessibility observer (AXObserverRef) as the program holds it: a number,
// and the callback its notifications reach. The observer's run-loop source is
// on the main run loop of the process that made it from creation until its
// release, so the callback always runs on that main thread.

#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Accessibility/AXError.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace kestrune {

using AXObserverId = std::uint64_t;

/// Called with the observer, the element the notification came with and its name.
using AXObserverCallback = std::function<void(AXObserverId, const AXElement&, const std::string&)>;

/// AXObserverCreate: the code, and the observer when it is 0.
struct AXObserverResult {
    AXErr error = axError::success;
    AXObserverId observer = 0;
    friend bool operator==(const AXObserverResult&, const AXObserverResult&) = default;
};

}  // namespace kestrune
