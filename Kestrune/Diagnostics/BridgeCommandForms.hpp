#pragma once

// The command bridge's forms, in the order they are tried: the first that
// matches a command reads it, and no later form is tried.

#include "Kestrune/Diagnostics/BridgeCommandParser.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace kestrune {

/// What a form reads: the whole command and what follows its prefix (empty for an exact form).
struct BridgeInput {
    std::string_view command;
    std::string_view arguments;
};

struct BridgeCommandForm {
    /// Ending in a colon or a full stop: the verb of a prefixed form; else the whole command.
    std::string_view text;
    std::optional<BridgeParsed> (*parse)(BridgeInput input);
    constexpr bool prefixed() const { return !text.empty() && (text.back() == ':' || text.back() == '.'); }
};

/// Every form once, in matching order.
std::span<const BridgeCommandForm> bridgeCommandForms();

}  // namespace kestrune
