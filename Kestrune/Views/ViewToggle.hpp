#pragma once

// A toggle: a switch (its label leading, the switch trailing, across the
// width it is offered) or a checkbox (the box, then its label), its label
// a text or a title over a caption, bound to the owner's Boolean; a
// checkbox without either is the box alone. A click anywhere on it writes
// the other value.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <optional>
#include <string>

namespace kestrune {

struct ViewToggle {
    enum class Style { switchToggle, checkbox };

    std::string id = {};
    Style style = Style::switchToggle;
    std::string title = {};
    /// Under the title, in the secondary colour; empty: none.
    std::string caption = {};
    ViewBinding<bool> isOn = {};
    bool enabled = true;
    /// Empty: the title.
    std::string accessibilityLabel = {};
    std::string accessibilityHint = {};
    /// In place of the title and caption (the title still names it to assistive software).
    std::optional<ViewNode> customLabel = {};

    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
