#pragma once

// What a test reads and does in a window's tree, as a user and assistive
// software would, beside ViewHost's findAccessible, its accessibility
// actions and `handle`: find nodes by id, text or role; read whether they
// are enabled, visible and hit, their text, value, focus and key role; and
// click, toggle, select, step, drag a slider, type, press Return, Escape and
// chords, and move focus. Presses go through the focus chain as a window's
// do. Run it where the tree's owner runs (a test's lane of the virtual main queue).

#include "Kestrune/Views/ViewFocusChain.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ViewProbe {
public:
    explicit ViewProbe(ViewHost& view, ViewFocusChain* focus = nullptr) : view_(view), focus_(focus) {}

    /// The node whose id or accessibility identifier this is.
    const PlacedNode* byID(const std::string& id) const;
    /// The first node whose text, or accessibility label, is exactly `text`.
    const PlacedNode* byText(const std::string& text) const;
    /// Every node of the accessibility role, in tree order.
    std::vector<const PlacedNode*> byRole(const std::string& role) const;

    /// Neither it nor a node around it is disabled.
    bool enabled(const std::string& id) const;
    /// It and every node around it show (an opacity above 0) in a frame of some size.
    bool visible(const std::string& id) const;
    /// A click at its centre reaches it or a node inside it.
    bool hitTestable(const std::string& id) const;
    /// Its text, or that of the first text inside it.
    std::string text(const std::string& id) const;
    /// Its accessibility value.
    std::string value(const std::string& id) const;
    bool focused(const std::string& id) const;
    /// The key role of its press (its own, or the node inside it that takes the press).
    ViewKeyRole keyRole(const std::string& id) const;

    /// A press and release at its centre; false when the node is missing.
    bool click(const std::string& id);
    bool toggle(const std::string& id) { return click(id); }
    /// Chooses the option tagged `tag` of a picker, also the one chosen already.
    bool select(const std::string& id, std::int64_t tag);
    /// One click on a stepper's arrow: +1 up, −1 down.
    bool step(const std::string& id, int direction);
    /// A drag of a slider's knob through these fractions of its track
    /// (at least two: where it begins, then each value), then its release.
    bool dragSlider(const std::string& id, const std::vector<double>& fractions);
    /// Each character as a key typed into the focused control.
    bool type(const std::string& text);
    bool pressReturn();
    bool pressEscape();
    /// A key down of this code, flags and characters into the window's focus chain.
    bool press(std::uint16_t keyCode, std::uint64_t flags = 0, std::optional<std::string> characters = std::nullopt);
    bool moveFocus(const std::optional<std::string>& id);

private:
    /// The nodes from the root down to the node of this id; empty when none has it.
    std::vector<const PlacedNode*> pathTo(const std::string& id) const;
    bool pointer(PanelPointerEvent::Kind kind, Point at);

    ViewHost& view_;
    ViewFocusChain* focus_;
};

}  // namespace kestrune
