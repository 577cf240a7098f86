#pragma once

// The quick-settings rows hosted in the status menu's items, each a view
// tree on the box's model (its inputs shown, its clicks sent to the box the
// model points to), and the two controls they draw: `MenuSwitch`, an on/off
// switch, and `Segments`, equal choice buttons of which at most one is
// selected. The controls keep no state: each build shows what it is given.
// Main thread.

#include "Kestrune/MenuBar/MenuBox.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// The light menu's text colours.
namespace MenuBoxColors {
inline constexpr ViewColor primary{0, 0, 0, 0.85};
inline constexpr ViewColor secondary{0, 0, 0, 0.5};
inline constexpr ViewColor orange{1, 149.0 / 255, 0, 1};
/// The primary text colour at `alpha`.
inline constexpr ViewColor ink(double alpha) { return ViewColor{0, 0, 0, alpha}; }
}  // namespace MenuBoxColors

struct MenuSwitch {
    bool isOn = false;
    std::string label;
    bool enabled = true;
    std::string help;
    std::function<void()> action;

    static constexpr Size trackSize{30, 17};
    static constexpr double knobSide = 15;

    ViewNode node(const std::string& id, const ViewColor& accent) const;
};

/// One segment as the control draws it.
struct MenuSegment {
    ViewNode label;
    bool selected = false;
    std::string title;
    std::string help;
    std::string hint;
    std::function<void()> action;
};
/// The row of segments, equal widths 4 apart, across `width`.
ViewNode menuSegmentsNode(const std::string& id, const std::string& title, std::vector<MenuSegment> segments,
                          double width, const ViewColor& accent);

template <class T>
struct Segments {
    std::string title;
    std::vector<MenuBox::Choice<T>> choices;
    std::optional<T> selected;
    std::optional<std::string> customHelp;
    std::function<void(T)> onSelect;
    std::function<ViewNode(const MenuBox::Choice<T>&, bool selected)> label;

    ViewNode node(const std::string& id, double width, const ViewColor& accent) const {
        std::vector<MenuSegment> segments;
        for (const auto& choice : choices) {
            const bool on = selected && *selected == choice.value;
            MenuSegment segment;
            segment.label = label ? label(choice, on) : ViewNode{};
            segment.selected = on;
            segment.title = choice.title;
            segment.help = customHelp ? *customHelp : choice.tooltip;
            segment.hint = choice.tooltip;
            // Also when it is already selected.
            segment.action = [select = onSelect, value = choice.value] {
                if (select) select(value);
            };
            segments.push_back(std::move(segment));
        }
        return menuSegmentsNode(id, title, std::move(segments), width, accent);
    }
};

struct MenuBoxHeaderRow {
    std::shared_ptr<MenuBoxModel> model;
    std::optional<Image> icon;
    double height = MenuBox::headerHeight;
    ViewNode node(ViewImageCache& images) const;
};

struct MenuBoxMinimapRow {
    std::shared_ptr<MenuBoxModel> model;
    ViewColor accent;
    ViewNode node() const;
};

struct MenuBoxPictureRow {
    enum class Kind { centering, placement };
    std::shared_ptr<MenuBoxModel> model;
    Kind kind = Kind::centering;
    ViewColor accent;
    /// The choice pictures in table order, drawn once (a change of the selection keeps them).
    std::vector<ViewNode> pictures;
    ViewNode node() const;
};

struct MenuBoxSwitchRow {
    enum class Kind { floatWindow, limelight, outline };
    std::shared_ptr<MenuBoxModel> model;
    Kind kind = Kind::floatWindow;
    ViewColor accent;
    ViewNode node() const;
};

}  // namespace kestrune
