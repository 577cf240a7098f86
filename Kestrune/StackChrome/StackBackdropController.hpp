#pragma once

// The stack chrome beside an overflowing stack: a backdrop card and a
// scrollbar, each a panel carried by its own private Space. Only the hosting
// record, the callbacks and what the developer probes touch are here so far;
// the controller comes with the stacks.

#include "Kestrune/StackChrome/ScrollbarView.hpp"
#include "Kestrune/StackChrome/StackScrollZone.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

struct StackBackdropController {
    /// One chrome panel and the Space that carries it.
    struct Hosted {
        SpaceId space = 0;
        Rect bounds;
        /// Top-left: the panel frame last set.
        Rect home;
        /// The offset last sent to the Space, as the translation by its negation.
        Point translation;
        bool shown = false;
        friend bool operator==(const Hosted&, const Hosted&) = default;
    };

    /// The window numbers of every chrome panel held; none while no chrome is drawn.
    std::vector<WindowNumber> windowNumbers() const { return {}; }

    /// The stacks' scroll zones changed; an empty list: there are none.
    std::function<void(const std::vector<StackScrollZone>&)> onZonesChanged;
    /// What covers the stacks may have changed.
    std::function<void()> onCoversStale;
    /// The scrollbar was dragged to a position (stack, display UUID, position).
    std::function<void(const StackID&, const std::string&, double)> onScrollTo;
    /// The scrollbar was scrolled by an amount (stack, display UUID, amount).
    std::function<void(const StackID&, const std::string&, double)> onScrollBy;

    /// Every stack's scrollbar.
    std::vector<std::shared_ptr<ScrollbarView>> scrollbars;
    const std::vector<std::shared_ptr<ScrollbarView>>& scrollbarViews() const { return scrollbars; }
    /// The scrollbars' state after a probe; kept in order until the chrome logs it.
    std::vector<std::string> scrollbarDumps;
    void scrollbarDump(const std::string& reason) { scrollbarDumps.push_back(reason); }

    /// The parts of stacks that these windows cover. No chrome is drawn yet,
    /// so no window covers any; the windows asked for are kept.
    std::vector<Rect> coverRects(const std::set<WindowNumber>& windows) {
        coverWindows = windows;
        return {};
    }
    std::set<WindowNumber> coverWindows;
};

}  // namespace kestrune
