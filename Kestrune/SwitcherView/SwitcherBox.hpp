#pragma once

// The switcher's card of one window: the shared window tile in the style of
// the moment (selected over matched over hovered), dimmed while a filter
// leaves it out, ringed while it is one of a multi-selection, with the
// window's jump label in a badge (outside jump mode) or the tile's keycap
// (in it), its hover reported on enter, on every move and on leave, a click
// handed to its block, one accessibility element, and, while it is dragged,
// invisible in place with its look published for the root's lift overlay.
// The block builds it again when what it is built from changes; its only
// state, whether the pointer is over it, is kept by its owner. Main thread.

#include "Kestrune/Previews/WindowTileLayout.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneControl/Config/ConfigTokens.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class SwitcherBoxLooks;

/// What a card's look shows of its state: two cards of one window, size and
/// accent with the same flags look the same.
struct SwitcherBoxLookFlags {
    bool selected = false;
    bool matched = false;
    bool hovered = false;
    bool filtering = false;
    bool jumping = false;
    bool multiSelected = false;
    bool reduceMotion = false;
    std::optional<std::string> jumpLabel;
    SwitcherJumpKeycapStyleToken jumpKeycapStyle = SwitcherJumpKeycapStyleToken::neutral;
    friend bool operator==(const SwitcherBoxLookFlags&, const SwitcherBoxLookFlags&) = default;
};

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

    SwitcherBoxLookFlags lookFlags() const;
    /// "switcher-window-" and the window number.
    std::string identifier() const;
    /// A label to show: none for an absent, empty or "Unavailable" one.
    static std::optional<std::string> shownLabel(const std::optional<std::string>& label);
    std::string accessibilityLabel() const;
    std::string accessibilityValue() const;
    /// The tile's layout when the look of the window with these flags,
    /// `size` large, may take its size from its frame (`look`'s `framed`):
    /// no ring nor badge, and a tile that may (`WindowTile::framedLayout`).
    static std::optional<WindowTileLayout> framedLook(const SwitcherWindow& window, const SwitcherBoxLookFlags& flags,
                                                      Size size, const TextSystem* text);
    /// The tile, its hit shape, dimming, ring, restyle animation and badge,
    /// `size` large, as node `id`. `framed`: what `framedLook` gave, for a
    /// look placed at exactly its frame: it holds no size of its own, so a
    /// look of another size of that layout is the same tree.
    ViewNode look(const std::string& id, Size size, ViewColor accent, ViewImageCache& images, const TextSystem* text,
                  const std::optional<WindowTileLayout>& framed = std::nullopt) const;
    /// The same made in `card`, a node its owner holds.
    void look(ViewNode& card, const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
              const TextSystem* text, const std::optional<WindowTileLayout>& framed = std::nullopt) const;
    /// The card: its look, hidden while dragged, with its hover, click,
    /// accessibility and drag anchor. `looks`: where its look is kept
    /// between rebuilds (none: built each time); `framed` as for `look`, the
    /// card and its reporters then filling the frame they are placed at.
    ViewNode body(Size size, ViewColor accent, ViewImageCache& images, const TextSystem* text,
                  SwitcherBoxLooks* looks = nullptr, const std::optional<WindowTileLayout>& framed = std::nullopt) const;
    /// The same made in `card`, a node its owner holds (a node is 2 kB to
    /// move), with `first` (if any) moved in ahead of the look: the owner's menu reporter.
    void body(ViewNode& card, ViewNode* first, Size size, ViewColor accent, ViewImageCache& images,
              const TextSystem* text, SwitcherBoxLooks* looks = nullptr,
              const std::optional<WindowTileLayout>& framed = std::nullopt) const;
};

/// The cards' looks of one block kept from one rebuild to the next: a look
/// holds no handler, so one whose inputs are all the same is handed in again
/// as a kept subtree, neither built, measured nor freed again.
class SwitcherBoxLooks {
public:
    /// What `box.look(id, size, ...)` gives, placed at the card's origin (a
    /// framed look fills the card); a framed look kept at another size of
    /// the same layout is that look.
    ViewNode look(const SwitcherBox& box, const std::string& id, Size size, ViewColor accent, ViewImageCache& images,
                  const TextSystem* text, const std::optional<WindowTileLayout>& framed = std::nullopt);
    /// A rebuild starts: the looks it does not ask for go after it.
    void startBuild();
    /// The window's look, held by a card kept whole, stays for the next rebuild.
    void carry(WindowNumber window);

private:
    /// What a look is built from besides its size.
    struct Inputs {
        std::string id;
        ViewColor accent;
        const TextSystem* text = nullptr;
        SwitcherWindow window;
        SwitcherBoxLookFlags flags;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    struct Kept {
        Inputs inputs;
        Size size;
        /// The tile's layout of a framed look, whatever its size.
        std::optional<WindowTileLayout> framed;
        std::shared_ptr<const ViewNode> node;
    };
    static Inputs inputsOf(const SwitcherBox& box, const std::string& id, ViewColor accent, const TextSystem* text);
    /// The last rebuild's looks, and this one's, by window.
    std::map<WindowNumber, Kept> last_;
    std::map<WindowNumber, Kept> next_;
};

}  // namespace kestrune
