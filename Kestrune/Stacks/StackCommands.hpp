#pragma once

// The lane and stack commands: the router every lane and stack identity
// reaches, stacking the focused window into the column beside it and taking
// it out of its stack, and the finishing step every stack edit ends with.
// Refusals only leave `lastActionNote`. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"

namespace kestrune {

class WindowManager;

class StackCommands {
public:
    static constexpr const char* cannotFitNote = "These windows cannot fit in one column";

    explicit StackCommands(WindowManager& manager) : manager_(manager) {}

    /// False at once for an identity that is no lane or stack command.
    bool performLaneCommand(const CommandIdentity& command);
    bool stackFocused(StackEdit::Side toward);
    bool unstackFocused();
    /// Focuses, packs, recentres when asked, reveals the lane and applies; never raises.
    void focusAfterStackEdit(ManagedWindow& window, Canvas& canvas, const DisplayInfo& display, bool recenter);

private:
    bool makeAllLanesFullHeight();

    WindowManager& manager_;
};

}  // namespace kestrune
