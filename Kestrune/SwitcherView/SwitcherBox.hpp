#pragma once

// The switcher's card of one window: the shared window tile in the style of
// the moment (selected over matched over hovered), dimmed while a filter
// leaves it out, ringed while it is one of a multi-selection, with the
// window's jump label in a badge (outside jump mode) or the tile's keycap
// (in it), its hover reported on enter, on every move and on leave, a click
// handed to its block, one accessibility element, and, while it is dragged,
// invisible in place with its look published for the root's lift overlay.
// The block builds it afresh at each rebuild; its only state, whether the
// pointer is over it, is kept by its owner. Main thread.

#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneControl/Config/ConfigTokens.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

struct SwitcherBox {
    SwitcherWindow window;
    bool selected = false;
    /// Outside jump mode, the search highlight holds the window.
    bool matched = false;
    bool filtering = false;
    std::optional<std::string> jumpLabel;
    bool jumping = false;
    SwitcherJumpKeycapStyleToken jumpKeycapStyle = SwitcherJumpKeycapStyleToken::neutral;
    /// "Desktop 2, Monitor 1" and the like; empty without a target.
    std::string destinationLabel;
    std::function<void()> onSelect;
    bool multiSelected = false;
    std::function<void(bool)> onHoverPreview;
    /// Present only while the card is dragged.
    std::optional<double> dragScale;
    /// The pointer is over the card: its owner's slot for it, none: never.
    bool* hovering = nullptr;
    bool reduceMotion = false;

    static constexpr double cornerRadius = 8;
    static constexpr double dimmedOpacity = 0.35;

    /// "switcher-window-" and the window number.
    std::string identifier() const;
    /// A label to show: none for an absent, empty or "Unavailable" one.
    static std::optional<std::string> shownLabel(const std::optional<std::string>& label);
    std::string accessibilityLabel() const;
    std::string accessibilityValue() const;
    /// The tile, its hit shape, dimming, ring, restyle animation and badge,
    /// `size` large, as node `id`.
    ViewNode look(const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
                  const TextSystem* text) const;
    /// The card: its look, hidden while dragged, with its hover, click,
    /// accessibility and drag anchor.
    ViewNode body(Size size, ViewColor accent, ViewImageCache& images, const TextSystem* text) const;
};

}  // namespace kestrune
