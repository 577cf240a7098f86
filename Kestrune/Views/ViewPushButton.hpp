#pragma once

// A push button: its title (lines broken at newlines, each centred), a
// symbol before it or alone, or a label of the owner's own in their place;
// a tag handed to its action; its style and size; a key role its window's
// Return or Escape presses it by (`keyEquivalent`, which a build may switch
// on and off); and what assistive software and the tool tip say of it. A
// disabled button draws dimmed and takes no click or key. The action runs
// once per press.

#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Panels/PanelEvent.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestrune {

struct ViewPushButton {
    /// The key equivalents a panel's buttons may carry: Return makes the
    /// button its window's default, Escape its cancel button.
    enum class Key { none, returnKey, escape };
    /// flat: the panels' own filled button (the snooze picker's); plain:
    /// its label alone; link: an accent-coloured label; bordered: a control
    /// fill with a border; borderedProminent: filled with the accent.
    enum class Style { flat, plain, link, bordered, borderedProminent };
    /// small and large set the height and type size; regular keeps `height` and `fontSize`.
    enum class ControlSize { small, regular, large };

    std::string id = {};
    std::string title = {};
    std::int64_t tag = 0;
    Key keyEquivalent = Key::none;
    bool enabled = true;
    /// 0: as wide as its label (and its style's padding).
    double width = 80;
    double height = 24;
    double fontSize = 13;
    std::string accessibilityLabel = {};
    std::string toolTip = {};
    std::function<void(std::int64_t tag)> action = {};
    Style style = Style::flat;
    ControlSize controlSize = ControlSize::regular;
    /// A symbol (ViewSymbols) before the title, or alone without one.
    std::string symbol = {};
    /// A label of the owner's own, in place of the title and symbol.
    std::optional<ViewNode> label = {};
    /// Clicks land anywhere in the button's frame; false: only on its label.
    bool contentShape = true;

    /// Return (key code 36 or 76) or Escape (key code 53) of a key event, else none.
    static Key keyOf(const PanelEvent& event);
    /// The dark panels' look when no environment is given.
    ViewNode node() const;
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
