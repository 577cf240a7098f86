#pragma once

// What a key press means while the zoom overview has the keyboard: a jump
// label, an arrow, Return or Escape. Key codes are tested before labels.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kestrune {

struct ZoomNavigation {
    /// The pressed label's index in `ZoomOverview::jumpKeys`.
    struct Jump {
        int index = 0;
        friend bool operator==(const Jump&, const Jump&) = default;
    };
    struct Left {
        friend bool operator==(const Left&, const Left&) = default;
    };
    struct Right {
        friend bool operator==(const Right&, const Right&) = default;
    };
    struct Up {
        friend bool operator==(const Up&, const Up&) = default;
    };
    struct Down {
        friend bool operator==(const Down&, const Down&) = default;
    };
    /// Return or the keypad's Enter.
    struct Enter {
        friend bool operator==(const Enter&, const Enter&) = default;
    };
    struct Escape {
        friend bool operator==(const Escape&, const Escape&) = default;
    };
    using Key = std::variant<Jump, Left, Right, Up, Down, Enter, Escape>;

    /// None while a modifier is held, and for a key that is neither a
    /// navigation key nor one character of the label alphabet (in either case).
    static std::optional<Key> key(std::uint16_t code, const std::optional<std::string>& characters, bool modified);
};

}  // namespace kestrune
