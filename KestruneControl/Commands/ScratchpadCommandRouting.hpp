#pragma once

// Command-level rules around the scratchpad: which commands address it, what they answer
// while the feature is off, how commands route while it is shown, and swipe steps.

#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <optional>
#include <string>

namespace kestrune {

struct ScratchpadCommandRouting {
    static constexpr const char* disabledMessage = "Scratchpad is off in Labs";

    enum class Route {
        dismiss,    // leads away from the shown scratchpad, which the caller dismisses
        member,     // acts among the scratchpad's own windows
        unhandled,  // the scratchpad takes no part
    };

    static bool isScratchpadCommand(const CommandIdentity& command);
    /// The text to show instead of performing the command, or nothing.
    static std::optional<std::string> refusal(const CommandIdentity& command, bool isEnabled);
    static Route route(const CommandIdentity& command, bool isShown);
    /// The command a swipe step stands for; only the sign of `step` matters. `horizontal` is
    /// unknown when the swipe's direction could not be told.
    static std::optional<CommandIdentity> swipeCommand(int64_t step, std::optional<bool> horizontal, bool stripVertical);
};

}  // namespace kestrune
