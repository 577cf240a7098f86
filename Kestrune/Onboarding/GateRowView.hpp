#pragma once

// One checklist row as the setup gate and the Permissions pane draw it:
// the row's symbol in a column 30 wide, its title over the status's detail
// (else the row's own) wrapping in what is left of `width`, the status,
// and the action button while the status shows it. For assistive software
// the texts are one element ("Move and resize windows, Required, Not
// allowed", its hint the line shown), the symbol and status are hidden, and
// the button is labelled "Open for Move and resize windows".

#include "Kestrune/Onboarding/GateRow.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <optional>
#include <string>

namespace kestrune {

class TextSystem;

struct GateRowView {
    const GateRow& row;
    GateRowStatus status;
    /// In place of "Required" or "Optional" in the spoken label.
    std::optional<std::string> groupName = std::nullopt;
    /// The width the row is laid out in (what the texts wrap to is measured from it).
    double width = 0;
    /// The clock a waiting status's spinner turns with.
    double now = 0;

    /// "row.<id>", and its parts under it (".symbol", ".texts", ".title", ".detail", ".status", ".action").
    static std::string nodeID(const std::string& rowID) { return "row." + rowID; }
    /// The action button's spoken label: the title without its ellipsis, " for ", the row's title.
    static std::string actionLabel(const std::string& actionTitle, const std::string& rowTitle);
    ViewNode node(const ViewEnvironment& environment, const TextSystem& text) const;
};

}  // namespace kestrune
