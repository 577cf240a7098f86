#pragma once

// One keyboard action inside the switcher, and the key event it comes from.
// Key codes name key positions, so a key acts whatever letter the layout
// puts on it.

#include "Platform/Panels/PanelEvent.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kestrune {

struct SwitcherKey {
    /// The characters a key typed.
    struct Text {
        std::string text;
        friend bool operator==(const Text&, const Text&) = default;
    };
    // The keys that carry nothing.
    struct Backspace {
        friend bool operator==(const Backspace&, const Backspace&) = default;
    };
    struct Next {
        friend bool operator==(const Next&, const Next&) = default;
    };
    struct Prev {
        friend bool operator==(const Prev&, const Prev&) = default;
    };
    struct Down {
        friend bool operator==(const Down&, const Down&) = default;
    };
    struct Up {
        friend bool operator==(const Up&, const Up&) = default;
    };
    struct Commit {
        friend bool operator==(const Commit&, const Commit&) = default;
    };
    struct Cancel {
        friend bool operator==(const Cancel&, const Cancel&) = default;
    };
    struct SelectAll {
        friend bool operator==(const SelectAll&, const SelectAll&) = default;
    };
    struct Copy {
        friend bool operator==(const Copy&, const Copy&) = default;
    };
    struct Cut {
        friend bool operator==(const Cut&, const Cut&) = default;
    };
    struct Paste {
        friend bool operator==(const Paste&, const Paste&) = default;
    };
    struct FitBoard {
        friend bool operator==(const FitBoard&, const FitBoard&) = default;
    };
    std::variant<Text, Backspace, Next, Prev, Down, Up, Commit, Cancel, SelectAll, Copy, Cut, Paste, FitBoard> value;

    friend bool operator==(const SwitcherKey&, const SwitcherKey&) = default;

    /// The action of a key-down event, or none: a key of the switcher's
    /// table, else the characters it types when neither Command, Option nor
    /// Control is held. Control characters, U+007F and the platform's
    /// function-key characters (U+F700–U+F8FF) type nothing.
    static std::optional<SwitcherKey> from(const PanelEvent& event);
};

/// Some scalar of the text is below U+0020; false for an empty text.
bool containsControlCharacter(std::string_view text);

}  // namespace kestrune
