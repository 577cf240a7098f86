#pragma once

// The system's window-tiling switches as they were before the program turned
// them off, kept in the user defaults so that they can be put back.

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct TilingPriorState {
    std::optional<bool> enableTilingByEdgeDrag;
    std::optional<bool> enableTopTilingByEdgeDrag;
    std::optional<bool> enableTilingOptionAccelerator;
    std::optional<bool> enableSnapToEdgeTiling;
    friend bool operator==(const TilingPriorState&, const TilingPriorState&) = default;

    /// A JSON object with the fields by name; an absent field is left out.
    std::string json() const;
    /// Nothing for text that is not such an object or holds a field that is
    /// neither a Boolean nor null; other keys are ignored.
    static std::optional<TilingPriorState> fromJSON(std::string_view text);
};

}  // namespace kestrune
