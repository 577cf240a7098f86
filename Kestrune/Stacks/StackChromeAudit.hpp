#pragma once

// The stack chrome audit pass: one pending pass in the whole process (held by
// the process context), asked for after desktop changes, activations,
// display changes, Mission Control closing and the hidden-child probe. It
// waits for a quiet screen, re-polling every 0.05 s within a budget of
// re-checks, clears the chrome of the displays that show stacks, lets the
// chrome audit itself and ends with the hidden stack visibility audit.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {

class WindowManager;

class StackChromeAudit {
public:
    /// Between re-polls of a pass that is not ready.
    static constexpr double repollDelay = 0.05;
    /// Input this recent makes the screen not quiet.
    static constexpr double quietInput = 0.15;

    explicit StackChromeAudit(WindowManager& manager) : manager_(manager) {}

    /// Replaces the pending pass by one `after` seconds from now.
    void schedule(std::string_view trigger, double after, std::int64_t remaining);
    void pass(const std::string& trigger, std::int64_t remaining);

private:
    /// The same trigger, one re-check less, 0.05 s on; the chain ends at 0.
    void repoll(const std::string& trigger, std::int64_t remaining);

    WindowManager& manager_;
};

}  // namespace kestrune
