#pragma once

// Serves action.perform: reads params.command from the request line, resolves
// it to a command identity, has it performed through the caller's closure and
// turns the outcome into a reply. It knows nothing of how a command runs.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneControl/Wire/ControlReply.hpp"

namespace kestrune {

struct ControlActionDispatcher {
    struct Outcome {
        /// The command changed something.
        bool changed = false;
        /// A short text about the command's effect, passed on to the reply.
        std::optional<std::string> note;
        /// The window manager was running, so the command really reached it.
        bool started = false;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    /// `perform` is called synchronously, at most once, and not kept.
    static ControlReply dispatch(const std::optional<std::string>& id, std::string_view line,
                                 const std::function<Outcome(const CommandIdentity&)>& perform);

    /// The note with which a command refuses because the scratchpad is switched off.
    static constexpr std::string_view scratchpadOffNote = "Scratchpad is off in Labs";
};

}  // namespace kestrune
