#pragma once

// Smart Strips written from the desktop: a plain strip promoted in place
// into a Smart Strip (a new id and config.toml entry, its lane, members and
// any waiting lane board carried over, nothing moved), and an application's
// route pointed at a Smart Strip or removed, followed by a sort. Refusals
// come in a fixed order and change nothing. Main thread only.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/SmartStrips/StripEditError.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>
#include <variant>

namespace kestrune {

class WindowManager;

class SmartStripPromotion {
public:
    /// The Smart Strip's id, or why there is none.
    using Promoted = std::variant<std::string, StripEditError>;

    explicit SmartStripPromotion(WindowManager& manager) : manager_(manager) {}

    Promoted promoteStrip(WindowNumber window, const std::string& name, const std::optional<std::string>& app);
    /// No `strip` removes the application's route.
    std::optional<StripEditError> assignApp(const std::string& bundleID, const std::optional<std::string>& strip,
                                            const SpaceKey& key);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
