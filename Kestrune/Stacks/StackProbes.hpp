#pragma once

// The developer bridge's probes of floats and stack containers: moving a
// float as a drag would, and showing a hidden stack child's container so the
// hidden-child audit can be seen hiding it again. Every refusal is one log
// line; nothing but the probed window or container changes. Main thread.

#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class WindowManager;

class StackProbes {
public:
    /// From showing a hidden child to the audit pass that hides it again.
    static constexpr double hiddenShowAuditDelay = 0.15;

    explicit StackProbes(WindowManager& manager) : manager_(manager) {}

    /// Writes the float's position; the model follows from the move notification.
    void simMoveFloat(WindowNumber window, Point to);
    /// The first floating window with that id on any canvas.
    std::shared_ptr<ManagedWindow> floatingWindow(WindowNumber window);
    /// "hidden-show:<id>" here; anything else is the chrome's own probe.
    void stackHostProbe(const std::string& text);
    /// A decimal window id with an optional sign; none for anything else or outside 32 bits.
    static std::optional<WindowNumber> parseWindowID(const std::string& text);

private:
    void hiddenShow(const std::string& argument);

    WindowManager& manager_;
};

}  // namespace kestrune
