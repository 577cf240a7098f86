#pragma once

// The practice situation a lesson's plan is chosen for, as the tour reads it
// from the practice strip.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kestrune {

struct PracticeContext {
    /// The desktop has another strip: `up` when the move that reaches it is the
    /// move up, else the move down.
    struct ToOther {
        bool up = false;
        friend bool operator==(const ToOther&, const ToOther&) = default;
    };
    /// No other strip yet: the window can start one below its own.
    struct StartBelow {
        friend bool operator==(const StartBelow&, const StartBelow&) = default;
    };
    /// How the focused window can move to another strip of the same desktop.
    using StripMove = std::variant<ToOther, StartBelow>;

    std::int64_t windows;
    std::int64_t columns;
    bool hasFocusedWindow;
    bool focusedIsLast;
    /// The focused window already fills the usable width, so it can only get narrower first.
    bool focusedFullWidth;
    /// The width commands change a window's height.
    bool verticalStrip;
    std::optional<StripMove> stripMove;
    bool overviewAvailable;

    // The arguments come in another order than the fields, and none has a default.
    PracticeContext(std::int64_t windows, std::int64_t columns, bool hasFocusedWindow, bool overviewAvailable,
                    bool focusedIsLast, bool focusedFullWidth, bool verticalStrip, std::optional<StripMove> stripMove)
        : windows(windows),
          columns(columns),
          hasFocusedWindow(hasFocusedWindow),
          focusedIsLast(focusedIsLast),
          focusedFullWidth(focusedFullWidth),
          verticalStrip(verticalStrip),
          stripMove(std::move(stripMove)),
          overviewAvailable(overviewAvailable) {}

    friend bool operator==(const PracticeContext&, const PracticeContext&) = default;
};

/// "toOther(up: true)", "startBelow"; "nil" for no move.
inline std::string describe(const PracticeContext::StripMove& move) {
    if (const auto* other = std::get_if<PracticeContext::ToOther>(&move))
        return other->up ? "toOther(up: true)" : "toOther(up: false)";
    return "startBelow";
}
inline std::string describe(const std::optional<PracticeContext::StripMove>& move) {
    return move ? describe(*move) : "nil";
}

}  // namespace kestrune
